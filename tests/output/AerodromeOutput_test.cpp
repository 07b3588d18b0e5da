// Aerodromes on a fresh chart: the point object and its label, what a second output compares and
// rewrites, the codes by label code and the names by name order.
#include "MapFixture.h"

#include <functional>

using namespace maptest;

namespace {

// The default latitude lies a hair under 55°50': its minutes come to 49'59.9988", so the text
// с55°50'00" expected below holds only if the seconds are rounded with a carry into the minutes.
// Tests that need several aerodromes pass their own id and latitude.
TAdHpRec zorevsk(int id, double latDeg = 55.833333, double lonDeg = 38) {
    TAdHpRec a;
    a.id = id;
    a.kind = 1;
    a.reference.kind = kValidPointKind;
    a.reference.x = latDeg * kRad;
    a.reference.y = lonDeg * kRad;
    a.reference.h = 150;
    PutText(a, a.codeId, 8, "UXAA");
    PutText(a, a.icao, 8, "UXAB");   // another text than the own code, to tell them apart
    PutText(a, a.iata, 4, "ZRV");
    a.workHours = 3;
    PutText(a, a.name, 48, "Зоревск");
    PutText(a, a.nameAlt, 48, "Zorevsk");
    PutText(a, a.runways, 64, "09/27;");
    // In hertz; the map carries it in megahertz, 118100000 as "118.1".
    a.towerFrequency = 118100000;
    a.towerLanguage = 2;
    PutText(a, a.towerCallSign, 55, "Зоревск-Вышка");
    a.hasTower = 1;
    PutText(a, a.tacanLatin, 4, "ZRB");
    PutText(a, a.tacanChannel, 4, "45X");
    return a;
}

// Changes of one field write at most its width less one character: a full-width write would put
// its zero byte on the next field.
class AerodromeOutputTest : public MapSiteTest {
protected:
    void SetUp() override { aerodromes.AttachMap(map, map, nullptr); }
    void TearDown() override { aerodromes.Release(); }
    // Writes an attribute on the map by hand, as an operator or another run would.
    void setOnMap(long key, int code, const std::string& value) {
        // The attribute is changed on an object in memory and reaches the map with the commit.
        // Without that the next output would still find the old value and the test would prove
        // nothing.
        const TMapObject object = load(key);
        aerodromes.SetSemText(object.get(), code, value);
        mapCommitObject(object.get());
    }
    // GoogleTest builds a new fixture per test, so NewStatus, LabelCode and NameOrder set in one
    // test do not carry over to the next. Within a test they stay until set again.
    TADHPObject aerodromes;
};

TEST_F(AerodromeOutputTest, FirstOutputByNewStatus) {
    struct Case { std::uint8_t newStatus; const char* status; };
    const Case cases[] = {{0, "2"}, {1, "0"}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        aerodromes.NewStatus = c.newStatus;
        ++id;
        // The divisor is a double on purpose: ids 1 and 2 give 55.1 and 55.2, where an integer
        // division would put both aerodromes at 55.
        const TAdHpRec a = zorevsk(id, 55 + id / 10.0);
        const int point = aerodromes.OutputAerodrome(a);
        EXPECT_EQ(aerodromes.OutputState, osCreated);
        const int label = aerodromes.OutputAerodromeLabel(a);
        EXPECT_EQ(aerodromes.OutputState, osCreated);
        ASSERT_GT(point, 0);
        ASSERT_GT(label, 0);
        EXPECT_EQ(sem(point, StatusSemantic), c.status);
        EXPECT_EQ(sem(label, StatusSemantic), "");
        // The label lies along two points that differ by 5000 on the plane's Y axis, so its length
        // is fixed by the output and not taken from the record.
        EXPECT_NEAR(planeY(label, 2) - planeY(label, 1), 5000, 1e-6);
        EXPECT_EQ(sem(label, DbIdSemantic), std::to_string(id));
    }
    EXPECT_EQ(keysOf(ocAerodrome).size(), 2u);
    EXPECT_EQ(keysOf(ocAerodromeLabel).size(), 2u);
}

TEST_F(AerodromeOutputTest, AttributesOfThePointObject) {
    TAdHpRec a = zorevsk(7);
    const int point = aerodromes.OutputAerodrome(a);
    struct Attribute { int code; const char* value; };
    // Where the record and the map differ in form, the row shows the conversion: kind 1 is written
    // as type "0", and 118100000 Hz as "118.1". The variation is empty because zorevsk() leaves
    // magVarPresent at zero.
    const Attribute attributes[] = {
        {DbIdSemantic, "7"}, {smAerodromeType, "0"}, {smName, "Зоревск"}, {smNameAlt, "Zorevsk"},
        {smLocationIndicator, "UXAB"}, {smIdent, "UXAA"}, {smIdentAlt, "ZRV"}, {smMagVar, ""},
        {smLatitudeText, "с55°50'00\""}, {smLongitudeText, "в038°00'00\""}, {smElevation, "150"}, {smWorkHours, "3"},
        {smRunwayMagBearing, "09/27;"}, {smCallSign, "Зоревск-Вышка"}, {smFrequency, "118.1"}, {smCallSign2, "ZRB"},
        {smChannel, "45X"},
    };
    for (const auto& attribute : attributes) {
        SCOPED_TRACE(attribute.code);
        EXPECT_EQ(sem(point, attribute.code), attribute.value);
    }

    // The variation only where the record says it is given; a TACAN ident only where there is one.
    a = zorevsk(8, 55.9);
    a.magVar = 11.5;
    a.magVarPresent = 1;
    // The channel stays "45X" in the record, yet neither attribute is expected: the ident alone
    // decides whether the pair is written.
    PutText(a, a.tacanLatin, 3, "");
    const int second = aerodromes.OutputAerodrome(a);
    EXPECT_EQ(sem(second, smMagVar), "11.5°");
    // Counted rather than read, so that an attribute written with an empty text fails as well.
    EXPECT_EQ(semCount(second, smCallSign2), 0);
    EXPECT_EQ(semCount(second, smChannel), 0);

    TAdHpRec back;
    // The way back has to undo the conversions of the way out, such as "118.1" to 118100000, since
    // a second output compares the database record with what it reads from the map.
    aerodromes.ReadFromMap(load(point).get(), back);
    EXPECT_TRUE(aerodromes.IsSameAs(zorevsk(7), back));
    EXPECT_EQ(RecordText(back.towerCallSign), "Зоревск-Вышка");
    EXPECT_EQ(back.towerFrequency, 118100000u);
    EXPECT_EQ(back.hasTower, 1);
}

TEST_F(AerodromeOutputTest, ASecondOutputRewritesTheCoordinateTextsAlone) {
    const TAdHpRec a = zorevsk(1);
    const int point = aerodromes.OutputAerodrome(a);
    const int label = aerodromes.OutputAerodromeLabel(a);
    // Taken before the second output, to show at the end that rewriting the label's attributes
    // does not move it.
    const double labelX = planeX(label, 1);
    setOnMap(point, smLatitudeText, "x");
    setOnMap(point, smAerodromeType, "7");   // not compared, not rewritten
    setOnMap(label, smName, "Старое");

    // An unchanged state does not mean an untouched object: the spoilt latitude text is repaired
    // without counting as a change, and the status stays "2" instead of turning to "3".
    EXPECT_EQ(aerodromes.OutputAerodrome(a), point);
    EXPECT_EQ(aerodromes.OutputState, osUnchanged);
    EXPECT_EQ(aerodromes.OutputAerodromeLabel(a), label);
    EXPECT_EQ(aerodromes.OutputState, osUnchanged);
    EXPECT_EQ(sem(point, smLatitudeText), "с55°50'00\"");
    EXPECT_EQ(sem(point, smAerodromeType), "7");
    EXPECT_EQ(sem(point, StatusSemantic), "2");
    EXPECT_EQ(sem(label, smName), "Зоревск");   // the label's attributes are written again
    EXPECT_EQ(planeX(label, 1), labelX);
    EXPECT_EQ(keysOf(ocAerodrome).size(), 1u);
    EXPECT_EQ(keysOf(ocAerodromeLabel).size(), 1u);
}

TEST_F(AerodromeOutputTest, WhatASecondOutputCompares) {
    struct Case {
        const char* name;
        // A std::function and not a plain function pointer, because the two cases that move the
        // point capture the fixture for its map.
        std::function<void(TAdHpRec&)> change;   // on the database record after the first output
        std::uint8_t state;
    };
    // The position tolerance lies between 5 m and 20 m. Differences in the IATA code, variation,
    // own code, elevation or letter case leave the object as it is, so such an edit in the
    // database does not reach an existing object by itself.
    const Case cases[] = {
        {"5 m away", [this](TAdHpRec& a) { a.reference = movedNorth(map, a.reference, 5); }, osUnchanged},
        {"20 m away", [this](TAdHpRec& a) { a.reference = movedNorth(map, a.reference, 20); }, osUpdated},
        {"another IATA code", [](TAdHpRec& a) { PutText(a, a.iata, 3, "XXX"); }, osUnchanged},
        {"another variation", [](TAdHpRec& a) { a.magVar = 12; a.magVarPresent = 1; }, osUnchanged},
        {"another own code", [](TAdHpRec& a) { PutText(a, a.codeId, 7, "UXZZ"); }, osUnchanged},
        {"another elevation", [](TAdHpRec& a) { a.reference.h = 300; }, osUnchanged},
        {"name in other case", [](TAdHpRec& a) { PutText(a, a.name, 47, "ЗОРЕВСК"); }, osUnchanged},
        {"another name", [](TAdHpRec& a) { PutText(a, a.name, 47, "Заречье"); }, osUpdated},
        {"another ICAO indicator", [](TAdHpRec& a) { PutText(a, a.icao, 7, "UXAC"); }, osUpdated},
        {"another runway list", [](TAdHpRec& a) { PutText(a, a.runways, 64, "09/27;18/36;"); }, osUpdated},
        {"another tower frequency", [](TAdHpRec& a) { a.towerFrequency = 118300000; }, osUpdated},
        {"other working hours", [](TAdHpRec& a) { a.workHours = 1; }, osUpdated},
        {"another TACAN channel", [](TAdHpRec& a) { PutText(a, a.tacanChannel, 4, "46X"); }, osUpdated},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        TAdHpRec a = zorevsk(id, 55 + id / 10.0);
        const int key = aerodromes.OutputAerodrome(a);
        c.change(a);
        // The same key has to come back even after a move or a new name: the object is found again
        // and rewritten in place, not drawn anew.
        EXPECT_EQ(aerodromes.OutputAerodrome(a), key);
        EXPECT_EQ(aerodromes.OutputState, c.state);
        EXPECT_EQ(sem(key, StatusSemantic), c.state == osUpdated ? "3" : "2");
        TAdHpRec back;
        aerodromes.ReadFromMap(load(key).get(), back);
        // After an update the map must read back as equal to the record, or the next run would
        // report the same change again. Unchanged cases pass through the second operand, since the
        // map may still hold the older value there.
        EXPECT_TRUE(aerodromes.IsSameAs(a, back) || c.state == osUnchanged);
    }
}

TEST_F(AerodromeOutputTest, AnEmptyTacanIdentLeavesTheEarlierOne) {
    TAdHpRec a = zorevsk(1);
    const int point = aerodromes.OutputAerodrome(a);
    PutText(a, a.tacanLatin, 3, "");
    PutText(a, a.tacanChannel, 4, "");
    PutText(a, a.name, 47, "Заречье");   // rewritten, so that the attributes are written again
    aerodromes.OutputAerodrome(a);
    EXPECT_EQ(aerodromes.OutputState, osUpdated);
    EXPECT_EQ(sem(point, smName), "Заречье");
    // With no ident in the record neither attribute is written, and the update does not delete
    // what is already there. Both old values therefore outlive the rewrite that changed the name.
    EXPECT_EQ(sem(point, smCallSign2), "ZRB");
    EXPECT_EQ(sem(point, smChannel), "45X");
}

TEST_F(AerodromeOutputTest, LabelCodes) {
    struct Case { std::uint8_t labelCode; const char* first; const char* second; const char* third; };
    // The code chooses what stands first on the label, and the displaced text takes the vacated
    // place. Code 1 swaps the ICAO indicator with the IATA code, code 2 swaps it with the own
    // code, and code 3 leaves the three empty.
    const Case cases[] = {
        {0, "UXAB", "UXAA", "ZRV"}, {1, "ZRV", "UXAA", "UXAB"}, {2, "UXAA", "UXAB", "ZRV"}, {3, "", "", ""}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.labelCode));
        aerodromes.LabelCode = c.labelCode;
        ++id;
        const TAdHpRec a = zorevsk(id, 55 + id / 10.0);
        const int point = aerodromes.OutputAerodrome(a);
        const int label = aerodromes.OutputAerodromeLabel(a);
        EXPECT_EQ(sem(label, smLocationIndicator), c.first);
        EXPECT_EQ(sem(label, smIdent), c.second);
        EXPECT_EQ(sem(label, smIdentAlt), c.third);
        EXPECT_EQ(sem(point, smLocationIndicator), "UXAB");   // the point keeps the ICAO indicator
        EXPECT_EQ(sem(point, smIdent), "UXAA");
        EXPECT_EQ(sem(point, smIdentAlt), "ZRV");
    }
}

