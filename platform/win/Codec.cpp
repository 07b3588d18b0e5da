/*
 * Converts texts between UTF-8, UTF-16 and code page 1251, with Qt decoding the Unicode side and a
 * table plus one arithmetic range covering the code page. Both directions derive from the same
 * table, so a byte that has a character comes back as the same byte after a round trip. The
 * fixed-array functions build on the string conversions and add the length and terminator rules.
 */
#include "Codec.h"

#include <QList>
#include <QString>

#include <array>
#include <cstring>
#include <unordered_map>

namespace win {

namespace {

// Code page 1251, bytes 0x80 to 0xBF (0x98 is unassigned); 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457};

// Bytes from 0xC0 up follow the alphabet without gaps, so 0xC1 gives 0x0410 + 1 = U+0411. The
// unassigned byte is held as zero in the table and reads as '?'.
char16_t toUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
    const char16_t c = kHighHalf[byte - 0x80];
    return c ? c : u'?';
}

const std::unordered_map<char16_t, unsigned char>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> t;
        for (int b = 0x80; b < 0x100; ++b) {
            const char16_t c = (b >= 0xC0) ? char16_t(0x0410 + (b - 0xC0)) : kHighHalf[b - 0x80];
            // The unassigned byte is skipped, otherwise U+0000 would get an entry of its own.
            if (c) t[c] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

char toCp1251(char32_t c) {
    const auto byte = cp1251Byte(c);
    return byte ? static_cast<char>(*byte) : '?';
}

} // namespace

std::optional<unsigned char> cp1251Byte(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    // Must come before the narrowing cast below: U+10410 would be cut to U+0410 and wrongly found
    // as byte 0xC0.
    if (codePoint > 0xFFFF) return std::nullopt;
    const auto& t = reverseTable();
    const auto it = t.find(static_cast<char16_t>(codePoint));
    if (it == t.end()) return std::nullopt;
    return it->second;
}

std::string utf8ToCp1251(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Going through whole code points makes a character outside the 16-bit range one '?' instead
    // of one for each surrogate.
    for (const char32_t c : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4())
        out += toCp1251(c);
    return out;
}

std::string cp1251ToUtf8(const std::string& cp1251) {
    std::u16string wide;
    wide.reserve(cp1251.size());
    for (const char c : cp1251) wide += toUnicode(static_cast<unsigned char>(c));
    return utf16ToUtf8(wide);
}

std::u16string utf8ToUtf16(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

std::string utf16ToUtf8(const std::u16string& utf16) { return QString::fromStdU16String(utf16).toStdString(); }

void copyToCp1251(char* dest, std::size_t size, const std::string& utf8) {
    if (!dest || size == 0) return;
    const std::string bytes = utf8ToCp1251(utf8);
    // One byte is kept for the terminator. As each character is one byte here, the cut cannot
    // split one: size 4 and five letters give three letters and a zero.
    const std::size_t n = std::min(bytes.size(), size - 1);
    std::memcpy(dest, bytes.data(), n);
    std::memset(dest + n, 0, size - n);
}

std::string fromCp1251(const char* src, std::size_t size) {
    if (!src) return {};
    // An array filled to its last byte has no terminator, so the size bound ends the text there.
    std::size_t n = 0;
    while (n < size && src[n] != '\0') ++n;
    return cp1251ToUtf8(std::string(src, n));
}

std::string fromCp1251(const char* src) { return src ? cp1251ToUtf8(src) : std::string(); }

// Counts code points by skipping continuation bytes, which have the bits 10xxxxxx; the pair D0 90
// counts once, for D0.
std::size_t utf8Length(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string utf8Left(const std::string& utf8, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // The cut falls on the first byte of the character after the last one kept, so no
            // sequence is split. With count 1 and two two-byte letters, this happens at i = 2 and
            // returns the first two bytes.
            if (chars == count) return utf8.substr(0, i);
            ++chars;
        }
    }
    return utf8;
}

} // namespace win
