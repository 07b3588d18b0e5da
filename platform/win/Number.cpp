/*
 * Converts numbers to and from text with to_chars and from_chars, which ignore the locale, and
 * builds coordinate texts on top of that. A position in radians passes through packedDegrees,
 * which rounds and splits it, and then packedCoordinateText, which pads it and inserts the marks.
 * The parsers give nothing unless the whole trimmed text is a number.
 */
#include "Number.h"

#include <charconv>
#include <cmath>

namespace win {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string formatFixed(double value, int decimals) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    std::string out(buf, res.ptr);
    // A text of only '-', '0' and '.' is a negative value rounded to zero: -0.04 with one decimal
    // comes out as "-0.0" and becomes "0.0".
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);   // no "-0.0"
    return out;
}

std::string formatDouble(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<double> parseDouble(const std::string& text) {
    std::string t = trimmed(text);
    // from_chars takes a leading minus but not a plus.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), value);
    // The pointer test refuses trailing text such as "12abc"; isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The sign is taken off before the base prefix is looked for, so "-$1F" gives -31. A bare "0x" is
// too short to count as a prefix, stays decimal and is refused at the "x".
std::optional<long long> parseInteger(const std::string& text) {
    std::string t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    int base = 10;
    if (!t.empty() && t[0] == '$') {
        base = 16;
        t.erase(0, 1);
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.erase(0, 2);
    }
    if (t.empty()) return std::nullopt;
    long long value = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), value, base);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return negative ? -value : value;
}

std::string packedCoordinateText(double packed, bool longitude, int places) {
    std::string text = formatFixed(std::fabs(packed), places);
    // Leading zeros bring the degrees to a fixed digit count, which the insert positions below
    // rely on: longitude 373600 with two places is padded from "373600.00" to "0373600.00".
    const std::size_t width = (longitude ? 7 : 6) + (places ? std::size_t(places) + 1 : 0);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    const std::size_t degreeDigits = longitude ? 3 : 2;
    // The minute mark goes in first, because inserting the degree sign would shift its position:
    // "554530.00" becomes "5545'30.00", then "55°45'30.00".
    text.insert(degreeDigits + 2, "'");
    text.insert(degreeDigits, "°");
    const char* letters = longitude ? "W E" : "S N";
    // Zero picks the middle character, a blank, as it lies on neither side.
    return text + "\"" + letters[packed < 0 ? 0 : packed == 0 ? 1 : 2];
}

double packedDegrees(double degrees, int places) {
    const double scale = std::pow(10.0, places);
    // Rounding the total seconds before the split lets a carry reach minutes and degrees, so the
    // seconds never show as 60.00. With two places 55.7583333 gives 200730 seconds, hence 55, 45
    // and 30, packed as 554530.
    const double seconds = std::round(std::fabs(degrees) * 3600 * scale) / scale;
    const double whole = std::floor(seconds / 3600);
    const double minutes = std::floor((seconds - whole * 3600) / 60);
    const double packed = whole * 10000 + minutes * 100 + (seconds - whole * 3600 - minutes * 60);
    return degrees < 0 ? -packed : packed;
}

std::string coordinatePairText(double latitude, double longitude) {
    constexpr int places = 2;
    constexpr double degreesPerRadian = 180 / 3.14159265358979323846;
    return packedCoordinateText(packedDegrees(latitude * degreesPerRadian, places), false, places) + " " +
           packedCoordinateText(packedDegrees(longitude * degreesPerRadian, places), true, places);
}

} // namespace win
