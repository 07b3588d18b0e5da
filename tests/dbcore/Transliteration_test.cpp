// Latin and Cyrillic names letter for letter.
#include "ArincUtils.h"
#include "uQveUtils.h"

#include <gtest/gtest.h>

namespace {

// Mode 1 goes from Cyrillic to Latin, mode 0 back, and other modes return the text unchanged.
// Characters without a partner, such as я, є or a hyphen, are kept. One capital may become two, as
// Ш gives SH. The way back works letter by letter, so "ch" becomes "цх" and not "ч".
TEST(Transliteration, BothDirections) {
    struct Case { const char* in; int mode; const char* out; };
    const Case cases[] = {
        {"Шереметьево", 1, "SHeremetxewo"}, {"Чкаловский", 1, "CHkalowskij"}, {"щ", 1, "q"},
        {"ё", 1, "yo"},                     {"Щ", 1, "Q"},                     {"Ё", 1, "YO"},
        {"Київ", 1, "Kiyiw"},               {"объект", 1, "ob'ekt"},          {"Ту-154 М", 1, "Tu-154 M"},
        {"яЮЯю", 1, "яЮЯю"},               {"єґ", 1, "єґ"},                   {"Moskva", 0, "Москжа"},
        {"ch", 0, "цх"},                    {"Q-7", 0, "Щ-7"},                 {"", 0, ""},
        {"", 1, ""},                        {"Шереметьево", 2, "Шереметьево"}, {"Moskva", -1, "Moskva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(Transliterate(c.in, c.mode), c.out);
        EXPECT_EQ(ArincTransliterate(c.in, c.mode), c.out);
    }
}

// These 26 pairs in both cases are one letter to one letter, so they survive both directions.
// Letters written with two, such as Ш or Ё, do not and are left out.
TEST(Transliteration, EveryLetterOfTheTableMapsBack) {
    const std::string latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string cyrillic = "АБЦДЕФГХИЙКЛМНОПЩРСТУЖВЬЫЗабцдефгхийклмнопщрстужвьыз";
    EXPECT_EQ(Transliterate(latin, 0), cyrillic);
    EXPECT_EQ(Transliterate(cyrillic, 1), latin);
}

} // namespace
