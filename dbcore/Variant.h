#pragma once
// A value as it comes from a database field: null, or a value read through its text, the way
// every conversion of the value conventions reads it.

#include <concepts>
#include <optional>
#include <string>

namespace dbcore {

class Variant {
public:
    Variant() = default;   // null
    Variant(std::string text) : mText(std::move(text)) {}
    Variant(const char* text) : mText(text ? std::optional<std::string>(text) : std::nullopt) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Variant(T value) : mText(std::to_string(value)) {}
    Variant(double value);   // the shortest text that reads back as the same double

    bool isNull() const { return !mText; }
    // The value's text; empty for null.
    const std::string& text() const;
    // The text without surrounding blanks, as a number; nothing for null and for a text that is none.
    std::optional<double> number() const;
    std::optional<long long> integer() const;   // decimal or "$1F" hexadecimal

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::optional<std::string> mText;
};

// Text without leading and trailing blanks, tabs and line ends.
std::string trimmed(const std::string& text);
std::string upperAscii(std::string text);

} // namespace dbcore
