/*
 * Implements the text-backed value: numbers are turned into text when stored and parsed again on
 * each request.
 */
#include "Variant.h"

#include "Number.h"

#include <algorithm>

namespace dbcore {

// Equality compares the stored texts, so a number equals a text value only when both are spelled
// alike.
Variant::Variant(double value) : mText(win::formatDouble(value)) {}

// The static string lets a null value return a reference too.
const std::string& Variant::text() const {
    static const std::string kEmpty;
    return mText ? *mText : kEmpty;
}

std::optional<double> Variant::number() const {
    if (!mText) return std::nullopt;
    return win::parseDouble(*mText);
}

std::optional<long long> Variant::integer() const {
    if (!mText) return std::nullopt;
    return win::parseInteger(*mText);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Works byte by byte, so the bytes of non-ASCII UTF-8 letters pass unchanged.
std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); });
    return text;
}

} // namespace dbcore
