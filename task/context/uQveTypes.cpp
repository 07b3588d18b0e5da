/*
 * Parses GUID text in two steps: hexadecimal pairs into sixteen bytes in written order, then those
 * bytes into the record's numeric groups.
 */
#include "uQveTypes.h"

#include "FieldText.h"


namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

TGUID GuidFromText(const std::string& text) {
    std::string t = dbcore::trimmed(text);
    if (!t.empty() && t.front() == '{') {
        // A lone "{" also returns here, so size() - 2 below cannot wrap.
        if (t.back() != '}') return {};
        t = t.substr(1, t.size() - 2);
    }
    // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx: 36 characters, dashes at 8, 13, 18 and 23.
    if (t.size() != 36) return {};
    std::uint8_t bytes[16] = {};
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            if (t[at] != '-') return {};
            ++at;
        }
        // The length check keeps at + 1 in range: 32 digits and 4 dashes use exactly 36
        // characters.
        const int high = hexDigit(t[at]), low = hexDigit(t[at + 1]);
        if (high < 0 || low < 0) return {};
        bytes[i] = std::uint8_t(high * 16 + low);
        at += 2;
    }
    // The first three groups are numbers, stored little-endian; the last eight bytes as written.
    TGUID guid;
    // Widening before the shift keeps a first byte of 0x80 or more out of int's sign bit;
    // "00112233" gives 0x00112233.
    guid.D1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
    guid.D2 = std::uint16_t(bytes[4] << 8 | bytes[5]);
    guid.D3 = std::uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.D4[i] = bytes[8 + i];
    return guid;
}
