#pragma once
// The test for the program's own aeronautical classifier: the one the charts are drawn with.

#include "gevcore.h"

// True when the classifier's name begins with "QOR" (blanks and case aside), its object series
// carry the program's key attributes, and its one-way route segment is drawn as a one-way line.
bool IsOwnClassifier(HRSC classifier);
