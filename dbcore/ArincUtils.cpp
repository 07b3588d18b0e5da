/*
 * Converts aviation values to and from fixed-width character fields, and dates to and from 28-day
 * cycle numbers. The Put functions scale and round a value, turn it into digits or letters and
 * hand it to writeChars, which pads with spaces and stops at the end of the span. Coordinates
 * travel as radians: FormatDmsField spells them out for PutCoordFields, and ParseCoordText reads
 * them back for ReadCoordFields. Missing values are not treated alike: some writers blank the
 * field, others leave its earlier contents standing, so a caller must know which it uses. The
 * functions keep no state between calls.
 */
#include "ArincUtils.h"

#include "Codec.h"
#include "Number.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

using dbcore::Variant;
using dbcore::trimmed;
using namespace std::chrono;

namespace {

// Cycles are counted from this day on; both cycle functions step from it, so moving it renumbers
// them all.
constexpr sys_days kAiracEpoch = sys_days(year(1998) / January / 1);
constexpr days kAiracPeriod(28);

// Writes at most `width` characters and never past the buffer.
void writeChars(std::span<char> field, const std::string& bytes, int width) {
    // A negative width counts as 0, since its conversion to size_t would otherwise give a huge
    // number.
    const std::size_t n = std::min(field.size(), std::size_t(std::max(width, 0)));
    for (std::size_t i = 0; i < n; ++i) field[i] = i < bytes.size() ? bytes[i] : ' ';
}

// A number in exactly `width` digits, or nothing when it needs more.
std::optional<std::string> fittingDigits(long long value, int width) {
    // The padding lengthens short numbers but does not cut long ones, so a longer text means that
    // the value does not fit.
    std::string text = zeroPadded(value, width);
    if (int(text.size()) > width) return std::nullopt;
    return text;
}

int yearOf(sys_days day) { return int(year_month_day(day).year()); }

std::string twoDigits(int value) { return zeroPadded(value % 100, 2); }

} // namespace

void PutField(std::span<char> field, const std::string& text, int width) {
    // The text is converted before it is measured, so width counts CP1251 bytes and a Cyrillic
    // letter takes one place, not the two it has in UTF-8.
    writeChars(field, win::utf8ToCp1251(text), width);
}

// Hemisphere letter, then degrees (two digits for latitude, three for longitude), minutes and
// seconds, with a point only when decimals are asked for. Zero counts as N or E. Latitude
// 55°30'15.5" with 2 decimals gives N553015.50.
std::string FormatDmsField(int decimals, bool latitude, double radians) {
    const int n = std::clamp(decimals, 0, 6);
    const DmsParts s = SplitDms(radians, n);
    std::string text = latitude ? (radians >= 0 ? "N" : "S") : (radians >= 0 ? "E" : "W");
    text += zeroPadded(s.degrees, latitude ? 2 : 3) + zeroPadded(s.minutes, 2) + zeroPadded(s.seconds, 2);
    if (n > 0) text += "." + zeroPadded(s.fraction, n);
    return text;
}

void PutCoordFields(std::span<char> latitudeField, std::span<char> longitudeField, int width, double latitude,
                    double longitude) {
    // The fields hold the decimals without their point. Letter and whole DMS digits of a latitude
    // take 7 places, so width 9 leaves 2 decimals: N55301550. The longitude has a third degree
    // digit and so needs width + 1.
    const auto withoutPoint = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
        return text;
    };
    PutField(latitudeField, withoutPoint(FormatDmsField(width - 7, true, latitude)), width);
    PutField(longitudeField, withoutPoint(FormatDmsField(width - 7, false, longitude)), width + 1);
}

T3dPoint ReadCoordFields(const std::string& latitude, const std::string& longitude) {
    T3dPoint point;
    // Only the layout with two decimals is accepted, 9 characters for latitude and 10 for
    // longitude; other lengths give a default point. This matches what PutCoordFields writes for
    // width 9.
    if (win::utf8Length(latitude) != 9 || win::utf8Length(longitude) != 10) return point;
    const auto withPoint = [](std::string text) { return text.insert(text.size() - 2, "."); };
    point.x = ParseCoordText(withPoint(latitude));
    point.y = ParseCoordText(withPoint(longitude));
    // Coordinates in radians stay well above -10, so the comparison separates them from the
    // unreadable mark; kind is 1 only when both halves could be read.
    point.kind = point.x > -10 && point.y > -10 ? 1 : 0;
    return point;
}

