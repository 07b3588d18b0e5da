/*
 * Converts raw database values into the forms the export needs: decimal degrees, metres, hertz,
 * shortest number texts, list codes and stable UUIDs. The functions keep no state between calls
 * apart from the UUID namespace, which is parsed once. Unknown input is treated differently by
 * each: a frequency unit or reference code gives no value, a vertical unit leaves the number as it
 * is, and a malformed level band throws AixmError.
 */
#include "AixmValues.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cctype>
#include <limits>

namespace aixm {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerStatuteMile = 1609.344;
// The namespace of the name-based identifiers of this system's rows; fixed once, never changed,
// so that identifiers stay equal across exports and releases.
constexpr const char* kRowNamespace = "6b1f3c52-7a0e-5d44-9c2b-3f8e1a9d0c47";

// "M0150" as metres (1500), "GND" 0, "UNL" unlimited.
std::optional<double> bandLimit(const std::string& text) {
    if (text == "GND") return 0.0;
    // Infinity lets the order check below and LevelBand::overlaps work on an unlimited band
    // without a special case.
    if (text == "UNL") return std::numeric_limits<double>::infinity();
    if (text.size() != 5 || text[0] != 'M') return std::nullopt;
    int tens = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), tens);
    // The number has to fill the rest of the text: "M0150" gives 150 and then 1500 m, while
    // "M01x0" stops at the x and is rejected.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return tens * 10.0;
}

} // namespace

double packedDmsToDegrees(double packed) {
    // Converting NaN or infinity to long long below would be undefined.
    if (!std::isfinite(packed)) return 0;
    // The digits are split on the magnitude and the sign is put back at the end, so south and west
    // mirror north and east.
    const double v = std::fabs(packed);
    // floor() of a double and the rest are exact: 552900 stays 55°29'00".
    const double whole = std::floor(v);
    const long long w = static_cast<long long>(whole);
    // 554800.5 splits into 55, 48 and 0 + 0.5 seconds: 55 + 48/60 + 0.5/3600 = 55.800139 degrees.
    const double degrees = double(w / 10000) + double(w / 100 % 100) / 60 + (double(w % 100) + (v - whole)) / 3600;
    return packed < 0 ? -degrees : degrees;
}

LatLon packedPosition(double lat, double lon) { return {packedDmsToDegrees(lat), packedDmsToDegrees(lon)}; }

std::string numberText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

double verticalMetres(double value, const std::string& uom) {
    if (uom == "FT") return value * kMetresPerFoot;
    // Flight levels count hundreds of feet: FL 100 is 10000 ft, or 3048 m.
    if (uom == "FL") return value * 100 * kMetresPerFoot;
    if (uom == "SM") return value * kMetresPerStatuteMile;
    return value;
}

std::optional<double> frequencyHz(double value, const std::string& uom) {
    struct Unit { const char* uom; double hz; };
    constexpr Unit kUnits[] = {{"HZ", 1}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
    // The match is exact and case-sensitive: 118.1 with "MHZ" gives 118100000 Hz, with "MHz"
    // nothing.
    for (const Unit& u : kUnits)
        if (uom == u.uom) return value * u.hz;
    return std::nullopt;
}

std::optional<LevelBand> parseLevelBand(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::size_t dash = text.find('-');
    // Without a dash both limits stay empty, so a lone "M0150" ends in the same error as an
    // unreadable limit. Equal limits pass the check; "M0810-M0150" is refused.
    const std::optional<double> lower = dash == std::string::npos ? std::nullopt : bandLimit(text.substr(0, dash));
    const std::optional<double> upper = dash == std::string::npos ? std::nullopt : bandLimit(text.substr(dash + 1));
    if (!lower || !upper || *lower > *upper) throw AixmError("Неверная полоса высот \"" + text + "\"");
    return LevelBand{*lower, *upper};
}

std::optional<std::string> listCode(const std::string& code, std::initializer_list<const char*> list) {
    if (code.empty()) return std::nullopt;
    for (const char* entry : list)
        if (code == entry) return code;
    std::string other = "OTHER:";
    // Works byte by byte: "a-1" becomes "OTHER:A_1", and a two-byte UTF-8 letter becomes two
    // underscores. The test against 0x80 keeps out letters that a locale would accept beyond
    // ASCII.
    for (const char c : code) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            other += char(std::toupper(static_cast<unsigned char>(c)));
        else
            other += '_';
    }
    // The limit includes the six characters of "OTHER:", leaving 58 for the code. The text is
    // ASCII by now, so the cut cannot split a character.
    return other.substr(0, 64);
}

std::optional<std::string> verticalReference(const std::string& code) {
    if (code == "ALT") return "MSL";
    if (code == "HEI") return "SFC";
    if (code == "STD" || code == "W84") return code;
    return std::nullopt;
}

std::string nameUuid(const std::string& table, long long id) {
    static const auto space = [] {
        std::array<unsigned char, 16> parsed{};
        uuid_parse(kRowNamespace, parsed.data());
        return parsed;
    }();
    uuid_t out;
    // Table "T" and id 42 hash as "T/42". Changing the separator or the spelling of a table name
    // would change the identifiers of its rows.
    const std::string name = table + "/" + std::to_string(id);
    uuid_generate_sha1(out, space.data(), name.data(), name.size());
    // 36 characters of UUID text and the terminating NUL.
    char text[37];
    uuid_unparse_lower(out, text);
    return text;
}

} // namespace aixm
