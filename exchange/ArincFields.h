#pragma once
// Column helpers of the ARINC 424 writer: records are addressed by ARINC columns 1 to 132.

#include "ArincUtils.h"
#include "Variant.h"

#include <chrono>
#include <span>
#include <string>

namespace arincout {

// The record from column `column` to its end.
inline std::span<char> col(std::span<char> record, int column) { return record.subspan(std::size_t(column - 1)); }
inline void put(std::span<char> record, int column, const std::string& text, int width) {
    PutField(col(record, column), text, width);
}
inline void putChar(std::span<char> record, int column, char c) { record[std::size_t(column - 1)] = c; }
inline bool blank(std::span<const char> record, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (static_cast<unsigned char>(record[std::size_t(c - 1)]) > ' ') return false;
    return true;
}
// A non-negative number in `width` digits with leading zeros.
std::string zeros(long long value, int width);
std::string trimmed(const db::Variant& value);
// The first `count` characters (UTF-8 aware) of a text.
std::string firstChars(const std::string& text, std::size_t count);
// Packed coordinates (null is a conversion error) into the 9 and 10 columns from `column`.
void putCoords(std::span<char> record, int column, const db::Variant& lat, const db::Variant& lon);
void putMagVar(std::span<char> field, const db::Variant& degrees);   // blanks for null
std::chrono::sys_days dateOrToday(const db::Variant& date);

} // namespace arincout
