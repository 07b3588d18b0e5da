#pragma once
// Field and parameter values: a nullable variant with the comparisons the handlers rely on, the
// field types, and date-times as days since 30.12.1899 (the convention the working date follows).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace db {

enum TFieldType {
    ftUnknown, ftString, ftFixedChar, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDate, ftTime, ftDateTime, ftBlob
};

// Days since 30.12.1899 00:00, the fraction being the time of day.
using TDateTime = double;

struct DateParts { int year = 1899, month = 12, day = 30, hour = 0, minute = 0; double second = 0; };
TDateTime encodeDateTime(const DateParts& parts);
TDateTime encodeDate(int year, int month, int day);
DateParts decodeDateTime(TDateTime value);
// "2024-03-01", "2024-03-01 12:30:00.25", "01.03.2024", "01.03.2024 12:30"; nothing for other text.
std::optional<TDateTime> parseDateTime(std::string_view text);
std::string formatIsoDateTime(TDateTime value);        // for the server: "2024-03-01 12:30:00.250000"
std::string formatDisplayDate(TDateTime value);        // "01.03.2024"
std::string formatDisplayDateTime(TDateTime value);    // "01.03.2024 12:30:00", the date alone at midnight

class Variant {
public:
    enum class Kind { Null, Bool, Int, Float, Text, DateTime };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : mValue(v) {}
    Variant(int v) : mValue(std::int64_t(v)) {}
    Variant(long v) : mValue(std::int64_t(v)) {}
    Variant(long long v) : mValue(std::int64_t(v)) {}
    Variant(double v) : mValue(v) {}
    Variant(std::string v) : mValue(std::move(v)) {}
    Variant(std::string_view v) : mValue(std::string(v)) {}
    Variant(const char* v) : mValue(std::string(v)) {}
    static Variant fromDateTime(TDateTime v) { Variant r; r.mValue = Stamp{v}; return r; }

    Kind kind() const { return Kind(mValue.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    // Conversions; a null or unreadable value throws ConversionError.
    bool toBool() const;
    std::int64_t toInt64() const;       // floats rounded half to even
    double toDouble() const;
    TDateTime toDateTime() const;
    std::string toString() const;       // null gives ""; floats in the shortest exact form

    // Converts to what a field or parameter of `type` holds; ConversionError when it cannot.
    Variant convertedTo(TFieldType type) const;

    // Equal: null only to null; numbers by value whatever their kind; a number and a text when the
    // text reads as that number; texts exactly; date-times by value.
    friend bool operator==(const Variant& a, const Variant& b);
    // Order for sorting: null first, then by value (numbers and dates numerically, texts by bytes).
    friend std::weak_ordering operator<=>(const Variant& a, const Variant& b);

private:
    struct Stamp { TDateTime days; };
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Stamp> mValue;
};

} // namespace db
