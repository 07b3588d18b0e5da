// Terminal procedures and holdings: the demo STAR of Zorevsk and procedures added per case, read
// into TProcHeader, TProcLeg and THoldingRec.
#include "ReaderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

using namespace readertest;

namespace {

// Tests write procedure and leg rows, or take demo ones, and read them through ReadProcedure or
// ReadHolding. A procedure yields one header and a list of legs, with values shared by all legs
// copied from the header; a holding is condensed into a single record. Legs point to their
// procedure by its id, so the procedure row comes first. The magnetic variation is an argument of
// the read and not stored data, which lets one set of rows be read under several variations.
class ProceduresTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function. Without this check the
        // queries below would still run.
        if (IsSkipped()) return;
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
        vor = pointId("ЗОРЕВСК");
        ndb = pointId("КРАСНЫЙ БОР");
    }
    // A procedure row of the table at UXAA; returns its id.
    int addProcedure(const std::string& table, const std::string& designator) {
        // A holding is inserted with neither aerodrome nor dates, which the holding test relies on
        // when it checks the start of validity.
        if (table == "holding_procedure")
            return insert("INSERT INTO holding_procedure (txt_desig, mode) VALUES ('" + designator + "', 'W')");
        return insert("INSERT INTO " + table + " (adhp, txt_desig, data_wef, data_til, mode) VALUES (" +
                      std::to_string(uxaa) + ", '" + designator + "', date '2021-03-04', date '2030-01-01', 'W')");
    }
    // A leg of the procedure: its sequence number and path terminator, then more columns.
    void addLeg(int route, int seqnr, const std::string& pathTerminator, const std::string& columns = "",
                const std::string& values = "") {
        // Columns and values must be both empty or both given, in matching order. The path
        // terminator is passed as its letters and looked up as a code.
        exec("INSERT INTO procedure_leg (route, seqnr, code_type" + (columns.empty() ? "" : ", " + columns) +
             ") VALUES (" + std::to_string(route) + ", " + std::to_string(seqnr) + ", " +
             code("CODE_TYPE_PROC_PATH", pathTerminator) + (values.empty() ? "" : ", " + values) + ")");
    }
    // The legs by sequence number.
    std::map<int, TProcLeg> read(int id, double magVar) {
        // Keying by sequence number lets tests name a leg directly, but it hides the order of
        // reading and would merge legs with equal numbers. Tests that use operator[] on the result
        // check its size first, since a missing number would silently create an empty leg.
        TQveProcEnroute legs;
        TProcHeader header;
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a map.
        EXPECT_TRUE(reader.ReadProcedure(id, legs, magVar, header));
        std::map<int, TProcLeg> bySeqNr;
        for (const TProcLeg& leg : legs) bySeqNr[leg.seqNr] = leg;
        return bySeqNr;
    }

    int uxaa = 0, vor = 0, ndb = 0;
};

TEST_F(ProceduresTest, StarCarriesItsHeaderOnEachLegInSequenceOrder) {
    const int star = sqlInt("SELECT id FROM star WHERE txt_desig = 'ALMOS1B'");
    addLeg(star, 30, "TF", "point", std::to_string(pointId("ЗОРЕВСК")));
    // Renumbering leg 20 after leg 30 was inserted makes the row written last the middle leg, so
    // the expected order 10, 25, 30 has to come from the sequence numbers.
    exec("UPDATE procedure_leg SET seqnr = 25 WHERE route = " + std::to_string(star) + " AND seqnr = 20");
    TQveProcEnroute legs;
    TProcHeader header;
    ASSERT_TRUE(reader.ReadProcedure(star, legs, 0, header));
    EXPECT_EQ(header.kind, pkStar);
    EXPECT_EQ(header.id, star);
    EXPECT_EQ(RecordText(header.designator), "ALMOS1B");
    EXPECT_EQ(RecordText(header.designatorLong), "ALMOS1B");
    EXPECT_EQ(RecordText(header.aerodromeIcao), "UXAA");
    EXPECT_EQ(RecordText(header.airac), "2601");
    EXPECT_EQ(header.validFrom.wYear, 2020);
    EXPECT_EQ(header.alwaysOne, 1);
    EXPECT_EQ(header.alwaysFour, 4);
    EXPECT_EQ(header.hasLegs, 1);
    EXPECT_NE(header.guid, TGUID{});
    EXPECT_EQ(header.guid, reader.ReadGuid(star));
    EXPECT_EQ(header.transitionFix.id, pointId("ALMOS"));
    EXPECT_EQ(header.aerodromeGuid, reader.ReadGuid(uxaa));
    // One route type code fills three fields: the text C, the number 1 and the first character.
    EXPECT_EQ(RecordText(header.routeTypeCode), "C");
    EXPECT_EQ(header.routeType, 1);
    EXPECT_EQ(header.routeTypeFirst, 'C');
    EXPECT_EQ(RecordText(header.categoryCode), "ABCD");
    EXPECT_EQ(header.categoryMask, 159);

    ASSERT_EQ(legs.size(), 3u);
    const char* terminators[] = {"IF", "TF", "TF"};
    const int seqNrs[] = {10, 25, 30};
    for (std::size_t i = 0; i < legs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RecordText(legs[i].pathTerminator), terminators[i]);
        EXPECT_EQ(legs[i].seqNr, seqNrs[i]);
        EXPECT_EQ(legs[i].validFrom, header.validFrom);
        EXPECT_EQ(legs[i].validUntil, header.validUntil);
        EXPECT_EQ(RecordText(legs[i].airac), "2601");
        EXPECT_EQ(legs[i].procedureGuid, header.guid);
        EXPECT_EQ(legs[i].used, 1);
        EXPECT_EQ(legs[i].legEnd.endKind, 1);   // each has a fix
        // A position other than zero shows that the fix was read as a whole point and not just by
        // its id.
        EXPECT_NE(legs[i].fix.position.x, 0);
    }
}

