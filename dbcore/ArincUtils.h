#pragma once
// Fixed-width fields of 132-column ARINC 424 records (coordinates, frequencies, magnetic
// variation, altitudes, levels, distances, courses, times), coordinate fields read back, level
// texts in metres, the AIRAC cycle, the date record of the exchange records, and the ARINC
// twins of the code-list look-ups and of the transliteration.
//
// A field is the part of a record buffer from the field's first column to the buffer's end; a
// writer puts exactly the field's characters there, never a terminator, and never writes past
// the buffer. Texts are UTF-8 and go into the record in code page 1251, one byte a character.

#include "SystemTime.h"
#include "uQveUtils.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>

// The text left-justified in `width` characters, padded with blanks, cut when longer.
void PutField(std::span<char> field, const std::string& text, int width);
// Latitude as N or S, DDMMSS and width - 7 decimals of the seconds without a point in `width`
// characters, longitude with DDD degrees in width + 1 (width 9: N55453025, E037370550). Radians.
void PutCoordFields(std::span<char> latitudeField, std::span<char> longitudeField, int width, double latitude,
                    double longitude);
// A latitude field of 9 and a longitude field of 10 characters back to radians: kind 1 when both
// read, else 0; a cleared point when the lengths differ.
T3dPoint ReadCoordFields(const std::string& latitude, const std::string& longitude);
// "N554530.25": hemisphere letter, degrees (2 or 3 digits), minutes, seconds, and with decimals
// a point and that many digits of the seconds (0 to 6).
std::string FormatDmsField(int decimals, bool latitude, double radians);
// x and y (radians) as packed coordinates with four decimals of seconds, negative south and west;
// the point's other fields stay.
T3dPoint PointToPackedDms(const T3dPoint& point);
// A coordinate text (DDMMSS[.ss] or DDDMMSS[.ss], "." or "," as decimal mark, a hemisphere letter
// or sign first) to radians; -1000 when it cannot be read.
inline constexpr double kUnreadableCoord = -1000;
double ParseCoordText(const std::string& text);

// Frequency in Hz by type letter: H HF, V VHF, U UHF, C, i ILS, v VOR, N or n NDB. A value
// outside the type's range, a null value or another letter leaves the field as it was.
void PutFrequencyField(std::span<char> field, const dbcore::Variant& hertz, char type);
// E, W or T (exactly 0) and tenths of degrees in 4 digits.
void PutMagVarField(std::span<char> field, double degrees);
// The altitude in feet in `width` digits (blanks for null); returns the feet.
int PutAltitudeField(const dbcore::Variant& value, const std::string& unitCode, std::span<char> field, int width);
// 5 characters: "FL" and 3 digits, or feet in 5 digits; null or another unit writes nothing.
void PutLevelField(std::span<char> field, const dbcore::Variant& value, const std::string& unitCode);
// Metres as feet (unit flag 0, a foot of 0.31 m) or nautical miles (1) x 10^decimals; blanks for 0.
void PutDistanceField(std::span<char> field, int unitFlag, int width, int decimals, double metres);
// value x 10^decimals in `width` digits; zeros when it does not fit.
void PutNumberField(std::span<char> field, int width, int decimals, double value);
// 4 characters: magnetic in tenths of degrees (0905), true in whole degrees and "T" (091T).
void PutCourseField(std::span<char> field, bool magnetic, double degrees);
// Tenths of minutes in 2 digits; blanks for 0.
void PutTimeField(std::span<char> field, std::uint16_t seconds);
// Writes the text into 4 characters; returns '0' to '3' from the category text (III, II, I)
// when `withCategory`, else '0'.
char PutIlsCategory(std::span<char> field, const std::string& text, const std::string& category, bool withCategory);

// A level text in metres: "GND" and other texts that are no number 0 for a lower, 30000 for an
// upper limit; FT with a foot of 0.31 m, FL on the metric level grid, SM tens of metres.
double LevelToMetres(const std::string& level, const std::string& unitCode, bool upper);
double LevelValueToMetres(const dbcore::Variant& value, const std::string& unitCode, bool upper);

// AIRAC cycles: 28-day periods from 01.01.1998 (cycle 9801); the first period starting in a new
// year is number 01 of that year. YYNN of the cycle a date lies in (9801 before the epoch).
std::string AiracCycleText(std::chrono::sys_days date);
// Start of the cycle of a YYNN text, YY taken within 1998 to 2097; 01.01.1998 for a text that
// is not four digits or names a cycle no year of that range has.
std::chrono::sys_days AiracCycleDate(const std::string& cycle);

// Nothing for a record that is no valid date and time (a cleared record).
std::optional<dbcore::DateTime> SystemTimeToDate(const SYSTEMTIME& time);
SYSTEMTIME DateToSystemTime(dbcore::DateTime time);

std::string ArincDomainCode(const dbcore::Variant& id, const TZevuDomain& list);   // as DomainCode
// Id of the first entry whose txt_code equals the trimmed code; nothing for an empty code.
std::optional<int> ArincDomainId(const std::string& code, const TZevuDomain& list);
std::string ArincTransliterate(const std::string& text, int mode);   // as Transliterate
