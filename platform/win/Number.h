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

// A coordinate held as degrees, minutes and seconds packed into one number (DDMMSS.ss, negative
// south or west), as the program writes it: 55°45'30.00"N, 037°36'00.00"E. `longitude` takes three
// degree digits and the letters E and W; `places` is the number of decimals of the seconds.
std::string packedCoordinateText(double packed, bool longitude, int places);
// Degrees as such a packed number, the seconds rounded to `places` decimals.
double packedDegrees(double degrees, int places);
// A WGS 84 position in radians, latitude first, as the two coordinate texts with two decimals.
std::string coordinatePairText(double latitude, double longitude);

} // namespace win
