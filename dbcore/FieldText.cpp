/*
 * Converts field values by way of their text; null gives an empty result before a parser sees it.
 */
#include "FieldText.h"

#include "Number.h"

#include <algorithm>

namespace dbcore {

std::string valueText(const Variant& value) { return value.isNull() ? std::string() : value.toString(); }

std::optional<double> valueNumber(const Variant& value) {
    if (value.isNull()) return std::nullopt;
    return win::parseDouble(value.toString());
}

std::optional<long long> valueInteger(const Variant& value) {
    if (value.isNull()) return std::nullopt;
    return win::parseInteger(value.toString());
}

// Blanks alone give an empty string; "  ab " has first 2 and last 3, so two characters are taken.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Bytes outside a to z stay as they are, so UTF-8 letters beyond ASCII are unchanged.
std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); });
    return text;
}

} // namespace dbcore
