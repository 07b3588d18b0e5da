#pragma once
// The field readers that the decoders of every record kind share: numbers, positions and texts of
// a 132-column record, and feet.

#include "Arinc424Reader.h"
#include "ArincUtils.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace gev424 {

inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMetresPerTenthNm = 185.2;

// A signed whole number of the columns; nothing when they are blank or no number.
inline std::optional<long> numberOf(const char* record, int first, int last) {
    const std::string text = columns(record, first, last);
    if (text.empty()) return std::nullopt;
    std::size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// A latitude of 9 and a longitude of 10 columns from `first`; nothing when they cannot be read.
inline std::optional<T3dPoint> positionOf(const char* record, int first) {
    T3dPoint p = ReadCoordFields(std::string(record + first - 1, 9), std::string(record + first + 8, 10));
    if (p.kind == 0) return std::nullopt;
    p.kind = kValidPointKind;
    return p;
}

// Copies a text into a zero-terminated field, cut to fit.
template <std::size_t N>
void copyText(char (&field)[N], const std::string& text) {
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}
// The columns' text, blanks removed at both ends.
template <std::size_t N>
void copyColumns(char (&field)[N], const char* record, int first, int last) {
    copyText(field, columns(record, first, last));
}

inline double feetToMetres(long feet) { return feet * kMetresPerFoot; }

} // namespace gev424
