/*
 * Converts dates to and from numbers and text, and converts and compares Variant values. A
 * TDateTime counts days from 30 December 1899, with the time of day as the fraction. Decoding and
 * formatting go through splitDay, so they share one rounding to microseconds. The Variant
 * conversions switch on the stored kind and end in cannotConvert when nothing fits. Comparison
 * treats nulls first, then text against text, and otherwise tries to read both sides as numbers.
 */
#include "Variant.h"

#include "Number.h"
#include "PgHandles.h"

#include <charconv>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace db {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Day 0 of the count: 1 January 1900 is day 2, and 2.5 is noon of that day.
std::chrono::sys_days epoch() { return std::chrono::sys_days{std::chrono::year{1899} / 12 / 30}; }

// Takes exactly `digits` characters or fails; `text` moves forward only on success.
bool readInt(std::string_view& text, int digits, int& out) {
    if (text.size() < std::size_t(digits)) return false;
    const auto r = std::from_chars(text.data(), text.data() + digits, out);
    if (r.ec != std::errc() || r.ptr != text.data() + digits) return false;
    text.remove_prefix(digits);
    return true;
}

bool readChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// "hh:mm[:ss[.fff]]" after the date; true with nothing left.
bool readTime(std::string_view text, DateParts& parts) {
    while (!text.empty() && (text.front() == ' ' || text.front() == 'T')) text.remove_prefix(1);
    // A date alone is complete, and the time parts stay as the caller set them.
    if (text.empty()) return true;
    if (!readInt(text, 2, parts.hour) || !readChar(text, ':') || !readInt(text, 2, parts.minute)) return false;
    if (readChar(text, ':')) {
        const char* end = text.data() + text.size();
        std::size_t n = 0;
        while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '.')) ++n;
        // The number may end before the scanned run does: "12.5.3" reads as 12.5 and leaves ".3",
        // which the final check for leftover text rejects.
        const auto r = std::from_chars(text.data(), text.data() + n, parts.second);
        if (r.ec != std::errc()) return false;
        text = std::string_view(r.ptr, end - r.ptr);
    }
    // A time zone the server appended ("+03", "-05:30") is the session's own; the value stays as shown.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text = {};
    // Below 61 lets a leap second through: 23:59:60 is accepted and encodes as the following
    // midnight.
    return text.empty() && parts.hour < 24 && parts.minute < 60 && parts.second < 61;
}

// Rejects days the calendar does not have, such as 29 February 2023.
bool validDate(const DateParts& p) {
    return std::chrono::year_month_day{std::chrono::year{p.year}, std::chrono::month(unsigned(p.month)),
                                       std::chrono::day(unsigned(p.day))}.ok();
}

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Seconds of the day rounded to microseconds, carrying into the date.
void splitDay(TDateTime value, long long& days, long long& micros) {
    // Rounding the whole value at once lets a time just short of midnight carry into the next day
    // instead of showing 60 seconds.
    const long long total = std::llround(value * kSecondsPerDay * 1e6);
    const long long perDay = 86400LL * 1000000LL;
    days = total / perDay;
    micros = total % perDay;
    // Division truncates toward zero, so values before day 0 need a step back. For -0.25 the
    // remainder is minus six hours; it becomes 18:00, and the day becomes -1.
    if (micros < 0) { micros += perDay; --days; }
}

} // namespace

// Does not check the date itself; parseDateTime calls validDate first. 1 January 1900 06:00 gives
// 2 + 21600 / 86400 = 2.25.
TDateTime encodeDateTime(const DateParts& p) {
    using namespace std::chrono;
    const sys_days day{year{p.year} / month(unsigned(p.month)) / std::chrono::day(unsigned(p.day))};
    const double days = double((day - epoch()).count());
    return days + (p.hour * 3600.0 + p.minute * 60.0 + p.second) / kSecondsPerDay;
}

TDateTime encodeDate(int year, int month, int day) { return encodeDateTime({year, month, day, 0, 0, 0}); }

DateParts decodeDateTime(TDateTime value) {
    using namespace std::chrono;
    long long days = 0, micros = 0;
    splitDay(value, days, micros);
    const year_month_day ymd{epoch() + std::chrono::days(days)};
    DateParts p;
    p.year = int(ymd.year());
    p.month = int(unsigned(ymd.month()));
    p.day = int(unsigned(ymd.day()));
    // An hour is 3,600,000,000 microseconds, so 64,800,000,000 gives 18. The minutes are then
    // taken modulo 60, and the seconds keep their fraction.
    p.hour = int(micros / 3600000000LL);
    p.minute = int(micros / 60000000LL % 60);
    p.second = double(micros % 60000000LL) / 1e6;
    return p;
}

