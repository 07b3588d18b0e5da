#pragma once
// Coordinate pairs in free text (airspace borders pasted from AIP texts and coordinate files):
// compact forms with Latin or Cyrillic hemisphere letters in 14 masks, and a spaced form of
// degrees, minutes and seconds whose hemisphere is a sign. Texts are UTF-8.

#include "T3dPoint.h"

#include <array>
#include <optional>
#include <string>

// In a mask N stands for a latitude letter (N S C С Ю), E for a longitude letter (E Е W В B З),
// 0 for a digit and the point for a point; tried in this order.
inline constexpr std::array<const char*, 14> CoordMasks = {
    "N0000E00000",          "0000N00000E",           "N000000E0000000",      "000000N0000000E",
    "N0000.0E00000.0",      "0000.0N00000.0E",       "N000000.0E0000000.0",  "000000.0N0000000.0E",
    "N000000.00E0000000.00", "000000.00N0000000.00E", "N000000.00E000000.00", "N000000.0E000000.00",
    "N000000.00E000000.0",  "N000000.0E000000.0",
};

// Every pair found, in order: kind 9, x latitude, y longitude in radians, south and west
// negative. Empty for a text of 7 characters or fewer.
T3dArray ParseCoordList(const std::string& text);
// The candidate when it matches the mask from its first character, else an empty text.
std::string MatchCoordMask(const std::string& mask, const std::string& candidate);
// Cuts a matched text of mask `maskIndex` into a latitude (letter and DDMMSSss) and a longitude
// (letter and (D)DDMMSSss) and appends the point when both convert.
bool CutCoordPair(const std::string& matched, int maskIndex, T3dArray& list);
// A cut text to radians: its digits as DDMMSSss, negative for S, W, Ю, З or a minus sign
// anywhere. Nothing unless more than 7 digits remain and they form an integer.
std::optional<double> CoordFromText(const std::string& text);
