/*
 * Turns a layout's edit mask into a Qt input mask, and builds the validator for number editors.
 * The text is first cut at its first unescaped semicolon, then the mask part is translated
 * character by character, and the blank character is appended after Qt's own semicolon.
 */
#include "EditMask.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <string_view>

namespace dbctrls {

namespace {

// Characters with a meaning in a Qt input mask: escaped where they stand as literals.
constexpr std::string_view kQtMaskSpecial = "AaNnXx90DdHhBb#><!{}[]\\;";

void appendLiteral(std::string& out, char c) {
    if (kQtMaskSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
}

// The mask part up to the first unescaped ";", and the blank character of the third part.
struct MaskParts {
    std::string_view mask;
    char blank = '_';
};

MaskParts splitMask(std::string_view text) {
    MaskParts parts;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so a "\;" does not end the mask.
            ++i;
        } else if (text[i] == ';') {
            end = i;
            break;
        }
    }
    parts.mask = text.substr(0, end);
    if (end < text.size()) {
        const std::string_view rest = text.substr(end + 1);   // "1;_"
        const std::size_t second = rest.find(';');
        // For "1;_" the second semicolon is at 1 and the blank is "_". The part before it is not
        // used, and a missing or empty third part leaves the default.
        if (second != std::string_view::npos && second + 1 < rest.size()) parts.blank = rest[second + 1];
    }
    return parts;
}

} // namespace

// For example, "!9999/000;1;_" becomes "0000.999;_".
std::string qtInputMask(std::string_view text) {
    const MaskParts parts = splitMask(text);
    if (parts.mask.empty()) return {};
    std::string out;
    const std::string_view m = parts.mask;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        switch (c) {
        // The two notations use the digits in opposite ways: in Qt "9" requires a digit and "0"
        // permits one, so they are swapped.
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case '#': out += '#'; break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '!': break;
        case '_': out += ' '; break;
        case '/': out += '.'; break;
        case '<':
            // Qt's "!" switches case conversion off, which is what "<>" asks for; the pair must be
            // recognised before a lone "<".
            if (i + 1 < m.size() && m[i + 1] == '>') {
                out += '!';
                ++i;
            } else {
                out += '<';
            }
            break;
        case '>': out += '>'; break;
        case '\\':
            // A backslash at the very end has nothing to escape and is dropped.
            if (i + 1 < m.size()) appendLiteral(out, m[++i]);
            break;
        default: appendLiteral(out, c);
        }
    }
    out += ';';
    out += parts.blank;
    return out;
}

QValidator* numberValidator(bool fraction, QObject* parent) {
    // Every part is optional, so empty text, a lone "-" and "5." with fraction are accepted too;
    // passing the validator does not prove that the text is a number.
    const QRegularExpression pattern(fraction ? QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?") : QStringLiteral("[-+]?[0-9]*"));
    return new QRegularExpressionValidator(pattern, parent);
}

} // namespace dbctrls
