#pragma once
// Number texts with the point as decimal separator whatever the process locale.

#include <optional>
#include <string>

namespace win {

// `value` with exactly `decimals` digits after the point (no point for 0 decimals).
std::string formatFixed(double value, int decimals);
// The shortest text that reads back as the same double.
std::string formatDouble(double value);
// The whole text as a number (blanks around allowed); nothing for anything else.
std::optional<double> parseDouble(const std::string& text);
std::optional<long long> parseInteger(const std::string& text);   // also "$1F" and "0x1F"

} // namespace win
