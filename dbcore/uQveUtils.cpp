/*
 * Converts raw database values into numbers in fixed units, angles in radians and short labels.
 * For heights, distances and frequencies a unit id is resolved to its code in a domain list, the
 * code to a number in a numbered string, and that number picks the factor; codes not listed fall
 * through to the unscaled value. Coordinates go from packed degrees, minutes and seconds to
 * radians and come back through one integer split, which the label text uses too. Rounding is half
 * to even throughout. No changeable state is kept, so the functions can be called in any order.
 */
#include "uQveUtils.h"

#include "Codec.h"
#include "Number.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

using dbcore::Variant;
using dbcore::trimmed;

namespace {

constexpr double kPi = std::numbers::pi;

// The number of a unit code in a numbered code string, 0 when it is not listed.
int unitNumber(const char* units, const std::string& code) {
    // The code is trimmed because the search in the numbered string is exact. Callers treat 0 as
    // "no conversion".
    return numberedCode(units, trimmed(code)).value_or(0);
}

// Null and non-numeric values count as 0, so a function that has to tell null from zero tests
// isNull first.
double numberOr0(const Variant& value) { return dbcore::valueNumber(value).value_or(0.0); }

void copyLevelText(char (&dest)[8], const std::string& text) {
    // The cut is made on the UTF-8 text before conversion. CP1251 uses one byte per character, so
    // six characters and a terminator fit into the eight bytes.
    win::copyToCp1251(dest, sizeof dest, win::utf8Left(text, 6));
}

// Index of a height reference code in "ALT", "HEI", "QNH", "QFE", "W84"; 0 when none.
std::int32_t referenceIndex(const std::string& code) {
    // The position in this array is the stored index, so the order must not change. A code that is
    // not found also gives 0, the same as "ALT".
    static const char* const kReferences[] = {"ALT", "HEI", "QNH", "QFE", "W84"};
    const std::string upper = dbcore::upperAscii(trimmed(code));
    for (std::int32_t i = 0; i < 5; ++i)
        if (upper == kReferences[i]) return i;
    return 0;
}

} // namespace

// ---- Code lists ---------------------------------------------------------------------------------