// Packs degrees, minutes and seconds into one decimal number: 55°30'15.5" becomes 553015.5. The
// sign goes on the finished number, so it covers the minutes and seconds too. The other members of
// the point are kept.
T3dPoint PointToPackedDms(const T3dPoint& point) {
    const auto packed = [](double radians) {
        const DmsParts s = SplitDms(radians, 4);
        const double value = double(s.degrees * 10000 + s.minutes * 100 + s.seconds) + double(s.fraction) / 1e4;
        return radians < 0 ? -value : value;
    };
    T3dPoint out = point;
    out.x = packed(point.x);
    out.y = packed(point.y);
    return out;
}

double ParseCoordText(const std::string& source) {
    // In UTF-16 each Cyrillic hemisphere letter is a single unit, so the test of the first
    // character works for both alphabets.
    const std::u16string text = win::utf8ToUtf16(source);
    double sign = 1;
    std::string collected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // South, west and a minus sign negate the result; the Cyrillic letters are the Russian
        // initials of the same directions.
        if (i == 0 && std::u16string_view(u"WSЮЗюз-").find(c) != std::u16string_view::npos) {
            sign = -1;
            continue;
        }
        if (i == 0 && std::u16string_view(u"NECBСВсв").find(c) != std::u16string_view::npos) continue;
        if (c == u'.' || c == u',') collected += '.';
        else if (c >= u'0' && c <= u'9') collected += char(c);
        else collected.clear();
        // A foreign character after the first empties the digits and ends the loop, so the length
        // check below rejects the whole text instead of reading part of it.
        if (i > 0 && collected.empty()) break;
    }
    // Four digits of minutes and seconds need at least one more character, a degree digit or a
    // point. The number parse also turns down a text with two points.
    if (collected.size() < 5 || !win::parseDouble(collected)) return kUnreadableCoord;
    const auto point = collected.find('.');
    std::string degrees, minutes, seconds;
    if (point == std::string::npos) {
        degrees = collected.substr(0, collected.size() - 4);
        minutes = collected.substr(collected.size() - 4, 2);
        seconds = collected.substr(collected.size() - 2);
    } else {
        if (point < 4) return kUnreadableCoord;   // no room for minutes and seconds before the point
        // The parts are counted back from the point, so degrees may have any number of digits:
        // 553015.50 splits into 55, 30 and 15.50, and 3015.5 has no degrees and reads as
        // 0°30'15.5".
        degrees = collected.substr(0, point - 4);
        minutes = collected.substr(point - 4, 2);
        seconds = collected.substr(point - 2);
    }
    const double d = degrees.empty() ? 0 : win::parseDouble(degrees).value_or(0);
    const double m = win::parseDouble(minutes).value_or(0);
    const double s = win::parseDouble(seconds).value_or(0);
    return sign * (d + m / 60 + s / 3600) * std::numbers::pi / 180;
}

void PutFrequencyField(std::span<char> field, const Variant& hertz, char type) {
    // A null frequency leaves the field as it was, and so does one outside the range of its type.
    if (hertz.isNull()) return;
    const double hz = dbcore::valueNumber(hertz).value_or(0);
    const auto put = [&](double low, double high, double divisor, int width) {
        // The lower bound belongs to the range and the upper does not. Written as a negation, the
        // test also turns away NaN.
        if (!(hz >= low && hz < high)) return;
        // Rounding just below the upper bound can still add a digit: for type v, 999,999,999 Hz
        // becomes 100000, which does not fit 5 places and is not written.
        if (const auto text = fittingDigits(roundHalfEven(hz / divisor), width)) writeChars(field, *text, width);
    };
    switch (type) {
    case 'H': put(3e6, 30e6, 10, 7); break;
    case 'V': put(30e6, 200e6, 1000, 7); break;
    case 'U': put(200e6, 3e9, 10000, 7); break;
    case 'C': put(0, 1e9, 1000, 7); break;
    case 'v': put(0, 1e9, 10000, 5); break;
    case 'N':
    case 'n': put(0, 10e6, 100, 5); break;
    case 'i':   // to the 50 kHz channel, written in units of 10 kHz
        // 110.32 MHz is 2206.4 steps of 50 kHz, rounded to 2206 and multiplied by 5, which gives
        // 11030.
        if (hz >= 0 && hz < 1e9)
            if (const auto text = fittingDigits(roundHalfEven(hz / 50000) * 5, 5)) writeChars(field, *text, 5);
        break;
    default: break;
    }
}

