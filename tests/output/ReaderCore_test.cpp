// The reader core: binding once, the GUID of an object, strength and surface texts, and what a
// lost connection does to a read.
#include "ReaderFixture.h"

#include "PgHandles.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace readertest;

namespace {

// Reaches the reader's scratch query and code lists, as the readers of later kinds do.
struct ReaderProbe : TQveDbReader {
    using TQveDbReader::List;
    using TQveDbReader::Query;
};

class ReaderCoreTest : public ReaderTest {};

TEST_F(ReaderCoreTest, BindsOnceAndLoadsTheCodeListsOnce) {
    ReaderProbe probe;
    EXPECT_FALSE(probe.IsConnected());
    probe.SetDatabase(&dm().DB);
    ASSERT_TRUE(probe.IsConnected());
    EXPECT_EQ(probe.List(rlCodeTypeAs).size(),
              std::size_t(sqlInt("SELECT count(*) FROM \"CATALOG\" WHERE trim(domain) = 'CODE_TYPE_AS' AND valid <> 'N'")));
    EXPECT_FALSE(probe.List(rlCodePsnRwy).empty());   // the lower-case names load their domains too
    EXPECT_TRUE(probe.Query(rqScratch).SQL().empty());

    // A second binding changes neither the connection nor the lists; it clears the scratch SQL.
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE trim(domain) = 'CODE_TYPE_AS' AND trim(txt_code) = 'FIR'");
    const TZevuDomain before = probe.List(rlCodeTypeAs);
    probe.Query(rqScratch).setSql("SELECT 1");
    db::TPSQLDatabase other;
    probe.SetDatabase(&other);
    EXPECT_EQ(probe.List(rlCodeTypeAs), before);
    EXPECT_EQ(probe.Query(rqPoint).Database(), &dm().DB);
    EXPECT_TRUE(probe.Query(rqScratch).SQL().empty());
}

TEST_F(ReaderCoreTest, GuidOfAnObject) {
    const int vor = pointId("ЗОРЕВСК");
    const TGUID guid = reader.ReadGuid(vor);
    EXPECT_NE(guid, TGUID{});
    EXPECT_EQ(guid, GuidFromText(sql("SELECT uid FROM \"$global\" WHERE id = " + std::to_string(vor))));
    const std::string hex = sql("SELECT encode(uuid_send(uid), 'hex') FROM \"$global\" WHERE id = " + std::to_string(vor));
    char first[9] = {};
    std::snprintf(first, sizeof first, "%08x", guid.D1);
    EXPECT_EQ(hex.substr(0, 8), first);   // the first group as a number
    EXPECT_EQ(reader.ReadGuid(999999), TGUID{});
}

TEST_F(ReaderCoreTest, StrengthAndSurfaceTexts) {
    const db::Variant pcn(catalogId("CODE_STRENGTH_SFC", "PCN"));
    const db::Variant mtow(catalogId("CODE_STRENGTH_SFC", "MTOW"));
    struct Case { db::Variant code; db::Variant value; std::string text; };
    const Case cases[] = {
        {pcn, " 50 ", "PCN 50"}, {pcn, "", ""},      {pcn, db::Variant(), ""},
        {mtow, "30", "30"},       {db::Variant(), "60/R/B/X/T", "60/R/B/X/T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reader.StrengthText(c.code, c.value), c.text);
    }

    const TSurfaceDescription none = reader.SurfaceText(db::Variant(), db::Variant(), db::Variant());
    EXPECT_TRUE(allZero(none));
    const TSurfaceDescription s = reader.SurfaceText(db::Variant(), db::Variant(catalogId("CODE_COND_SFC", "GOOD")),
                                                     db::Variant(catalogId("CODE_STS_SFC", "WRK")));
    EXPECT_EQ(s.condition, 3);
    EXPECT_EQ(s.status, 1);
}

TEST_F(ReaderCoreTest, LostConnectionReachesTheCallerAndAReconnectReadsAgain) {
    const int vor = pointId("ЗОРЕВСК");
    TNavPoint point;
    ASSERT_TRUE(reader.ReadPoint(vor, point));
    exec("SELECT pg_terminate_backend(" + std::to_string(dm().DB.BackendPID()) + ")");
    try {
        reader.ReadPoint(vor, point);
        FAIL() << "a read over a dead connection passed";
    } catch (const db::ServerError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Connection to the database lost"));
    }
    connect();
    ASSERT_TRUE(reader.ReadPoint(vor, point));   // prepared again on the new connection
    EXPECT_EQ(RecordText(point.ident), "ZRV");
}

} // namespace