std::optional<TDateTime> parseDateTime(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    DateParts p;
    std::string_view rest = text;
    // The position of the separator picks the form: "2024-03-01" has a dash at index 4,
    // "01.03.2024" a dot at index 2. The length test comes first, so the indexing stays within the
    // text.
    if (text.size() >= 10 && text[4] == '-') {
        if (!readInt(rest, 4, p.year) || !readChar(rest, '-') || !readInt(rest, 2, p.month) || !readChar(rest, '-') ||
            !readInt(rest, 2, p.day))
            return std::nullopt;
    } else if (text.size() >= 10 && text[2] == '.') {
        if (!readInt(rest, 2, p.day) || !readChar(rest, '.') || !readInt(rest, 2, p.month) || !readChar(rest, '.') ||
            !readInt(rest, 4, p.year))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The date is checked before encoding, and whatever follows it must be a time; other trailing
    // text makes the whole parse fail.
    if (!validDate(p) || !readTime(rest, p)) return std::nullopt;
    return encodeDateTime(p);
}

std::string formatIsoDateTime(TDateTime value) {
    long long days = 0, micros = 0;
    splitDay(value, days, micros);
    const DateParts p = decodeDateTime(value);
    char buf[64];
    // Seconds and fraction are printed from the whole microseconds, not from p.second, whose
    // binary fraction could lose the last digit.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%06lld", p.year, p.month, p.day, p.hour, p.minute,
                  int(micros / 1000000LL % 60), micros % 1000000LL);
    return buf;
}

std::string formatDisplayDate(TDateTime value) {
    const DateParts p = decodeDateTime(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
    return buf;
}

std::string formatDisplayDateTime(TDateTime value) {
    const DateParts p = decodeDateTime(value);
    std::string text = formatDisplayDate(value);
    // Cut off, not rounded, so 59.9 shows as 59 and never as 60. A time within the first second of
    // the day counts as midnight and shows the date alone.
    const int seconds = int(std::floor(p.second));
    if (p.hour == 0 && p.minute == 0 && seconds == 0) return text;
    return text + " " + twoDigits(p.hour) + ":" + twoDigits(p.minute) + ":" + twoDigits(seconds);
}

namespace {

// Null has its own message because toString turns it into an empty text. toString does not throw
// ConversionError itself, so building the message cannot lead back here.
[[noreturn]] void cannotConvert(const Variant& v, const char* target) {
    if (v.isNull()) throw ConversionError(std::string("Could not convert a null value into ") + target);
    throw ConversionError("'" + v.toString() + "' is not a valid " + target + " value");
}

std::optional<double> numberOfText(const std::string& text) {
    // The text is tried as it stands first; only when that fails are commas read as decimal
    // points, so "12,5" gives 12.5.
    if (auto d = win::parseDouble(text)) return d;
    // Typed numbers may carry the comma of the operator's locale.
    std::string dotted = text;
    for (char& c : dotted) if (c == ',') c = '.';
    return win::parseDouble(dotted);
}

} // namespace

// Text must match one of the listed spellings exactly. Null, dates and other texts end in
// ConversionError.
bool Variant::toBool() const {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(mValue);
    case Kind::Int: return std::get<std::int64_t>(mValue) != 0;
    case Kind::Float: return std::get<double>(mValue) != 0;
    case Kind::Text: {
        const std::string& t = std::get<std::string>(mValue);
        if (t == "t" || t == "true" || t == "True" || t == "TRUE" || t == "1" || t == "Y" || t == "y") return true;
        if (t == "f" || t == "false" || t == "False" || t == "FALSE" || t == "0" || t == "N" || t == "n") return false;
        break;
    }
    default: break;
    }
    cannotConvert(*this, "boolean");
}

std::int64_t Variant::toInt64() const {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(mValue) ? 1 : 0;
    case Kind::Int: return std::get<std::int64_t>(mValue);
    case Kind::Float: {
        const double d = std::get<double>(mValue);
        // The limit lies just under 2^63, about 9.223e18; casting a double beyond the range of the
        // integer is undefined behaviour. NaN and infinities are refused as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) break;
        // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        return std::int64_t(std::nearbyint(d));
    }
    case Kind::Text:
        if (auto i = win::parseInteger(std::get<std::string>(mValue))) return *i;
        break;
    default: break;
    }
    cannotConvert(*this, "integer");
}

