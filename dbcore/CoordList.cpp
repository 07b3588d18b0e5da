/*
 * Turns pasted text into coordinate points. The text is normalised, then brought to one working
 * form: either a filter keeps the characters the masks can hold, or blank-separated numbers are
 * rebuilt into lettered pairs. The parser slides along that form and tries the masks at each
 * position; the table entry with the mask's index rearranges a match into letter-first digit
 * strings, which one conversion turns into radians. The work is done on UTF-16 characters, since a
 * Cyrillic letter takes two bytes in UTF-8 and would shift the positions.
 */
#include "CoordList.h"

#include "Codec.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Text = std::u16string;   // hemisphere letters are Cyrillic: work on characters, not bytes

const Text kLatitudeLetters = u"NSCСЮ";      // Latin C stands for Cyrillic С
const Text kLongitudeLetters = u"EЕWВBЗ";    // Latin B stands for Cyrillic В
const Text kCoordLetters = u"NEЕSWCСЗBВЮ";   // what the working text keeps
// Lower case is listed too because CoordFromText passes its text on without upper-casing it. The
// Cyrillic С is absent, so it counts as positive, unlike the Latin S.
const Text kNegativeLetters = u"SWЮЗswюз";

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSign(char16_t c) { return c == u'+' || c == u'-'; }

char16_t upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - u'a' + u'A');
    if (c >= u'а' && c <= u'я') return char16_t(c - u'а' + u'А');
    if (c == u'ё') return u'Ё';
    return c;
}

Text upperText(Text text) {
    for (char16_t& c : text) c = upper(c);
    return text;
}

bool isCoordLetter(char16_t c) { return kCoordLetters.find(upper(c)) != Text::npos; }
bool isKept(char16_t c) { return isDigit(c) || c == u'.' || c == u' ' || isCoordLetter(c); }

Text trimmedBlanks(const Text& text) {
    const auto first = text.find_first_not_of(u" \t\r\n");
    if (first == Text::npos) return {};
    return text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1);
}

// Compares upper-cased slices in one pass, so inserted text is not searched again. `from` must not
// be empty, or the position would never advance.
void replaceAllNoCase(Text& text, const Text& from, const Text& to) {
    const Text key = upperText(from);
    Text out;
    for (std::size_t i = 0; i < text.size();) {
        if (upperText(text.substr(i, key.size())) == key) {
            out += to;
            i += key.size();
        } else {
            out += text[i++];
        }
    }
    text = out;
}

// Line breaks and tabs become blanks first, so a comma, one line feed and a Cyrillic Е are joined
// like a comma and a blank. Runs of blanks then shrink to one, which the group count in spacedForm
// relies on.
Text normalised(Text text) {
    for (char16_t& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    replaceAllNoCase(text, u"N 0", u"N-0");
    replaceAllNoCase(text, u", Е", u"E");   // the Cyrillic Е after a comma
    replaceAllNoCase(text, u",E", u"E");
    Text out;
    for (char16_t c : text)
        if (c != u' ' || out.empty() || out.back() != u' ') out += c;
    return out;
}

// First position of two digits, one character and two digits again ("55 45", "5545"); 0 when none.
std::size_t startPosition(const Text& text) {
    for (std::size_t p = 0; p + 4 < text.size(); ++p)
        if (isDigit(text[p]) && isDigit(text[p + 1]) && isDigit(text[p + 3]) && isDigit(text[p + 4])) return p;
    return 0;
}

// Looks at 33 characters from the first numbers: "55 45 30 037 37 00" has 5 blanks and 13 digits
// and passes, while "N554530E0373700" has no blanks and does not.
bool isSpacedForm(const Text& text, std::size_t start) {
    int blanks = 0, digits = 0;
    for (char16_t c : text.substr(start, 33)) {
        blanks += c == u' ';
        digits += isDigit(c);
    }
    return blanks >= 5 && digits >= 12;
}

// Blanks stay, and no mask contains one, so a blank ends a possible match and keeps neighbouring
// pairs apart.
Text compactForm(const Text& text) {
    Text out;
    for (char16_t c : text)
        if (isKept(c)) out += c;
    return out;
}

// "55 45 30 037 37 00 -55 46 00 -037 38 00" becomes "N554530E0373700 S554600W0373800": numbers
// in triples, each triple signed (+ when no sign is given), the signs turned into hemisphere
// letters alternately for latitude and longitude, and each latitude joined to its longitude.
Text spacedForm(const Text& text, std::size_t start) {
    Text packed;
    // `g` numbers the current group from 1: g % 3 is 1 for degrees, 2 for minutes and 0 for
    // seconds. Only the blank after the seconds is kept, so "55 45 30 -037 37 00" packs to
    // "+554530 -0373700".
    int g = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u' ') {
            if (g % 3 == 0) packed += u' ';
            ++g;
            continue;
        }
        if (!isDigit(c) && !isCoordLetter(c) && c != u'.' && !isSign(c)) continue;
        if (g % 3 == 1 && !isSign(c) && (i == start || text[i - 1] == u' ')) packed += u'+';
        packed += c;
    }
    Text lettered = u" ";
    // Signs are counted over the whole text, so latitude and longitude alternate properly only
    // while each triple carries exactly one sign.
    int signs = 0;
    for (char16_t c : packed) {
        if (isSign(c)) {
            const bool latitude = signs++ % 2 == 0;
            c = latitude ? (c == u'+' ? u'N' : u'S') : (c == u'+' ? u'E' : u'W');
        }
        lettered += c;
    }
    std::vector<Text> pieces;
    for (std::size_t pos = 0; pos < lettered.size();) {
        const auto end = std::min(lettered.find(u' ', pos), lettered.size());
        if (end > pos) pieces.push_back(lettered.substr(pos, end - pos));
        pos = end + 1;
    }
    Text pairs;
    // An odd last piece stays alone and matches no mask, as each mask needs both halves.
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        if (!pairs.empty()) pairs += u' ';
        pairs += pieces[i];
        if (i + 1 < pieces.size()) pairs += pieces[i + 1];
    }
    return pairs;
}