TEST_F(ProceduresTest, ApproachCarriesItsIlsAndMissedApproach) {
    const int iap = sqlInt("SELECT id FROM iap WHERE txt_desig = 'ILS09'");
    TQveProcEnroute legs;
    TProcHeader header;
    ASSERT_TRUE(reader.ReadProcedure(iap, legs, 0, header));
    EXPECT_EQ(header.kind, pkApproach);
    // The approach refers to its ILS by database id, while the header carries that object's GUID.
    EXPECT_EQ(header.ilsGuid, reader.ReadGuid(sqlInt("SELECT base_ils FROM iap WHERE id = " + std::to_string(iap))));
    EXPECT_EQ(RecordText(header.missedApproach), "Набор 600 м, курс 079");
    EXPECT_NE(header.runwayDirection, 0);
    ASSERT_EQ(legs.size(), 3u);
    // The altitude of the last leg lands in upper and leaves lower at 0, as it does for the CA leg
    // in the next test.
    EXPECT_EQ(legs[2].altitudes.upper, 600);
    EXPECT_EQ(legs[2].altitudes.lower, 0);
}

// Each leg isolates one conversion, and sequence numbers serve as the case names. The same rows
// are read twice, with a variation of 0 and then of 10, to separate magnetic from true courses.
TEST_F(ProceduresTest, LegValuesFollowTheirCodesAndTheMagneticVariation) {
    const int sid = addProcedure("sid", "TEST1A");
    const std::string m = code("UOM_DIST_VER", "M"), km = code("UOM_DIST_HORZ", "KM");
    const std::string mt = code("CODE_TYPE_COURSE", "MT"), tt = code("CODE_TYPE_COURSE", "TT");
    addLeg(sid, 10, "CA", "val_dist_ver_lower, uom_dist_ver_lower, val_course, code_type_course",
           "600, " + m + ", 259, " + tt);
    addLeg(sid, 20, "CF", "val_course, code_type_course, point", "270, " + mt + ", " + std::to_string(vor));
    // A theta of 0 must come out as 360. The leg has no point either, which gives end kind 0.
    addLeg(sid, 30, "CF", "val_course, code_type_course, val_theta", "270, " + tt + ", 0");
    // The same theta of 0 measured at an NDB is turned round by 180 degrees.
    addLeg(sid, 40, "CF", "base_nav, val_theta", std::to_string(ndb) + ", 0");
    // The vertical angle is stored as a gradient in percent: the arctangent of 0.0524 is 3.0
    // degrees.
    addLeg(sid, 50, "TF", "val_ver_angle", "5.24");
    // 150 percent would be about 56 degrees, but the gradient is limited to 100 percent, hence the
    // 45 expected below.
    addLeg(sid, 60, "TF", "val_ver_angle", "150");
    // On an RF leg rho is the radius of the arc, so 5 km becomes arcRadius 5000 and rho itself
    // stays 0.
    addLeg(sid, 70, "RF", "val_rho, uom_dist_horz", "5, " + km);
    addLeg(sid, 80, "TF", "val_dist_ver_lower, uom_dist_ver_lower", "600, " + m);

    auto legs = read(sid, 0);
    ASSERT_EQ(legs.size(), 8u);
    EXPECT_EQ(legs[10].altitudes.upper, 600);   // the altitude a CA leg climbs to
    EXPECT_EQ(legs[10].altitudes.lower, 0);
    EXPECT_EQ(legs[80].altitudes.lower, 600);   // another leg keeps its lower altitude
    EXPECT_EQ(legs[80].altitudes.upper, 0);     // no upper altitude
    EXPECT_EQ(legs[20].course, 270);
    EXPECT_EQ(legs[30].theta, 360);
    EXPECT_EQ(legs[40].theta, 180);             // an NDB's bearing is taken from the aircraft
    EXPECT_NEAR(legs[50].verticalAngle, 3.0, 0.01);
    EXPECT_NEAR(legs[60].verticalAngle, 45, 1e-9);
    EXPECT_EQ(legs[70].arcRadius, 5000);
    EXPECT_EQ(legs[70].rho, 0);
    EXPECT_EQ(legs[20].legEnd.endKind, 1);
    EXPECT_EQ(legs[30].legEnd.endKind, 0);      // no fix

    // Only the variation differs from the first read: 270 magnetic plus 10 gives 280, and the true
    // course does not move.
    legs = read(sid, 10);
    EXPECT_EQ(legs[20].course, 280);            // magnetic course made true
    EXPECT_EQ(legs[30].course, 270);            // true course kept
}