void PutMagVarField(std::span<char> field, double degrees) {
    // The added 0.001 lifts eastern values off an exact half, so 5.25 becomes 52.51 tenths and is
    // written as E0053, where half-even rounding alone would give 52.
    const long long tenths = roundHalfEven((degrees + 0.001) * 10);
    const char letter = degrees < 0 ? 'W' : degrees == 0 ? 'T' : 'E';
    // The absolute value of LLONG_MIN does not fit a long long, so it is replaced before llabs.
    const long long magnitude = tenths == LLONG_MIN ? LLONG_MAX : std::llabs(tenths);
    writeChars(field, letter + zeroPadded(magnitude, 4), 5);
}

// Writes the altitude in whole feet and returns that number. A null value blanks the field and
// returns 0, so the result alone does not tell null from zero.
int PutAltitudeField(const Variant& value, const std::string& unitCode, std::span<char> field, int width) {
    if (value.isNull()) {
        writeChars(field, std::string(), width);
        return 0;
    }
    const double v = dbcore::valueNumber(value).value_or(0);
    // The added space gives an empty unit code a first character to test; such a code then counts
    // as metres.
    const std::string unit = unitCode + " ";
    double feet = v * 3.2808;
    // FL must be tested before the single F, which would otherwise take flight levels for feet: FL
    // 100 is 10,000 ft. S counts tens of metres, so 300 becomes 9842 ft.
    if (unit.compare(0, 2, "FL") == 0) feet = v * 100;
    else if (unit[0] == 'F') feet = v;
    else if (unit[0] == 'S') feet = v * 32.808;
    const int result = roundHalfEvenInt(feet);
    writeChars(field, zeroPadded(result, width), width);
    return result;
}

// Unlike PutAltitudeField, a null value or a unit other than these three leaves the field
// untouched, and the unit code must match in full. Flight level 90 is written as FL090.
void PutLevelField(std::span<char> field, const Variant& value, const std::string& unitCode) {
    if (value.isNull()) return;
    const double v = dbcore::valueNumber(value).value_or(0);
    if (unitCode == "FL") writeChars(field, "FL" + zeroPadded(roundHalfEven(v), 3), 5);
    else if (unitCode == "M") writeChars(field, zeroPadded(roundHalfEven(roundTo(v * 3.2808, -2)), 5), 5);
    else if (unitCode == "FT") writeChars(field, zeroPadded(roundHalfEven(v), 5), 5);
}

void PutDistanceField(std::span<char> field, int unitFlag, int width, int decimals, double metres) {
    if (width <= 0) return;
    // The feet of these fields are 0.31 m: the metric level grid, not the international foot.
    const double unit = unitFlag == 0 ? 0.31 : 1852;
    // The decimals are implied, without a point: 18,520 m in nautical miles with 1 decimal is 100,
    // written as 0100 in 4 places. A distance that rounds to 0 leaves the field blank.
    const long long k = roundHalfEven(std::pow(10.0, decimals) * metres / unit);
    writeChars(field, k == 0 ? std::string() : zeroPadded(k, width), width);
}

void PutNumberField(std::span<char> field, int width, int decimals, double value) {
    if (width <= 0) return;
    const auto text = fittingDigits(roundHalfEven(std::pow(10.0, decimals) * value), width);
    // A number too long for the field is replaced by zeros, so no cut-off digits can pass for a
    // smaller value.
    writeChars(field, text ? *text : std::string(std::size_t(width), '0'), width);
}

void PutCourseField(std::span<char> field, bool magnetic, double degrees) {
    // A magnetic course is written in tenths of a degree, a true one in whole degrees with a T:
    // 123.4 gives 1234 or 123T.
    if (magnetic) writeChars(field, zeroPadded(roundHalfEven(degrees * 10), 4), 4);
    else writeChars(field, zeroPadded(roundHalfEven(degrees), 3) + "T", 4);
}

void PutTimeField(std::span<char> field, std::uint16_t seconds) {
    // Seconds become tenths of a minute, so 90 s is written as 15. Up to 3 s rounds to 0, half
    // going to even, and the field stays blank.
    const long long tenths = roundHalfEven(double(seconds) * 10 / 60);
    writeChars(field, tenths == 0 ? std::string() : zeroPadded(tenths, 2), 2);
}

char PutIlsCategory(std::span<char> field, const std::string& text, const std::string& category, bool withCategory) {
    PutField(field, text, 4);
    if (!withCategory) return '0';
    // The longest numeral comes first, because III also contains II and I.
    if (category.find("III") != std::string::npos) return '3';
    if (category.find("II") != std::string::npos) return '2';
    if (category.find('I') != std::string::npos) return '1';
    return '0';
}

