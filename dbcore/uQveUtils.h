#pragma once
// Code lists, value conventions (packed coordinates, units of measure, levels, vertical limits)
// and, through the headers it includes, plane geometry, transliteration and the parsing
// of coordinate text: the free functions every subsystem shares. Nothing here touches a dataset
// or a form; values from fields arrive as dbcore::Variant.

#include "CoordList.h"
#include "PlaneGeometry.h"
#include "T3dPoint.h"
#include "Transliteration.h"
#include "FieldText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- Code lists ---------------------------------------------------------------------------------

// One code of a "CATALOG" code list.
struct TDomainRec {
    std::int32_t id = 0;
    std::int32_t spare = 0;   // left 0 by the loaders; the leg dialog keeps a leg number here
    std::string txt_code;     // trimmed
    std::string txt_name;     // trimmed
    friend bool operator==(const TDomainRec&, const TDomainRec&) = default;
};
// A loaded code list, in the order the loader received its rows (by txt_name).
using TZevuDomain = std::vector<TDomainRec>;

// Numbered code strings: "NN:CODE " entries, each ended by a blank.
inline constexpr const char* kFrequencyUnits = "00:HZ 01:KHZ 02:MHZ 03:GHZ ";
inline constexpr const char* kVerticalUnits = "01:FT 02:M 03:FL 04:SM ";
inline constexpr const char* kHorizontalUnits = "01:NM 02:KM 03:M 04:FT ";
inline constexpr const char* kPathTerminators =
    "01:AF 02:CA 03:CD 04:CF 05:CI 06:CR 07:DF 08:FA 09:FC 10:FD 11:FM 12:HA 13:HF 14:HM 15:IF 16:PI "
    "17:RF 18:TF 19:VA 20:VD 21:VI 22:VM 23:VR ";
inline constexpr const char* kLegFieldGroups =
    "01:code_dist_ver_upper 01:code_dist_ver_lower 02:uom_dist_ver_upper 02:uom_dist_ver_lower "
    "03:code_type_course 04:code_turn_valid 05:code_role_fix 00:code_speed_ref 00:uom_speed "
    "00:code_dir_turn 00:code_descr_dist_ver 00:uom_dur 00:uom_dist_horz 00:code_rep_atc ";
inline constexpr const char* kAerodromeUse = "01:CIV 02:MIL 03:JOINT 04:MILEXT 05:EXP ";

// The number NN a numbered code string gives to `code`: the two characters before the first
// ":" + code + " " (without the closing blank when `wholeCode` is false, so a leading part of a
// listed code finds it); nothing when the key is absent or those characters are no number.
std::optional<int> numberedCode(const std::string& codeString, const std::string& code, bool wholeCode = true);

// txt_code of the entry with this id; empty for null, for an id whose text is not a non-zero
// integer, and for an id not in the list. A numeric text ("12") matches the number.
std::string DomainCode(const dbcore::Variant& id, const TZevuDomain& list);
// txt_name of the entry with this id; empty for null, a text that is no integer, or an absent id.
std::string DomainName(const dbcore::Variant& id, const TZevuDomain& list);
// Id of the first entry whose txt_code equals the trimmed code exactly; -1 when none.
int DomainId(const std::string& code, const TZevuDomain& list);
// The number that `codeString` gives to the code of a CATALOG id; `defaultValue` when absent.
int CodeListIndex(const dbcore::Variant& id, const TZevuDomain& list, const std::string& codeString, int defaultValue);
int PathTerminatorCode(const std::string& code);    // 1..23, 0 when not a path terminator
int LegFieldGroup(const std::string& columnName);   // 0..5, -1 when not a coded leg column

// The entries a combo box lists: all with an empty filter, otherwise those whose key (the
// filter's first character, the code and a blank) occurs in the filter (":RU :EN :UK ").
// `names` gets txt_name (txt_code with `codes`), `ids` the ids as decimal text, in list order.
void DomainEntriesToStrings(const TZevuDomain& list, const std::string& filter, bool codes,
                            std::vector<std::string>& names, std::vector<std::string>& ids);

// ---- Numbers ------------------------------------------------------------------------------------

// Nearest integer, halves to the even neighbour; NaN gives 0, values beyond the range the limit.
long long roundHalfEven(double value);
int roundHalfEvenInt(double value);   // the same within 32 bits
// `value` rounded to `decimals` digits after the point (negative: to tens, hundreds ...).
double roundTo(double value, int decimals);
// Decimal digits with leading zeros to `width`; a negative value takes "-" and width - 1 digits.
std::string zeroPadded(long long value, int width);

// The field's text, trimmed, as a number; the default for null and for text that is none.
int FieldAsInteger(const dbcore::Variant& field, int defaultValue);
double FieldAsFloat(const dbcore::Variant& field, double defaultValue);

// ---- Packed coordinates -------------------------------------------------------------------------

