// Look-ups in loaded code lists and in numbered code strings.
#include "ArincUtils.h"
#include "uQveUtils.h"

#include <gtest/gtest.h>

namespace {

using dbcore::Variant;

// The ids are out of numeric order (12, 14, 13), so a look-up has to compare numbers and cannot
// work from the position. The last entry has an empty code, which makes an empty text a findable
// key for DomainId.
const TZevuDomain kUnits = {
    {12, 0, "FT", "Feet"}, {14, 0, "FL", "Flight level"}, {13, 0, "M", "Metres"}, {15, 0, "", "Unnamed"}};
// EN and ENG share their beginning, so a filter that compared only the first letters would let ENG
// through together with EN.
const TZevuDomain kLanguages = {
    {1, 0, "EN", "English"}, {2, 0, "FR", "French"}, {3, 0, "RU", "Russian"}, {4, 0, "UK", "Ukrainian"},
    {5, 0, "ENG", "Old English"}};

// An absent, zero, unknown or non-integer id gives the empty code. "12.5" does not fall back to
// 12, while blanks around " 13 " are dropped.
TEST(CodeLists, DomainCodeNeedsANonZeroIntegerId) {
    struct Case { const char* name; Variant id; const char* code; };
    const Case cases[] = {
        {"null", Variant(), ""},      {"zero", 0, ""},          {"zero text", "0", ""},
        {"numeric text", "12", "FT"}, {"padded text", " 13 ", "M"}, {"number", 14, "FL"},
        {"absent id", 99, ""},        {"not a number", "FT", ""}, {"fraction", "12.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DomainCode(c.id, kUnits), c.code);
        // The two functions are run over the same cases, so a change to one has to be made in the
        // other as well.
        EXPECT_EQ(ArincDomainCode(c.id, kUnits), c.code);
    }
}

TEST(CodeLists, DomainNameFindsTheEntryByNumber) {
    EXPECT_EQ(DomainName("12", kUnits), "Feet");
    EXPECT_EQ(DomainName(13, kUnits), "Metres");
    EXPECT_EQ(DomainName(Variant(), kUnits), "");
    // The key must be a number: "M" is the code of entry 13, yet it finds no name.
    EXPECT_EQ(DomainName("M", kUnits), "");
    EXPECT_EQ(DomainName(99, kUnits), "");
    EXPECT_EQ(DomainName(12, TZevuDomain{}), "");
}

TEST(CodeLists, DomainIdComparesTheTrimmedCodeExactly) {
    EXPECT_EQ(DomainId(" FT ", kUnits), 12);
    EXPECT_EQ(DomainId("ft", kUnits), -1);
    EXPECT_EQ(DomainId("KM", kUnits), -1);
    EXPECT_EQ(DomainId("", kUnits), 15);   // an empty code finds the entry whose code is empty
    EXPECT_EQ(DomainId("FT", TZevuDomain{}), -1);
}

TEST(CodeLists, NumberedCodeStringsGiveTheTwoDigitsBeforeTheCode) {
    // The look-up takes two steps: id 13 gives the code M, and M is then sought in the numbered
    // string, where it has the number 2. The default -7 cannot be mistaken for a two-digit number
    // from the string.
    EXPECT_EQ(CodeListIndex(13, kUnits, kVerticalUnits, -7), 2);
    EXPECT_EQ(CodeListIndex(14, kUnits, kVerticalUnits, -7), 3);
    EXPECT_EQ(CodeListIndex(99, kUnits, kVerticalUnits, -7), -7);
    EXPECT_EQ(CodeListIndex(Variant(), kUnits, kVerticalUnits, -7), -7);
    EXPECT_EQ(CodeListIndex(12, kUnits, "xx:FT ", -7), -7);   // no number before the code
    EXPECT_EQ(numberedCode(kFrequencyUnits, "HZ"), 0);        // not the HZ of KHZ
    EXPECT_EQ(numberedCode(kFrequencyUnits, "KHZ"), 1);
    EXPECT_EQ(numberedCode(":FT ", "FT"), std::nullopt);      // nothing stands before the key
    EXPECT_EQ(numberedCode(kAerodromeUse, "MILEXT"), 4);
}

TEST(CodeLists, PathTerminatorsAndLegFieldGroups) {
    EXPECT_EQ(PathTerminatorCode("AF"), 1);
    EXPECT_EQ(PathTerminatorCode("TF"), 18);
    EXPECT_EQ(PathTerminatorCode("VR"), 23);
    // Zero means an unknown terminator, so the numbers of real ones have to start above it.
    EXPECT_EQ(PathTerminatorCode("XX"), 0);
    EXPECT_EQ(PathTerminatorCode(""), 0);
    EXPECT_EQ(LegFieldGroup("uom_dist_ver_lower"), 2);
    EXPECT_EQ(LegFieldGroup("code_dist_ver_upper"), 1);
    EXPECT_EQ(LegFieldGroup("code_role_fix"), 5);
    // Zero is a real group here; a column outside the lists gives -1. Callers therefore have to
    // test for -1 and not for zero.
    EXPECT_EQ(LegFieldGroup("code_speed_ref"), 0);
    EXPECT_EQ(LegFieldGroup("code_rep_atc"), 0);
    EXPECT_EQ(LegFieldGroup("code_turn"), 4);   // the beginning of a listed column finds it
    EXPECT_EQ(LegFieldGroup("txt_name"), -1);
}

TEST(CodeLists, ComboListsKeepTheFilteredCodesInListOrder) {
    // Both lists start with an old entry to show that a call replaces their contents and does not
    // append to them.
    std::vector<std::string> names{"stale"}, ids{"stale"};
    DomainEntriesToStrings(kLanguages, ":RU :EN :UK ", false, names, ids);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "Russian", "Ukrainian"}));   // not ENG
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "4"}));
    // An empty filter keeps the whole list, and true puts the codes, not the names, into the first
    // output.
    DomainEntriesToStrings(kLanguages, "", true, names, ids);
    EXPECT_EQ(names, (std::vector<std::string>{"EN", "FR", "RU", "UK", "ENG"}));
    EXPECT_EQ(ids.size(), 5u);
}

} // namespace
