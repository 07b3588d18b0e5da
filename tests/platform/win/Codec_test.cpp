/*
 * Checks the small helpers that text, numbers and library names pass through on their way between
 * Windows conventions and this platform. Code page 1251 is compared byte by byte with iconv, in
 * both directions. The other cases use short literals whose results can be worked out by hand. The
 * tests are independent of each other except for the process-wide locale, which the number test
 * changes and puts back.
 */
#include "Codec.h"
#include "Library.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <clocale>
#include <cstring>

namespace {

// The C library's own converter is the independent source for every byte of code page 1251.
std::string iconvToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    // The marker is no valid conversion result, so without iconv the comparisons fail instead of
    // passing unnoticed.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
    // A UTF-8 character takes at most four bytes, so the output cannot run out of room.
    std::string in = bytes, out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return "<unmapped>";
    // iconv counts the free space down, so the difference is the length written.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Codec, EveryCp1251ByteAgreesWithTheCLibrary) {
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const std::string expected = iconvToUtf8(byte);
        if (expected == "<unmapped>") {   // 0x98 has no character
            EXPECT_EQ(win::cp1251ToUtf8(byte), "?");
            // The way back is skipped, since a question mark no longer tells which byte it came
            // from.
            continue;
        }
        EXPECT_EQ(win::cp1251ToUtf8(byte), expected);
        EXPECT_EQ(win::utf8ToCp1251(expected), byte);
    }
}

TEST(Codec, CyrillicRoundTripsAndForeignCharactersBecomeQuestionMarks) {
    const std::string name = "Шереметьево Ёё №";
    EXPECT_EQ(win::cp1251ToUtf8(win::utf8ToCp1251(name)), name);
    // One question mark for each character, not for each of the six UTF-8 bytes.
    EXPECT_EQ(win::utf8ToCp1251("日本"), "??");
    EXPECT_EQ(win::utf16ToUtf8(win::utf8ToUtf16(name)), name);
}

TEST(Codec, FixedArraysAreCutAndZeroed) {
    char field[6];
    std::memset(field, 'x', sizeof field);
    // Six letters need six bytes in this code page, but the last place is kept for the terminating
    // zero, so only five fit.
    win::copyToCp1251(field, sizeof field, "Москва");
    EXPECT_EQ(std::string(field, 5), win::utf8ToCp1251("Москв"));
    EXPECT_EQ(field[5], '\0');
    EXPECT_EQ(win::fromCp1251(field, sizeof field), "Москв");
    EXPECT_EQ(win::fromCp1251(nullptr), "");
}

TEST(Codec, CharacterCountsAreNotByteCounts) {
    // Four characters in eight bytes, as each Cyrillic letter takes two.
    EXPECT_EQ(win::utf8Length("Ёлка"), 4u);
    EXPECT_EQ(win::utf8Left("Ёлка", 2), "Ёл");
    EXPECT_EQ(win::utf8Left("ab", 5), "ab");
}

TEST(Number, PointWhateverTheLocale) {
    std::setlocale(LC_ALL, "ru_RU.UTF-8");   // where it exists, its separator is the comma
    EXPECT_EQ(win::formatFixed(6.8, 1), "6.8");
    EXPECT_EQ(win::formatFixed(68 / 10.0, 1), "6.8");
    // Rounding gives minus zero, whose sign must not be printed.
    EXPECT_EQ(win::formatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(win::parseDouble(" 12.5 "), 12.5);
    EXPECT_EQ(win::parseDouble("12,5"), std::nullopt);
    EXPECT_EQ(win::parseDouble(""), std::nullopt);
    // Both hexadecimal prefixes are read: $1F is 16 + 15 = 31.
    EXPECT_EQ(win::parseInteger("$1F"), 31);
    EXPECT_EQ(win::parseInteger("-0x10"), -16);
    EXPECT_EQ(win::parseInteger("12a"), std::nullopt);
    std::setlocale(LC_ALL, "C");
}

TEST(Library, DllNamesMapToSharedObjectsInTheSameFolder) {
    EXPECT_EQ(win::libraryFileName("/opt/host/gevhost.dll"), "/opt/host/libgevhost.so");
    // The extension matches in any case, and the prefix goes before the file name, after the last
    // slash.
    EXPECT_EQ(win::libraryFileName("/opt/hostgevhost.DLL"), "/opt/libhostgevhost.so");
    EXPECT_EQ(win::LoadLibrary("gevhost.dll"), nullptr);   // no folder: never a search path
    EXPECT_EQ(win::LoadLibrary("/nonexistent/gevhost.dll"), nullptr);
    EXPECT_NE(win::LastLibraryError(), "");
}

} // namespace
