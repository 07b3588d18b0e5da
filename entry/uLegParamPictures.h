#pragma once
// The pictures of the path terminators (the procedure image list ProcList): 120 x 28 pixels, at
// the indexes LegIconOrder gives. Drawn at run time: the terminator's code, the way the leg flies
// (a track between fixes, a course, a heading, an arc, a holding, a procedure turn) and how it ends
// (at a fix, an altitude, a distance, an intercept, a radial, or open for a manual end).

#include "ImageList.h"
#include "LegRules.h"

#include <QImage>

inline constexpr int kLegPictureWidth = 120, kLegPictureHeight = 28;

QImage DrawTerminatorPicture(PathTerminator leg);
// The 23 pictures, built once.
const ui::ImageList& ProcList();