TEST_F(AerodromeOutputTest, NamesByTheNameOrderReadBackAsWritten) {
    struct Case { std::uint8_t nameOrder; const char* first; const char* second; };
    const Case cases[] = {{0, "Зоревск", "Zorevsk"}, {1, "Zorevsk", "Зоревск"}, {2, "", ""}};
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.nameOrder));
        aerodromes.NameOrder = c.nameOrder;
        ++id;
        const TAdHpRec a = zorevsk(id, 55 + id / 10.0);
        const int point = aerodromes.OutputAerodrome(a);
        EXPECT_EQ(sem(point, smName), c.first);
        EXPECT_EQ(sem(point, smNameAlt), c.second);
        // The comparison has to allow for the order used in writing. With order 1 the map holds
        // "Zorevsk" as the first name, and a plain comparison with "Зоревск" would report an
        // update on each run; with order 2 the missing names must not count as a change either.
        EXPECT_EQ(aerodromes.OutputAerodrome(a), point);
        EXPECT_EQ(aerodromes.OutputState, osUnchanged);
    }
}

TEST_F(AerodromeOutputTest, TheStatusCleanUpVisitsAerodromeObjectsOnly) {
    const TAdHpRec kept = zorevsk(1), gone = zorevsk(2, 56);
    for (const TAdHpRec& a : {kept, gone}) {
        aerodromes.OutputAerodrome(a);
        aerodromes.OutputAerodromeLabel(a);
    }
    // Made with the same number 2 as the aerodrome purged below, so a purge going by the number
    // alone would take the navaid too.
    const int navaid = points.OutputPoint(navPoint(2, ptVor, 55.5, 37.5), 0);
    EXPECT_EQ(aerodromes.AcceptChanges(), 2);   // the two point objects; labels carry no status
    EXPECT_EQ(sem(keysOf(ocAerodrome)[0], StatusSemantic), "0");
    EXPECT_EQ(sem(navaid, StatusSemantic), "2");
    // The list names the ids to keep; aerodrome 1 is on it and keeps both its objects.
    EXPECT_EQ(aerodromes.PurgeMissing({1}, true), 2);   // the point and the label of aerodrome 2
    EXPECT_EQ(keysOf(ocAerodrome).size(), 1u);
    EXPECT_EQ(keysOf(ocAerodromeLabel).size(), 1u);
    EXPECT_EQ(keysOf(ocPoint).size(), 1u);
}

TEST_F(AerodromeOutputTest, ADetachedOutputDrawsNothing) {
    TADHPObject detached;
    // Without AttachMap the calls return 0, which is no object key: the other tests require keys
    // above 0. The fixture's own map is checked as well, to show that nothing landed there.
    EXPECT_EQ(detached.OutputAerodrome(zorevsk(1)), 0);
    EXPECT_EQ(detached.OutputAerodromeLabel(zorevsk(1)), 0);
    EXPECT_TRUE(keysOf(ocAerodrome).empty());
}

} // namespace
