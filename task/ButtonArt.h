#pragma once
// The program's own button images, drawn at run time: one per image index of the tool panel.

#include <QImage>

inline constexpr int kButtonImageCount = 41;

QImage DrawButtonImage(int index, int width, int height);