TEST_F(ProceduresTest, ALegWithoutPathTerminatorKeepsOnlyItsIdAndSequenceNumber) {
    const int sid = addProcedure("sid", "TEST2A");
    addLeg(sid, 10, "IF", "point", std::to_string(vor));
    // The row names no path terminator. Its course of 90 must then be ignored, while the leg
    // itself still appears in the list.
    exec("INSERT INTO procedure_leg (route, seqnr, val_course) VALUES (" + std::to_string(sid) + ", 20, 90)");
    exec("INSERT INTO procedure_leg (route, seqnr, val_course) VALUES (" + std::to_string(sid) + ", 0, 90)");
    const auto legs = read(sid, 0);
    ASSERT_EQ(legs.size(), 2u);                 // sequence number 0 is skipped
    EXPECT_NE(legs.at(20).id, 0);
    EXPECT_EQ(legs.at(20).course, 0);
    EXPECT_EQ(legs.at(20).used, 0);
}

TEST_F(ProceduresTest, AnUnknownProcedureReadsNothing) {
    TQveProcEnroute legs;
    TProcHeader header;
    EXPECT_FALSE(reader.ReadProcedure(0, legs, 0, header));
    // Uses the same legs and header as the call before, so the checks below cover both failed
    // reads.
    EXPECT_FALSE(reader.ReadProcedure(987654321, legs, 0, header));
    EXPECT_TRUE(legs.empty());
    EXPECT_EQ(header.kind, 0);
    EXPECT_EQ(header.hasLegs, 0);
    THoldingRec holding;
    EXPECT_FALSE(reader.ReadHolding(987654321, holding, 0));
    EXPECT_EQ(holding.used, 0);
}

TEST_F(ProceduresTest, HoldingTakesItsFirstHoldingLeg) {
    const int hold = addProcedure("holding_procedure", "HLD");
    const std::string m = code("UOM_DIST_VER", "M"), km = code("UOM_DIST_HORZ", "KM");
    // An IF leg at another point comes first, so taking simply the first leg would give the NDB as
    // the holding fix.
    addLeg(hold, 10, "IF", "point", std::to_string(ndb));
    addLeg(hold, 20, "HM",
           "point, val_course, code_type_course, code_dir_turn, val_speed_limit, uom_speed, val_rho, uom_dist_horz, "
           "val_dist_ver_lower, uom_dist_ver_lower",
           std::to_string(vor) + ", 79, " + code("CODE_TYPE_COURSE", "MT") + ", " + code("CODE_DIR_TURN", "R") +
               ", 400, " + code("UOM_SPEED", "KMH") + ", 10, " + km + ", 900, " + m);
    THoldingRec holding;
    // A holding's magnetic course goes the opposite way from a procedure leg's: the variation of
    // 11 is subtracted, where ReadProcedure adds it.
    ASSERT_TRUE(reader.ReadHolding(hold, holding, 11));
    EXPECT_EQ(holding.id, hold);
    EXPECT_EQ(holding.fix.id, vor);
    EXPECT_EQ(holding.inboundCourse, 68);       // read as 79 without variation, less 11
    EXPECT_EQ(holding.turnDirection, 1);
    // The leg length is turned into time: 10 km at 400 km/h is 0.025 h, or 90 seconds.
    EXPECT_EQ(holding.duration, 90);            // 10 km at 400 km/h
    EXPECT_EQ(holding.altitudes.lower, 900);
    std::int32_t speed = 0;
    // The speed limit lies as a 32-bit integer at byte 4 of routeData; copying the bytes avoids
    // any demand on alignment.
    std::memcpy(&speed, holding.altitudes.routeData + 4, sizeof speed);
    EXPECT_EQ(speed, 400);
    EXPECT_EQ(holding.altitudes.filled, 1);
    EXPECT_EQ(holding.used, 1);

    // The holding has no dates: it is valid from the time of reading.
    TQveProcEnroute legs;
    TProcHeader header;
    // Reads the same row through the general path, which recognises a holding by its id alone.
    ASSERT_TRUE(reader.ReadProcedure(hold, legs, 0, header));
    EXPECT_EQ(header.kind, pkHolding);
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    // Only the year is compared, because the start of validity is the moment of the read and
    // cannot be known exactly.
    EXPECT_EQ(header.validFrom.wYear, int(today.year()));
}

} // namespace