// Tests only the mask's length, so a longer candidate may have any tail. The letter sets hold
// capitals, so lower-case input must be raised first.
bool matchesMask(const Text& mask, const Text& candidate) {
    if (candidate.size() < mask.size()) return false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char16_t m = mask[i], c = candidate[i];
        const bool ok = m == u'.'   ? c == u'.'
                        : m == u'0' ? isDigit(c)
                        : m == u'N' ? kLatitudeLetters.find(c) != Text::npos
                        : m == u'E' ? kLongitudeLetters.find(c) != Text::npos
                                    : false;
        if (!ok) return false;
    }
    return true;
}

// One piece of a cut text, positions counted from 1: the characters from..to, `zeros` zeros, or
// the tenth of a minute at `tenthAt` as two digits of seconds.
struct Piece {
    int from = 0, to = 0, zeros = 0, tenthAt = 0;
};
constexpr Piece span(int from, int to) { return {from, to, 0, 0}; }
constexpr Piece zeros(int count) { return {0, 0, count, 0}; }
constexpr Piece tenth(int at) { return {0, 0, 0, at}; }
struct Cut {
    // Pieces are joined in array order, which is how a trailing hemisphere letter comes to the
    // front.
    Piece latitude[4], longitude[4];   // unused pieces stay empty
};

// Latitude "letter DDMMSSss", longitude "letter (D)DDMMSSss" from each mask's matched text.
constexpr Cut kCuts[14] = {
    {{span(1, 5), zeros(4)}, {span(6, 11), zeros(4)}},
    {{span(5, 5), span(1, 4), zeros(4)}, {span(11, 11), span(6, 10), zeros(4)}},
    {{span(1, 7), zeros(2)}, {span(8, 15), zeros(2)}},
    {{span(7, 7), span(1, 6), zeros(2)}, {span(15, 15), span(8, 14), zeros(2)}},
    {{span(1, 5), tenth(7), zeros(2)}, {span(8, 13), tenth(15), zeros(2)}},
    {{span(7, 7), span(1, 4), tenth(6), zeros(2)}, {span(15, 15), span(8, 12), tenth(14), zeros(2)}},
    {{span(1, 7), span(9, 9), zeros(1)}, {span(10, 17), span(19, 19), zeros(1)}},
    {{span(9, 9), span(1, 6), span(8, 8), zeros(1)}, {span(19, 19), span(10, 16), span(18, 18), zeros(1)}},
    {{span(1, 7), span(9, 10)}, {span(11, 18), span(20, 21)}},
    {{span(10, 10), span(1, 6), span(8, 9)}, {span(21, 21), span(11, 17), span(19, 20)}},
    {{span(1, 7), span(9, 10)}, {span(11, 17), span(19, 20)}},
    {{span(1, 7), span(9, 9), zeros(1)}, {span(10, 16), span(18, 19)}},
    {{span(1, 7), span(9, 10)}, {span(11, 17), span(19, 19), zeros(1)}},
    {{span(1, 7), span(9, 9), zeros(1)}, {span(10, 16), span(18, 18), zeros(1)}},
};