std::optional<int> numberedCode(const std::string& codeString, const std::string& code, bool wholeCode) {
    // In "01:IF 02:TF " the code "TF" is found at the second colon and the two digits before it
    // give 2. Without wholeCode the blank is left out and the first entry that merely begins with
    // the code matches.
    const std::string key = ":" + code + (wholeCode ? " " : "");
    const auto pos = codeString.find(key);
    // Two characters have to stand before the colon, otherwise the digit reads below would start
    // before the string.
    if (pos == std::string::npos || pos < 2) return std::nullopt;
    const char tens = codeString[pos - 2], units = codeString[pos - 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return std::nullopt;
    return (tens - '0') * 10 + (units - '0');
}

namespace {

const TDomainRec* findDomainEntry(long long id, const TZevuDomain& list) {
    // If an id occurs twice, the first entry wins.
    const auto it = std::find_if(list.begin(), list.end(), [id](const TDomainRec& e) { return e.id == id; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

std::string DomainCode(const Variant& id, const TZevuDomain& list) {
    const auto key = dbcore::valueInteger(id);
    // Id 0 counts as "no code" even if the list has such an entry. DomainName makes no such
    // exception and looks 0 up.
    if (!key || *key == 0) return {};
    const TDomainRec* entry = findDomainEntry(*key, list);
    return entry ? entry->txt_code : std::string();
}

std::string DomainName(const Variant& id, const TZevuDomain& list) {
    const auto key = dbcore::valueInteger(id);
    if (!key) return {};
    const TDomainRec* entry = findDomainEntry(*key, list);
    return entry ? entry->txt_name : std::string();
}

int DomainId(const std::string& code, const TZevuDomain& list) {
    // Only the searched code is trimmed; the entry's own code has to match exactly, including
    // case.
    const std::string wanted = trimmed(code);
    for (const TDomainRec& entry : list)
        if (entry.txt_code == wanted) return entry.id;
    return -1;
}

int CodeListIndex(const Variant& id, const TZevuDomain& list, const std::string& codeString, int defaultValue) {
    // Goes from id to code to number. An unknown id and a code missing from the string both end in
    // the default.
    return numberedCode(codeString, DomainCode(id, list)).value_or(defaultValue);
}

int PathTerminatorCode(const std::string& code) { return numberedCode(kPathTerminators, code).value_or(0); }

int LegFieldGroup(const std::string& columnName) {
    // The prefix search lets the start of a listed name match. The -1 keeps "not listed" apart
    // from a group numbered 00.
    return numberedCode(kLegFieldGroups, columnName, false).value_or(-1);
}

void DomainEntriesToStrings(const TZevuDomain& list, const std::string& filter, bool codes,
                            std::vector<std::string>& names, std::vector<std::string>& ids) {
    // Both vectors are cleared and then filled together, so an index in one belongs to the same
    // entry in the other.
    names.clear();
    ids.clear();
    for (const TDomainRec& entry : list) {
        // The filter's first character is its separator: with ":A :B " the code "A" is looked up
        // as ":A ". Each code in the filter therefore needs that character before it and a blank
        // after it. An empty filter lets the whole list through.
        if (!filter.empty() && filter.find(filter.substr(0, 1) + entry.txt_code + " ") == std::string::npos) continue;
        names.push_back(codes ? entry.txt_code : entry.txt_name);
        ids.push_back(std::to_string(entry.id));
    }
}

// ---- Numbers ------------------------------------------------------------------------------------

namespace {

double roundHalfEvenDouble(double value) {
    if (!std::isfinite(value)) return value;
    double r = std::floor(value);
    const double diff = value - r;
    // The distance is measured from the floor, so negatives work too: 2.5 stays at 2, 3.5 goes to
    // 4, and -2.5 with floor -3 goes up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

} // namespace

long long roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    const double r = roundHalfEvenDouble(value);
    // Casting a double outside the 64-bit range is undefined, so values near the limit, about
    // 9.22e18, saturate first.
    if (r >= 9.2e18) return LLONG_MAX;
    if (r <= -9.2e18) return LLONG_MIN;
    return static_cast<long long>(r);
}

int roundHalfEvenInt(double value) {
    // The clamp precedes the narrowing, so a huge value ends at the int limit instead of wrapping.
    return static_cast<int>(std::clamp<long long>(roundHalfEven(value), INT_MIN, INT_MAX));
}

std::string zeroPadded(long long value, int width) {
    // The sign uses one place of the width: -5 at width 3 gives "-05". LLONG_MIN has no positive
    // counterpart, so LLONG_MAX is printed in its place.
    if (value < 0) return "-" + zeroPadded(value == LLONG_MIN ? LLONG_MAX : -value, width - 1);
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), '0');
    return text;
}

double roundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // 1.25 to one decimal becomes 12.5, then the even 12, then 1.2.
    return roundHalfEvenDouble(value * scale) / scale;
}

int FieldAsInteger(const Variant& field, int defaultValue) {
    const auto value = dbcore::valueInteger(field);
    // A number beyond the int range gives the default and is not cut down.
    if (!value || *value < INT_MIN || *value > INT_MAX) return defaultValue;
    return static_cast<int>(*value);
}

double FieldAsFloat(const Variant& field, double defaultValue) { return dbcore::valueNumber(field).value_or(defaultValue); }

// ---- Packed coordinates -------------------------------------------------------------------------

double DmsToRadians(double packed) {
    if (!std::isfinite(packed)) return 0;
    const double v = std::fabs(packed);
    double degrees, minutes, seconds;
    // Below this bound the whole part fits into a long long. 552907.5 splits into 55, 29 and 7
    // with the half second added back, so the digits are taken apart by integers.
    if (v < 1e15) {
        // floor() of a double is exact and so is v - floor(v): no minute is lost to the binary
        // form of a decimal fraction (552900 is 55°29'00", never 55°28'99.99").
        const double whole = std::floor(v);
        const long long w = static_cast<long long>(whole);
        degrees = double(w / 10000);
        minutes = double(w / 100 % 100);
        seconds = double(w % 100) + (v - whole);
    } else {
        degrees = std::floor(v / 10000);
        minutes = 0;
        seconds = 0;
    }
    const double radians = (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
    // The hemisphere is the value's own sign: a position within half a second of the equator or
    // the prime meridian keeps its seconds.
    return packed < 0 ? -radians : radians;
}

// A null coordinate becomes 0, which is a real position; PointFromFields tests for null before it
// calls this.
double DmsToRadians(const Variant& packed) { return DmsToRadians(numberOr0(packed)); }

DmsParts SplitDms(double radians, int decimals) {
    const int n = std::clamp(decimals, 0, 6);
    long long perSecond = 1;
    for (int i = 0; i < n; ++i) perSecond *= 10;
    // 648000 is 180 * 3600, the arc seconds in pi radians. The sign is dropped here, and callers
    // take it from the original angle.
    double arcSeconds = std::isfinite(radians) ? std::fabs(radians) * 648000 / kPi : 0;
    arcSeconds = std::min(arcSeconds, 1e12);   // far beyond any angle; keeps the units in 64 bits
    // One rounding of the whole angle, then exact integer splitting.
    const long long units = roundHalfEven(arcSeconds * double(perSecond));
    // The cap of 1e12 seconds times at most a million parts is 1e18, which fits. Because rounding
    // comes before splitting, 59.9996" at three decimals is 60000 units and carries into the next
    // minute instead of showing 60 seconds.
    const long long wholeSeconds = units / perSecond;
    return {wholeSeconds / 3600, wholeSeconds / 60 % 60, wholeSeconds % 60, units % perSecond};
}

double RadiansToDms(double radians) {
    // Seconds to a millionth: a whole minute that comes back as 59.9999999999 seconds carries.
    const DmsParts s = SplitDms(radians, 6);
    // The parts are put back into decimal places: 55, 29, 7 and a fraction of 500000 give
    // 552907.5.
    const double packed = double(s.degrees * 10000 + s.minutes * 100 + s.seconds) + double(s.fraction) / 1e6;
    return radians < 0 ? -packed : packed;
}

T3dPoint PointFromFields(const Variant& latitude, const Variant& longitude, int mode) {
    T3dPoint point;
    point.kind = kValidPointKind;
    // One missing coordinate is enough to leave both at their defaults, so no half-read position
    // is returned.
    if (latitude.isNull() || longitude.isNull()) return point;
    // Mode 0 takes packed coordinates; in other modes the numbers are passed on unconverted. x is
    // the latitude and y the longitude.
    if (mode == 0) {
        point.x = DmsToRadians(latitude);
        point.y = DmsToRadians(longitude);
    } else {
        point.x = numberOr0(latitude);
        point.y = numberOr0(longitude);
    }
    return point;
}

// ---- Units of measure ---------------------------------------------------------------------------

std::int64_t ToHertz(const Variant& value, const std::string& unitCode) {
    // The unit's number is the power of a thousand: number 2 turns 118.1 into 118100000. A unit
    // not listed gives power 0, and the value counts as hertz.
    const int power = unitNumber(kFrequencyUnits, unitCode);
    return roundHalfEven(numberOr0(value) * std::pow(1000.0, power));
}

std::int64_t FieldToHertz(const Variant& value, const Variant& unitId, const TZevuDomain& units) {
    if (value.isNull()) return 0;
    const int power = CodeListIndex(unitId, units, kFrequencyUnits, 0);
    return roundHalfEven(numberOr0(value) * std::pow(1000.0, power));
}

double FlightLevelToMetres(double level) {
    // Adds 50 m per band to a slope of 30 m per level. Level 100 is band 0 and gives 3050; level
    // 200 has 130 / 100 = 1 and gives 3000 + 3050 + 50 = 6100. Levels from 151 to 169 would still
    // divide to 0, so the next line lifts them into band 1: 160 gives 4900.
    long long band = roundHalfEven(level - 70) / 100;   // integer division truncates towards zero
    if (band == 0 && level > 150) band = 1;
    return (level - 100) * 30 + 3050 + 50.0 * double(band);
}

double ToMetres(const Variant& value, const std::string& unitCode, bool upper) {
    // A missing upper limit means unlimited, for which 30000 m stands; a missing lower one is the
    // ground.
    if (value.isNull()) return upper ? 30000 : 0;
    const double v = numberOr0(value);
    if (v == 0) return 0;   // ground, whatever the unit: FL0 is not 50 m
    switch (unitNumber(kVerticalUnits, unitCode)) {
    // 1000 ft are 304.8 m, which rounds to 300.
    case 1: return roundHalfEvenDouble(v * 0.3048 / 10) * 10;   // feet, to tens of metres
    case 3: return FlightLevelToMetres(v);
    case 4: return v * 10;   // tens of metres
    default: return v;       // metres, and units not listed
    }
}

int ToMetresInt(const Variant& value, const std::string& unitCode, bool upper) {
    return roundHalfEvenInt(ToMetres(value, unitCode, upper));
}

double FieldToMetres(const Variant& value, const Variant& unitId, const TZevuDomain& units) {
    // Null is 0 here whichever limit the value belongs to, so the 30000 of an open top does not
    // appear.
    if (value.isNull()) return 0;
    return ToMetres(value, DomainCode(unitId, units), false);
}

std::string LevelText(const Variant& value, const std::string& unitCode, bool upper) {
    const std::string text = trimmed(dbcore::valueText(value));
    const auto level = win::parseInteger(text);
    // Null, zero and text that is not a whole number are all named as open limits. Otherwise the
    // original text is used, not the parsed number, so "050" keeps its leading zero.
    if (text.empty() || !level || *level == 0) return upper ? "UNL" : "GND";
    switch (unitNumber(kVerticalUnits, unitCode)) {
    case 1: return text + "FT";
    case 3: return "FL" + text;
    case 4: return "A" + text;
    default: return text;
    }
}

double HorzToKilometres(const Variant& value, const std::string& unitCode) {
    const double v = numberOr0(value);
    // The numbers are those of kHorizontalUnits, where 1 is nautical miles and 4 feet. They do not
    // match the display strings of the data module, where 1 is feet. Kilometres fall to the
    // default.
    switch (unitNumber(kHorizontalUnits, unitCode)) {
    case 1: return v * 1.852;
    case 3: return v / 1000;
    case 4: return v / 3280.84;
    default: return v;
    }
}

double HorzToMetres(const Variant& value, const std::string& unitCode) {
    const double v = numberOr0(value);
    // Here metres fall to the default and kilometres need their own case, the reverse of
    // HorzToKilometres.
    switch (unitNumber(kHorizontalUnits, unitCode)) {
    case 1: return v * 1852;
    case 2: return v * 1000;
    case 4: return v / 3.28084;
    default: return v;
    }
}

double SpeedToKmh(const Variant& value, const std::string& unitCode) {
    const double v = numberOr0(value);
    const std::string unit = trimmed(unitCode);
    // The code list spells kilometres per hour "KMH"; some callers write "KM/H". Both are km/h:
    // read by their first letter, "KMH" would be taken for knots.
    if (unit.size() < 2 || unit == "KM/H" || unit == "KMH") return v;
    // The two blanks make the fourth character readable for a two-letter unit such as "KT". First
    // and fourth letter together separate "FT/MIN" from "FT/SEC" and "MACH" from "M/MIN".
    const std::string padded = unit + "  ";
    const char first = padded[0], fourth = padded[3];
    double metresPerSecond = v;
    if (first == 'F' && fourth == 'M') metresPerSecond = v * 0.00508;
    else if (first == 'F' && fourth == 'S') metresPerSecond = v * 0.3048;
    else if (first == 'K') metresPerSecond = v * 0.51444444;
    else if (first == 'M' && fourth == 'H') metresPerSecond = v * 343;
    else if (first == 'M' && fourth == 'I') metresPerSecond = v / 60;
    // The branches above yield metres per second, and a unit that matches none is taken as such.
    // 100 KT give 51.444 and then 185.2 km/h.
    return metresPerSecond * 3.6;
}

int DurationToSeconds(const Variant& value, const std::string& unitCode) {
    const double v = numberOr0(value);
    // The added blank gives an empty unit a first character to test; it then counts as seconds.
    // 1.5 with "H" gives 5400.
    const std::string unit = trimmed(unitCode) + " ";
    if (unit[0] == 'H') return roundHalfEvenInt(v * 3600);
    if (unit[0] == 'M') return roundHalfEvenInt(v * 60);
    return roundHalfEvenInt(v);
}

// ---- Vertical limits ----------------------------------------------------------------------------

TVerticalLimits EmptyVerticalLimits() {
    TVerticalLimits limits;
    // The lower limit starts at the top of the range, so the first MergeVerticalLimits with a
    // lower value replaces it.
    limits.lower = 30000;
    limits.tail[14] = ' ';
    limits.tail[15] = ' ';
    return limits;
}

TVerticalLimits VerticalLimits(const Variant& upperValue, const Variant& upperUnit, const Variant& upperReference,
                               const Variant& lowerValue, const Variant& lowerUnit, const Variant& lowerReference,
                               const TZevuDomain& units, const TZevuDomain& references) {
    TVerticalLimits limits;
    const std::string upperCode = DomainCode(upperUnit, units);
    // Number and text come from the same value and code with the same upper flag, so a missing
    // upper limit is 30000 with "UNL" and a missing lower one 0 with "GND".
    limits.upper = ToMetresInt(upperValue, upperCode, true);
    copyLevelText(limits.upperText, LevelText(upperValue, upperCode, true));
    limits.upperReference = referenceIndex(DomainCode(upperReference, references));
    const std::string lowerCode = DomainCode(lowerUnit, units);
    limits.lower = ToMetresInt(lowerValue, lowerCode, false);
    copyLevelText(limits.lowerText, LevelText(lowerValue, lowerCode, false));
    limits.lowerReference = referenceIndex(DomainCode(lowerReference, references));
    limits.filled = 1;
    return limits;
}

void MergeVerticalLimits(const TVerticalLimits& limits, TVerticalLimits& accumulator) {
    // The widest range is kept, and the text moves with its number. On a tie the text already in
    // the accumulator stays.
    if (accumulator.upper < limits.upper) {
        accumulator.upper = limits.upper;
        std::memcpy(accumulator.upperText, limits.upperText, sizeof accumulator.upperText);
    }
    if (accumulator.lower > limits.lower) {
        accumulator.lower = limits.lower;
        std::memcpy(accumulator.lowerText, limits.lowerText, sizeof accumulator.lowerText);
    }
    accumulator.filled = 1;
}

// ---- Labels and categories ----------------------------------------------------------------------

std::string FormatDms(bool latitude, int exponent, double radians) {
    // The exponent is the negative count of decimals: -2 shows hundredths of a second, while 0 or
    // a positive value shows whole seconds.
    const int decimals = std::clamp(-exponent, 0, 6);
    const DmsParts s = SplitDms(radians, decimals);
    // SplitDms returns magnitudes, so the sign appears only as the hemisphere letter in front.
    std::string text = latitude ? (radians < 0 ? "ю" : "с") : (radians < 0 ? "з" : "в");
    text += zeroPadded(s.degrees, latitude ? 2 : 3) + "°" + zeroPadded(s.minutes, 2) + "'" + zeroPadded(s.seconds, 2);
    if (decimals > 0) text += "." + zeroPadded(s.fraction, decimals);
    return text + "\"";
}

std::uint8_t AircraftCategoryMask(const std::string& categories) {
    // The values are bit masks: 3 is the two lowest bits for A and B, 28 the next three for C, D
    // and E, 128 the top bit for H, and 159 all of them together. An empty text means no
    // restriction.
    if (categories.empty()) return 159;
    // H is tested first and wins over other letters, so "ABH" gives 128.
    if (categories.find('H') != std::string::npos) return 128;
    const bool light = categories.find_first_of("AB") != std::string::npos;
    const bool heavy = categories.find_first_of("CDE") != std::string::npos;
    if (light && !heavy) return 3;
    if (heavy && !light) return 28;
    // Reached by a mix of both groups or by letters in neither. The mask works by group, not by
    // letter: "BC" gives the full 159.
    return 159;
}
