#pragma once
// Values as the AIXM files write them: positions, numbers, units, code lists, level bands and the
// name-based identifiers of rows that have no registered uid.

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

namespace aixm {

// A failure of an export that the caller reports: a malformed parameter, a refused query, a file
// that cannot be written.
struct AixmError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct LatLon {
    double latDeg = 0, lonDeg = 0;
};

// The database keeps positions as packed degrees, minutes and seconds (554800.5 is 55°48'00.5"),
// the hemisphere in the sign.
double packedDmsToDegrees(double packed);
LatLon packedPosition(double lat, double lon);

// The shortest text that reads back as the same double, with "." whatever the locale.
std::string numberText(double value);

// A vertical limit as a row keeps it: value, unit (M, FT, FL) and reference code (ALT, HEI, STD).
struct VerticalLimit {
    std::optional<double> value;
    std::string uom, reference;
};

// Metres of a vertical distance in M, FT, FL or SM; the value itself for another unit.
double verticalMetres(double value, const std::string& uom);

// Hertz of a frequency in HZ, KHZ, MHZ or GHZ; none for another unit.
std::optional<double> frequencyHz(double value, const std::string& uom);

// A level band "M0150-M0810", "GND-M0150" or "M2240-UNL" (metres / 10) as metres; no band for
// the empty text. Anything else is refused.
struct LevelBand {
    double lowerM = 0, upperM = 0;
    bool overlaps(double lowerOtherM, double upperOtherM) const { return upperOtherM > lowerM && lowerOtherM < upperM; }
};
std::optional<LevelBand> parseLevelBand(const std::string& text);

// `code` when AIXM's list holds it, else "OTHER:" and the code in the letters the list allows;
// nothing for an empty code.
std::optional<std::string> listCode(const std::string& code, std::initializer_list<const char*> list);

// The vertical reference of a code_dist_ver code (ALT above sea level, HEI above ground, STD).
std::optional<std::string> verticalReference(const std::string& code);

// A name-based (SHA-1) UUID of a table and a row id: the same row gets the same identifier in every
// export.
std::string nameUuid(const std::string& table, long long id);

} // namespace aixm