// Degrees x 10000 + minutes x 100 + seconds (decimal fraction), negative south and west.
double DmsToRadians(const dbcore::Variant& packed);   // 0 for null and for text that is no number
double DmsToRadians(double packed);
// An angle split into degrees, minutes, seconds and the seconds' fraction in units of
// 10^-decimals (0 to 6 decimals), from one rounding of the whole angle: seconds that round to 60
// carry into the minute, minutes into the degree.
struct DmsParts {
    long long degrees, minutes, seconds, fraction;
};
DmsParts SplitDms(double radians, int decimals);
// Radians to the packed form with the sign of the angle; seconds kept to a millionth.
double RadiansToDms(double radians);
// A point of kind 9 from a latitude and a longitude field: mode 0 packed values, 1 radians.
// Zero coordinates when either field is null.
T3dPoint PointFromFields(const dbcore::Variant& latitude, const dbcore::Variant& longitude, int mode);

// ---- Units of measure ---------------------------------------------------------------------------

std::int64_t ToHertz(const dbcore::Variant& value, const std::string& unitCode);
// The unit is the CATALOG id of a UOM_FREQ code; 0 for a null value.
std::int64_t FieldToHertz(const dbcore::Variant& value, const dbcore::Variant& unitId, const TZevuDomain& units);

// Flight level (hundreds of feet) to metres on the metric level grid: FL100 3050 m, FL200 6100 m.
double FlightLevelToMetres(double level);
// A vertical distance in metres by "01:FT 02:M 03:FL 04:SM "; null gives 30000 for an upper
// limit, 0 otherwise. A value of 0 is ground in every unit.
double ToMetres(const dbcore::Variant& value, const std::string& unitCode, bool upper);
int ToMetresInt(const dbcore::Variant& value, const std::string& unitCode, bool upper);
double FieldToMetres(const dbcore::Variant& value, const dbcore::Variant& unitId, const TZevuDomain& units);
// Level text for charts: 1500FT, FL100, A300, 1500; "GND" / "UNL" for an empty, zero or
// fractional value of a lower / upper limit.
std::string LevelText(const dbcore::Variant& value, const std::string& unitCode, bool upper);

double HorzToKilometres(const dbcore::Variant& value, const std::string& unitCode);
double HorzToMetres(const dbcore::Variant& value, const std::string& unitCode);
double SpeedToKmh(const dbcore::Variant& value, const std::string& unitCode);
int DurationToSeconds(const dbcore::Variant& value, const std::string& unitCode);

// ---- Vertical limits ----------------------------------------------------------------------------

// Lower and upper limit of an object; exchanged byte for byte with the ARINC 424 library.
struct TVerticalLimits {
    std::int32_t lower = 0;            // metres
    std::int32_t upper = 0;            // metres
    std::int32_t adElevation = 0;      // the airspace reader's aerodrome elevation
    std::int32_t upperReference = 0;   // index in "ALT", "HEI", "QNH", "QFE", "W84"
    std::int32_t lowerReference = 0;
    char routeData[8] = {};            // the route segment reader's minimum altitude in the first 4
    std::int32_t filled = 0;           // 1 once filled or merged
    char upperText[8] = {};            // at most 6 characters, zero-terminated
    char lowerText[8] = {};
    char tail[16] = {};                // last byte: the ARINC 424 library's level code letter
};
static_assert(sizeof(TVerticalLimits) == 64);
static_assert(offsetof(TVerticalLimits, upperReference) == 12 && offsetof(TVerticalLimits, lowerReference) == 16);
static_assert(offsetof(TVerticalLimits, filled) == 28 && offsetof(TVerticalLimits, upperText) == 32);
static_assert(offsetof(TVerticalLimits, lowerText) == 40 && offsetof(TVerticalLimits, tail) == 48);

// The start of a merge: lower 30000, upper 0, two blanks in the last two bytes.
TVerticalLimits EmptyVerticalLimits();
// Values come from fields; unit and reference ids are looked up in the two code lists; a null
// (or absent) reference gives index 0.
TVerticalLimits VerticalLimits(const dbcore::Variant& upperValue, const dbcore::Variant& upperUnit,
                               const dbcore::Variant& upperReference, const dbcore::Variant& lowerValue,
                               const dbcore::Variant& lowerUnit, const dbcore::Variant& lowerReference,
                               const TZevuDomain& units, const TZevuDomain& references);
// Widens the accumulator to the lowest lower and the highest upper limit, each with its text.
void MergeVerticalLimits(const TVerticalLimits& limits, TVerticalLimits& accumulator);

// ---- Labels and categories ----------------------------------------------------------------------

// Label text of a coordinate: с55°45'30" (latitude, north с / south ю, two-digit degrees) or
// в037°37'05" (longitude, east в / west з). `exponent` rounds the seconds: 0 whole seconds,
// -2 hundredths (shown as 30.25); positive exponents round to whole seconds. Seconds that round
// to 60 carry into the minutes and degrees.
std::string FormatDms(bool latitude, int exponent, double radians);

// Bits: 0 A, 1 B, 2 C, 3 D, 4 E, 7 H.
std::uint8_t AircraftCategoryMask(const std::string& categories);