double LevelToMetres(const std::string& level, const std::string& unitCode, bool upper) {
    // A level that is no number stands for the open end of its side: 30000 for an upper limit, 0
    // for a lower one. Both values are returned before the unit is looked at, so they are never
    // scaled.
    const double v = win::parseDouble(trimmed(level)).value_or(upper ? 30000 : 0);
    if (v == 0 || v == 30000) return v;
    switch (numberedCode(kVerticalUnits, trimmed(unitCode)).value_or(0)) {
    case 1: return v * 0.31;
    case 3: return FlightLevelToMetres(v);
    case 4: return v * 10;
    default: return v;
    }
}

double LevelValueToMetres(const Variant& value, const std::string& unitCode, bool upper) {
    // The words serve only as text that does not parse, which leads LevelToMetres to its 30000 or
    // 0.
    return LevelToMetres(value.isNull() ? (upper ? "UNL" : "GND") : dbcore::valueText(value), unitCode, upper);
}

// The year is that of the cycle's first day, not of the date asked for: the 14th cycle of 1998
// starts on 31 December, so 1 January 1999 still gives 9814. Dates before the epoch give 9801.
std::string AiracCycleText(sys_days date) {
    sys_days start = kAiracEpoch;
    int number = 1;
    while (date - start >= kAiracPeriod) {
        const int previousYear = yearOf(start);
        start += kAiracPeriod;
        number = yearOf(start) > previousYear ? 1 : number + 1;
    }
    return twoDigits(yearOf(start)) + twoDigits(number);
}

// Finds the first day of a cycle by stepping through the same count as AiracCycleText. Malformed
// and nonexistent cycles answer the epoch, which is also the correct answer for 9801, so a caller
// cannot tell them apart by the result.
sys_days AiracCycleDate(const std::string& cycle) {
    if (cycle.size() != 4 || !std::all_of(cycle.begin(), cycle.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kAiracEpoch;
    const int yy = std::stoi(cycle.substr(0, 2)), nn = std::stoi(cycle.substr(2, 2));
    // A year holds 13 cycles, or 14 when one starts in its first day or two, as in 1998.
    if (nn < 1 || nn > 14) return kAiracEpoch;
    // One century of cycles from the epoch holds every YY once; a cycle beyond it does not exist.
    sys_days start = kAiracEpoch;
    int number = 1;
    while (yearOf(start) < 1998 + 100) {
        if (yearOf(start) % 100 == yy && number == nn) return start;
        const int previousYear = yearOf(start);
        start += kAiracPeriod;
        number = yearOf(start) > previousYear ? 1 : number + 1;
    }
    return kAiracEpoch;
}

std::optional<dbcore::DateTime> SystemTimeToDate(const SYSTEMTIME& time) {
    const year_month_day day{year(time.wYear), month(time.wMonth), std::chrono::day(time.wDay)};
    // Out-of-range parts are refused here because the sum below would carry them over, turning
    // hour 24 into the next day. The weekday is not looked at.
    if (!day.ok() || time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return std::nullopt;
    return sys_days(day) + hours(time.wHour) + minutes(time.wMinute) + seconds(time.wSecond) +
           milliseconds(time.wMilliseconds);
}

SYSTEMTIME DateToSystemTime(dbcore::DateTime time) {
    // Rounding down, not towards zero, keeps the time of day from going negative for moments
    // before 1970.
    const sys_days day = floor<days>(time);
    const year_month_day ymd(day);
    const hh_mm_ss clock(time - day);
    SYSTEMTIME st;
    st.wYear = std::uint16_t(int(ymd.year()));
    st.wMonth = std::uint16_t(unsigned(ymd.month()));
    st.wDayOfWeek = std::uint16_t(weekday(day).c_encoding());
    st.wDay = std::uint16_t(unsigned(ymd.day()));
    st.wHour = std::uint16_t(clock.hours().count());
    st.wMinute = std::uint16_t(clock.minutes().count());
    st.wSecond = std::uint16_t(clock.seconds().count());
    st.wMilliseconds = std::uint16_t(clock.subseconds().count());
    return st;
}

std::string ArincDomainCode(const Variant& id, const TZevuDomain& list) { return DomainCode(id, list); }

std::optional<int> ArincDomainId(const std::string& code, const TZevuDomain& list) {
    // A blank code means no value and is not looked up; an unknown one, reported as -1, gives the
    // same empty answer.
    if (trimmed(code).empty()) return std::nullopt;
    const int id = DomainId(code, list);
    return id == -1 ? std::nullopt : std::optional<int>(id);
}

std::string ArincTransliterate(const std::string& text, int mode) { return Transliterate(text, mode); }