// For "N5545.5E03737.3" the latitude pieces give "N5545", then the tenth 5 times 6 as "30", then
// two zeros: "N55453000". A piece that reaches beyond the matched text is skipped.
Text cutText(const Text& matched, const Piece (&pieces)[4]) {
    Text out;
    for (const Piece& p : pieces) {
        if (p.from > 0 && std::size_t(p.to) <= matched.size()) out += matched.substr(p.from - 1, p.to - p.from + 1);
        out.append(std::size_t(p.zeros), u'0');
        if (p.tenthAt > 0 && std::size_t(p.tenthAt) <= matched.size()) {
            const int seconds = (matched[p.tenthAt - 1] - u'0') * 6;
            out += char16_t(u'0' + seconds / 10);
            out += char16_t(u'0' + seconds % 10);
        }
    }
    return out;
}

std::optional<double> coordFromText(const Text& text) {
    std::string kept;
    bool negative = false;
    for (char16_t c : text) {
        if (isDigit(c) || c == u'.') kept += char(c);
        if (c == u'-' || kNegativeLetters.find(c) != Text::npos) negative = true;
    }
    // The limit of 18 digits keeps std::stoll within a 64-bit integer.
    if (kept.size() <= 7 || kept.size() > 18 || kept.find('.') != std::string::npos) return std::nullopt;
    const long long a = std::stoll(kept);
    // Splitting from the right lets two- and three-digit degrees share one formula: 55453025 gives
    // 55, 45 and 3025 / 100 = 30.25 seconds, about 55.7584 degrees.
    const double degrees = double(a / 1000000) + double(a % 1000000 / 10000) / 60 + double(a % 10000) / 100 / 3600;
    const double radians = degrees * std::numbers::pi / 180;
    return negative ? -radians : radians;
}

bool cutCoordPair(const Text& matched, int maskIndex, T3dArray& list) {
    // The index picks the cut, so kCuts must keep the order and length of CoordMasks. The list is
    // touched only once both halves have converted.
    if (maskIndex < 0 || maskIndex >= int(CoordMasks.size())) return false;
    const Cut& cut = kCuts[maskIndex];
    const auto latitude = coordFromText(cutText(matched, cut.latitude));
    const auto longitude = coordFromText(cutText(matched, cut.longitude));
    if (!latitude || !longitude) return false;
    T3dPoint point;
    point.kind = kValidPointKind;
    point.x = *latitude;
    point.y = *longitude;
    list.push_back(point);
    return true;
}

} // namespace

T3dArray ParseCoordList(const std::string& source) {
    T3dArray list;
    const Text text = normalised(trimmedBlanks(win::utf8ToUtf16(source)));
    if (text.size() <= 7) return list;
    const std::size_t start = startPosition(text);
    const Text working = upperText(trimmedBlanks(isSpacedForm(text, start) ? spacedForm(text, start) : compactForm(text)));
    for (std::size_t pos = 0; pos + 1 < working.size(); ++pos) {
        // The first matching mask wins, so a mask that begins another must come after it:
        // N000000.00E000000.0 placed before N000000.00E000000.00 would drop the last digit.
        for (std::size_t index = 0; index < CoordMasks.size(); ++index) {
            const Text mask = win::utf8ToUtf16(CoordMasks[index]);
            if (pos + mask.size() > working.size()) continue;
            const Text candidate = working.substr(pos, mask.size());
            if (matchesMask(mask, candidate) && cutCoordPair(candidate, int(index), list)) {
                // Moves to the last character of the match; the loop's own step then passes it, so
                // no character serves two points.
                pos += mask.size() - 1;
                break;
            }
        }
    }
    return list;
}

std::string MatchCoordMask(const std::string& mask, const std::string& candidate) {
    return matchesMask(win::utf8ToUtf16(mask), win::utf8ToUtf16(candidate)) ? candidate : std::string();
}

bool CutCoordPair(const std::string& matched, int maskIndex, T3dArray& list) {
    return cutCoordPair(win::utf8ToUtf16(matched), maskIndex, list);
}

std::optional<double> CoordFromText(const std::string& text) { return coordFromText(win::utf8ToUtf16(text)); }
