#pragma once
// Field values read through their text, the way every conversion of the value conventions reads
// them: a null value has no text and no number; a text that is not a number has no number.

#include "Variant.h"   // db::Variant, the dataset layer's value

#include <optional>
#include <string>

namespace dbcore {

using db::Variant;

// The message that refuses a typed text that is not a number, followed by that text.
inline constexpr const char* kBadNumberMessage = "Некорректное число: ";

std::string valueText(const Variant& value);                   // "" for null
std::optional<double> valueNumber(const Variant& value);       // blanks around allowed
std::optional<long long> valueInteger(const Variant& value);   // decimal or "$1F" hexadecimal

// Text without leading and trailing blanks, tabs and line ends.
std::string trimmed(const std::string& text);
std::string upperAscii(std::string text);

} // namespace dbcore