double Variant::toDouble() const {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(mValue) ? 1 : 0;
    case Kind::Int: return double(std::get<std::int64_t>(mValue));
    case Kind::Float: return std::get<double>(mValue);
    case Kind::DateTime: return std::get<Stamp>(mValue).days;
    case Kind::Text:
        if (auto d = numberOfText(std::get<std::string>(mValue))) return *d;
        break;
    default: break;
    }
    cannotConvert(*this, "floating point");
}

// Numbers are taken as a day count, so the integer 2 is 1 January 1900. A boolean has no such
// reading and throws.
TDateTime Variant::toDateTime() const {
    switch (kind()) {
    case Kind::DateTime: return std::get<Stamp>(mValue).days;
    case Kind::Int: return double(std::get<std::int64_t>(mValue));
    case Kind::Float: return std::get<double>(mValue);
    case Kind::Text:
        if (auto d = parseDateTime(std::get<std::string>(mValue))) return *d;
        break;
    default: break;
    }
    cannotConvert(*this, "date and time");
}

std::string Variant::toString() const {
    switch (kind()) {
    // Null and an empty text give the same result here; callers that must tell them apart have to
    // ask isNull.
    case Kind::Null: return {};
    case Kind::Bool: return std::get<bool>(mValue) ? "True" : "False";
    case Kind::Int: return std::to_string(std::get<std::int64_t>(mValue));
    case Kind::Float: return win::formatDouble(std::get<double>(mValue));
    case Kind::Text: return std::get<std::string>(mValue);
    case Kind::DateTime: return formatDisplayDateTime(std::get<Stamp>(mValue).days);
    }
    return {};
}

// Null stays null for every target type, while a value that does not fit throws from the
// conversion it is passed to.
Variant Variant::convertedTo(TFieldType type) const {
    if (isNull()) return {};
    switch (type) {
    case ftString: case ftFixedChar: case ftBlob:
        return kind() == Kind::Text ? *this : Variant(toString());
    case ftInteger: case ftLargeint: return Variant(static_cast<long long>(toInt64()));
    case ftFloat: return Variant(toDouble());
    case ftBoolean: return Variant(toBool());
    // Floor drops the time toward the earlier day, also before day 0: 2.75 gives 2 and -0.25 gives
    // -1, the same day splitDay finds.
    case ftDate: return fromDateTime(std::floor(toDateTime()));
    case ftTime: case ftDateTime: return fromDateTime(toDateTime());
    case ftUnknown: return *this;
    }
    return *this;
}

namespace {

// The common ground for comparing different kinds: dates count as their days, booleans as 0 or 1.
// Text that is not a number gives no value.
std::optional<double> numericValue(const Variant& v) {
    if (v.isNumber() || v.kind() == Variant::Kind::DateTime || v.kind() == Variant::Kind::Bool) return v.toDouble();
    if (v.kind() == Variant::Kind::Text) return numberOfText(v.toString());
    return std::nullopt;
}

} // namespace

// Null equals only null. Two texts compare character by character, so "1" and "1.0" differ, yet
// the integer 1 equals the text "1,0" because mixed kinds compare as numbers.
bool operator==(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.kind() == Variant::Kind::Text && b.kind() == Variant::Kind::Text)
        return std::get<std::string>(a.mValue) == std::get<std::string>(b.mValue);
    // Integers are compared as such, since a double cannot tell apart all values above 2^53, for
    // example 9007199254740992 and 9007199254740993.
    if (a.kind() == Variant::Kind::Int && b.kind() == Variant::Kind::Int)
        return std::get<std::int64_t>(a.mValue) == std::get<std::int64_t>(b.mValue);
    const auto x = numericValue(a), y = numericValue(b);
    return x && y && *x == *y;
}

// Nulls sort before all other values and are equivalent to each other.
std::weak_ordering operator<=>(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) {
        if (a.isNull() && b.isNull()) return std::weak_ordering::equivalent;
        return a.isNull() ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    if (a.kind() == Variant::Kind::Text && b.kind() == Variant::Kind::Text) {
        // Plain byte order, without the rules of a language: "B" comes before "a".
        const int c = std::get<std::string>(a.mValue).compare(std::get<std::string>(b.mValue));
        return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }
    const auto x = numericValue(a), y = numericValue(b);
    if (x && y) {
        if (*x < *y) return std::weak_ordering::less;
        if (*x > *y) return std::weak_ordering::greater;
        return std::weak_ordering::equivalent;
    }
    // A number against a text that is no number: numbers first.
    return x ? std::weak_ordering::less : std::weak_ordering::greater;
}

} // namespace db
