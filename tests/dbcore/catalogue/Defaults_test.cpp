// Defaults of new rows, the checks before posts and the WM_INPUTSTATE notices that reach the
// registered window.
#include "ConnectedDm.h"

#include "uTransJournal.h"

#include <gmock/gmock.h>

using namespace dmtest;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// The form window: keeps every notice it is sent.
class NoticeWindow : public win::Window {
public:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Keeps the notice's code as first and its value as second, in order of arrival; other
        // messages are answered with 0 and dropped.
        if (msg == WM_INPUTSTATE) notices.emplace_back(int(wParam), long(lParam));
        return 0;
    }
    std::vector<std::pair<int, long>> notices;
};

// Registers a recording window with the data module, so a test can scroll or change a dataset and
// then compare the notices received. They pile up until cleared, so tests clear the list just
// before the step they measure.
class DefaultsTest : public cattest::ConnectedDmTest {
protected:
    void SetUp() override {
        ConnectedDmTest::SetUp();
        if (IsSkipped()) return;
        // Set after the base SetUp has opened the lookups, so nothing sent during that opening is
        // recorded.
        dm().InputWindow = window.handle();
    }
    NoticeWindow window;
};

TEST_F(DefaultsTest, SequenceNumberIsTheOwnersRowCountPlusOne) {
    // Filters are lifted before a row is looked for, so that the list's current filter cannot hide
    // it from Locate.
    dm().I_AIRSPACE.setFiltered(false);
    dm().I_AIRSPACE.Open();
    ASSERT_TRUE(dm().I_AIRSPACE.Locate("code_id", db::Variant(std::string("UXR1"))));
    dm().I_SPC_CORRIDOR.Open();
    dm().I_SPC_CLINE.Open();
    // Counts the corridor's vertices without those marked 'N', on the server, so the expected
    // number does not depend on the dataset under test.
    const int before = sqlInt("SELECT count(*) FROM airspace_cline_vertex WHERE corridor=" +
                              dm().I_SPC_CORRIDOR.FieldByName("id").AsString() + " AND valid<>'N'");
    dm().I_SPC_CLINE.Append();
    EXPECT_EQ(dm().I_SPC_CLINE.FieldByName("seqnr").AsInteger(), before + 1);
    dm().I_SPC_CLINE.Post();
    // The number is worked out anew at each Append and counts the row just posted: with 4 vertices
    // before, the first new row gets 5 and this one 6.
    dm().I_SPC_CLINE.Append();
    EXPECT_EQ(dm().I_SPC_CLINE.FieldByName("seqnr").AsInteger(), before + 2);
    dm().I_SPC_CLINE.Cancel();
    // The border vertices also take the datum of the unit defaults.
    dm().I_SPC_VERTEX.Open();
    // Here the dataset's own row count is the base, where the centre line above was counted on the
    // server.
    const int vertices = dm().I_SPC_VERTEX.RecordCount();
    dm().I_SPC_VERTEX.Append();
    EXPECT_EQ(dm().I_SPC_VERTEX.FieldByName("seqnr").AsInteger(), vertices + 1);
    EXPECT_EQ(dm().I_SPC_VERTEX.FieldByName("code_datum").AsInteger(), catalogId("CODE_DATUM", "WGS"));
    dm().I_SPC_VERTEX.Cancel();
}

TEST_F(DefaultsTest, NewCodeRowsTakeConsecutiveIdsAndTellTheForm) {
    dm().catalog_list.Open();
    ASSERT_TRUE(dm().catalog_list.Locate("txt_code", db::Variant(std::string("CODE_NGEA_CLASS")), db::loPartialKey));
    window.notices.clear();
    // Presets the counter so that the ids are known: the rows take 9500 and 9501, and the counter
    // ends at 9502.
    dm().CatalogNextId = 9500;
    dm().I_CATALOG.Open();
    for (const char* code : {"T1", "T2"}) {
        dm().I_CATALOG.Append();
        dm().I_CATALOG.FieldByName("txt_code").setAsString(code);
        dm().I_CATALOG.FieldByName("txt_name").setAsString(code);
        dm().I_CATALOG.Post();
    }
    EXPECT_EQ(dm().CatalogNextId, 9502);
    // Joins both rows into one text ordered by id, so a single comparison covers ids, domain and
    // access. The domain has to be that of the row located in catalog_list, which the test never
    // sets on the new rows.
    EXPECT_EQ(sql("SELECT string_agg(id || ':' || trim(domain) || ':' || access, ',' ORDER BY id) FROM \"CATALOG\" "
                  "WHERE txt_code IN ('T1', 'T2')"),
              "9500:CODE_NGEA_CLASS:F,9501:CODE_NGEA_CLASS:F");
    // ElementsAre allows nothing besides the two notices. As the list was cleared before I_CATALOG
    // was opened, the opening must have sent none either.
    EXPECT_THAT(window.notices, ElementsAre(Pair(52, 1), Pair(52, 1)));
}

TEST_F(DefaultsTest, ProceduresOfTheAerodromeRowLeaveTheRunwayEmpty) {
    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAA"))));
    dm().rwyproc.Open();
    ASSERT_TRUE(dm().rwyproc.Locate("id", db::Variant(0)));   // the aerodrome's own row
    dm().I_SID.Open();
    dm().I_SID.Append();
    // The current row of rwyproc has id 0, which is no runway, so the field has to stay null
    // instead of taking the 0.
    EXPECT_TRUE(dm().I_SID.FieldByName("rwydir").IsNull());
    EXPECT_EQ(dm().I_SID.FieldByName("code_type_rte").Value().toInt64(), dm().HoldTerType.toInt64());
    dm().I_SID.Cancel();
    dm().rwyproc.Last();
    const int runway = dm().rwyproc.FieldByName("id").AsInteger();
    // Makes sure Last really left the aerodrome's own row; otherwise the second half would repeat
    // the first case.
    ASSERT_NE(runway, 0);
    dm().I_SID.Append();
    EXPECT_EQ(dm().I_SID.FieldByName("rwydir").AsInteger(), runway);
    dm().I_SID.Cancel();
}

TEST_F(DefaultsTest, HoldingWithoutItsPointIsRefused) {
    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    dm().rwyproc.Open();
    dm().I_HOLD.Open();
    const int before = sqlInt("SELECT count(*) FROM holding_procedure");
    dm().I_HOLD.Append();
    dm().I_HOLD.FieldByName("txt_desig").setAsString("Т-ЗОНА");
    // The refusal may reach the test as an EAbort or not at all; both are accepted, since the
    // checks below look at its effect. An exception of another type still fails the test.
    try {
        dm().I_HOLD.Post();
    } catch (const db::EAbort&) {
    }
    // Has to be an ASSERT: the next line reads the first box, which must exist.
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Укажите точку ожидания");
    // The refused row stays in insert state, so the operator can add the point and post again,
    // while the server's count is unchanged.
    EXPECT_EQ(dm().I_HOLD.State(), db::dsInsert);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM holding_procedure"), before);
    dm().I_HOLD.Cancel();
}

TEST_F(DefaultsTest, NavaidFrequencyUnitsAndMeteoUnits) {
    dm().I_SIGN_PT.setFiltered(false);
    dm().I_SIGN_PT.Open();
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(std::string("КРАСНЫЙ БОР"))));   // an NDB
    dm().NDB.Open();
    ASSERT_FALSE(dm().NDB.IsEmpty());
    dm().NDB.Edit();
    // The unit is emptied on purpose, so the kilohertz found after the post can only have been
    // filled in by the data module.
    dm().NDB.FieldByName("uom_freq").Clear();
    dm().NDB.Post();
    // After the post the row is in edit again, with kilohertz set.
    EXPECT_EQ(dm().NDB.State(), db::dsEdit);
    EXPECT_EQ(dm().NDB.FieldByName("uom_freq").AsInteger(), catalogId("UOM_FREQ", "KHZ"));
    dm().NDB.Cancel();

    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAA"))));
    dm().unitADMET.Open();
    dm().unitADMET.Append();
    EXPECT_EQ(dm().unitADMET.FieldByName("txt_name").AsString(), "Метеослужба");
    EXPECT_EQ(dm().unitADMET.FieldByName("code_type").AsInteger(), catalogId("CODE_TYPE_UNIT", "MET"));
    // The position is compared without a tolerance, so the unit has to take the aerodrome's value
    // exactly as it is.
    EXPECT_EQ(dm().unitADMET.FieldByName("geo_lat").AsFloat(), dm().I_ADHP.FieldByName("geo_lat").AsFloat());
    EXPECT_EQ(dm().unitADMET.FieldByName("border").AsInteger(), dm().I_ADHP.FieldByName("border").AsInteger());
    EXPECT_TRUE(dm().unitADMET.FieldByName("code_datum").IsNull()) << "no unit defaults for the meteorological units";
    dm().unitADMET.Cancel();
}

// The notices of scrolls, inserts, edits and deletes as the form window receives them.
TEST_F(DefaultsTest, ScrollNoticesReachTheRegisteredWindow) {
    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    dm().I_AIRSPACE.setFiltered(false);
    dm().I_AIRSPACE.Open();
    dm().spc_serv.Open();
    dm().adhp_serv.Open();
    dm().rwy.Open();

    // Goes to another aerodrome first, so that the Locate after the clearing is a real move and
    // sends its notices.
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAB"))));
    window.notices.clear();
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAA"))));
    ASSERT_GE(window.notices.size(), 2u);
    // The comparison turns the count into 1 or 0: three matching services give 1, none gives 0.
    const long services = sqlInt("SELECT count(*) FROM service S JOIN \"CATALOG\" T ON T.id=S.code_type JOIN ad_hp A "
                                 "ON A.id=S.refid WHERE A.code_id='UXAA' AND trim(T.txt_code) IN "
                                 "('ATS','ATC','APP','TWR','ADIS','SMC','SMR')") > 0;
    const long runways = sqlInt("SELECT count(*) FROM rwy R JOIN ad_hp A ON A.id=R.adhp WHERE A.code_id='UXAA'") > 0;
    // The aerodrome: its services first, then its own notice (its details, following it, tell theirs).
    const auto at = [&](int code) {
        return std::find_if(window.notices.begin(), window.notices.end(), [&](const auto& n) { return n.first == code; });
    };
    ASSERT_NE(at(9), window.notices.end());
    ASSERT_NE(at(8), window.notices.end());
    EXPECT_EQ(at(9)->second, services);
    EXPECT_EQ(at(8)->second, 0);
    // A distance of 1 means that notice 8 follows notice 9 directly, with none from a detail in
    // between.
    EXPECT_EQ(at(8) - at(9), 1);
    window.notices.clear();
    dm().rwy.First();
    dm().rwy.Last();
    // In a list of one row First and Last do not move, so there need not be a notice to look at.
    if (dm().rwy.RecordCount() > 1) {
        EXPECT_EQ(window.notices.back(), std::make_pair(14, runways));
    }

    ASSERT_TRUE(dm().I_AIRSPACE.Locate("code_id", db::Variant(std::string("UXXX"))));
    window.notices.clear();
    ASSERT_TRUE(dm().I_AIRSPACE.Locate("code_id", db::Variant(std::string("UXR1"))));
    ASSERT_GE(window.notices.size(), 2u);
    EXPECT_EQ(window.notices[0].first, 7);
    // The L makes the pair's second part a long, like the elements of notices it is compared with.
    EXPECT_EQ(window.notices[1], std::make_pair(4, 0L));

    // A border vertex tells its kind.
    dm().I_SPC_VERTEX.Open();
    window.notices.clear();
    // Going to the end and back ends on the first row, so the last notice belongs to the row that
    // is current when its code_type is read below.
    dm().I_SPC_VERTEX.Last();
    dm().I_SPC_VERTEX.First();
    if (!dm().I_SPC_VERTEX.IsEmpty()) {
        ASSERT_FALSE(window.notices.empty());
        EXPECT_EQ(window.notices.back(), std::make_pair(5, long(dm().I_SPC_VERTEX.FieldByName("code_type").AsInteger())));
    }

    // Inserting and deleting an obstacle: the scroll notice says whether the list is empty.
    dm().I_OBSTACLE.setFiltered(false);
    dm().I_OBSTACLE.Open();
    window.notices.clear();
    dm().I_OBSTACLE.Append();
    dm().I_OBSTACLE.FieldByName("txt_name").setAsString("Т-МАЧТА");
    dm().I_OBSTACLE.Post();
    EXPECT_EQ(window.notices.back(), std::make_pair(10, 1L));
    window.notices.clear();
    // The posted row is still the current one, so this edit and the Delete below act on the
    // obstacle just added and not on the demo one.
    dm().I_OBSTACLE.Edit();
    dm().I_OBSTACLE.FieldByName("txt_name").setAsString("Т-МАЧТА-2");
    dm().I_OBSTACLE.Post();
    EXPECT_TRUE(window.notices.empty()) << "an edit in place does not scroll";
    dm().I_OBSTACLE.Delete();
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ(window.notices.back(), std::make_pair(10, 1L));   // the demo obstacle remains
}

TEST_F(DefaultsTest, CodeListNoticeCarriesTheAccessLetter) {
    dm().catalog_list.Open();
    window.notices.clear();
    // The blank at the end belongs to the key: with a partial match, "CODE_LANG" alone would also
    // fit longer names that begin the same way.
    ASSERT_TRUE(dm().catalog_list.Locate("txt_code", db::Variant(std::string("CODE_LANG ")), db::loPartialKey));   // access R
    // The access letter travels as its character code: 'R' arrives as 82 and 'F' as 70.
    EXPECT_EQ(window.notices.back(), std::make_pair(50, long('R')));
    ASSERT_TRUE(dm().catalog_list.Locate("txt_code", db::Variant(std::string("CODE_NGEA_CLASS")), db::loPartialKey));   // access F
    EXPECT_EQ(window.notices.back(), std::make_pair(50, long('F')));
}

TEST_F(DefaultsTest, NoWindowNoNotice) {
    // Takes back the registration made in SetUp. Opening scrolls to the first row and would tell
    // the window; without one it must neither throw nor send.
    dm().InputWindow = nullptr;
    dm().I_OBSTACLE.setFiltered(false);
    EXPECT_NO_THROW(dm().I_OBSTACLE.Open());
    EXPECT_TRUE(window.notices.empty());
}


// The notices whose value comes from a detail or a column, for the current row after a scroll.
TEST_F(DefaultsTest, NoticesTellTheDetailsOfTheCurrentRow) {
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&dm().I_ENROUTE, &dm().I_ADHP, &dm().I_SID})
        ds->setFiltered(false);
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&dm().I_ENROUTE, &dm().I_RTESEG, &dm().I_ADHP, &dm().rwyproc,
                                                                 &dm().I_SID, &dm().PROC_LEQ, &dm().DIR, &dm().rwy_meteo})
        ds->Open();
    // Reopens the dataset to force a scroll and gives the value of the latest notice with the
    // code. The search runs from the end, because details and other datasets may have sent notices
    // in between. If there is none it records a failure and returns -1, as an ASSERT_ cannot be
    // used in a lambda with a result.
    const auto lastNotice = [&](db::TDataSet& ds, int code) -> long {
        window.notices.clear();
        ds.Close();   // opening scrolls to the first row, which a list of one row cannot otherwise do
        ds.Open();
        for (auto it = window.notices.rbegin(); it != window.notices.rend(); ++it)
            if (it->first == code) return it->second;
        ADD_FAILURE() << ds.Name() << " sent no notice " << code;
        return -1;
    };
    // The demo route has segments; its notice says so.
    EXPECT_EQ(lastNotice(dm().I_ENROUTE, 2), sqlInt("SELECT count(*) FROM rte_seg WHERE route=" +
                                                      dm().I_ENROUTE.FieldByName("id").AsString()) > 0 ? 1 : 0);
    // A procedure tells whether it has legs.
    dm().I_SID.setFiltered(false);
    if (!dm().I_SID.IsEmpty()) {
        EXPECT_EQ(lastNotice(dm().I_SID, 12), sqlInt("SELECT count(*) FROM procedure_leg WHERE route=" +
                                                       dm().I_SID.FieldByName("id").AsString()) > 0 ? 1 : 0);
    }
    // A minimum tells its approach code as a number; a take-off minimum has none.
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAA"))));
    // The loop has no body because its condition does the work: each step moves DIR, rwy_meteo
    // follows, and it stops on the first direction with two minima. If it runs out of directions,
    // the assertion below fails.
    for (dm().DIR.First(); !dm().DIR.Eof() && dm().rwy_meteo.RecordCount() < 2; dm().DIR.Next()) {
    }
    // Two rows are needed so that Last and First each move the cursor and send a notice.
    ASSERT_EQ(dm().rwy_meteo.RecordCount(), 2);
    window.notices.clear();
    dm().rwy_meteo.Last();
    // A minimum without an approach code is read as 0, the number its notice is expected to carry.
    const std::string approach = sql("SELECT COALESCE(code_approach, 0) FROM adhp_meteominimum WHERE id=" +
                                     dm().rwy_meteo.FieldByName("id").AsString());
    EXPECT_EQ(window.notices.back(), std::make_pair(60, std::stol(approach)));
    dm().rwy_meteo.First();
    // The id is read again, since First has moved to the other minimum.
    EXPECT_EQ(window.notices.back(), std::make_pair(60, std::stol(sql(
        "SELECT COALESCE(code_approach, 0) FROM adhp_meteominimum WHERE id=" + dm().rwy_meteo.FieldByName("id").AsString()))));
}

TEST_F(DefaultsTest, PointTypeChoosesTheNavaidTableToFill) {
    dm().I_SIGN_PT.setFiltered(false);
    dm().I_SIGN_PT.Open();
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(std::string("ЗОРЕВСК"))));   // a VOR
    // All six navaid tables have to be open before the type changes, so that their states can be
    // compared afterwards.
    for (db::TPSQLTable* t : {&dm().VOR, &dm().NDB, &dm().TACAN, &dm().DSG_PNT, &dm().DME, &dm().MKR}) t->Open();
    ASSERT_FALSE(dm().VOR.IsEmpty());
    dm().I_SIGN_PT.Edit();
    // Setting the field is enough: the tables change state at once, before the point itself is
    // posted.
    dm().I_SIGN_PT.FieldByName("point_type").setAsInteger(2);   // now an NDB
    EXPECT_EQ(dm().VOR.State(), db::dsEdit);     // its row stays, to be changed or deleted
    EXPECT_EQ(dm().NDB.State(), db::dsInsert);   // the new kind gets its row
    // A table of neither the old nor the new kind is left alone.
    EXPECT_EQ(dm().DME.State(), db::dsBrowse);
    dm().NDB.Cancel();
    dm().VOR.Cancel();
    dm().I_SIGN_PT.Cancel();
}

TEST_F(DefaultsTest, OwnersOfNewReferenceAndUsageRows) {
    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAB"))));
    dm().runways.Open();
    dm().sf_light_sys.Open();
    dm().sf_light_sys.Append();
    // The new row takes its aerodrome from I_ADHP, while the usage rows below take theirs from
    // O_ADHP.
    EXPECT_EQ(dm().sf_light_sys.FieldByName("adhp").AsInteger(), dm().I_ADHP.FieldByName("id").AsInteger());
    dm().sf_light_sys.Cancel();

    // A usage row takes the aerodrome of the list, then the first aerodrome not yet linked.
    dm().O_ADHP.setFiltered(false);
    dm().O_ADHP.Open();
    dm().O_ADHP.Last();   // not the first aerodrome by any order the server might take
    dm().I_AIRCRAFT.Open();
    ASSERT_FALSE(dm().I_AIRCRAFT.IsEmpty());
    // With every link gone, the current aerodrome of O_ADHP is free to be proposed first.
    exec("DELETE FROM adhp_acft_usage");
    dm().adhp_acft_usage.Open();
    dm().adhp_acft_usage.Append();
    EXPECT_EQ(dm().adhp_acft_usage.FieldByName("adhp").AsInteger(), dm().O_ADHP.FieldByName("id").AsInteger());
    // Posting makes the link count, so the next Append has to propose a different aerodrome.
    dm().adhp_acft_usage.Post();
    const std::string linked = dm().adhp_acft_usage.FieldByName("adhp").AsString();
    dm().adhp_acft_usage.Append();
    EXPECT_EQ(dm().adhp_acft_usage.FieldByName("adhp").AsString(),
              sql("SELECT id FROM ad_hp WHERE id<>" + linked + " LIMIT 1"));
    dm().adhp_acft_usage.Cancel();
}


TEST_F(DefaultsTest, FirstSectorOfAnObjectWithoutGroupOpensTheGroup) {
    dm().I_ADHP.setFiltered(false);
    dm().I_ADHP.Open();
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(std::string("UXAB"))));
    dm().MSA_OBJECT.Open();
    ASSERT_FALSE(dm().MSA_OBJECT.IsEmpty());
    dm().msa_group.Open();
    dm().msa.Open();
    // The case holds only while the object has no group; with one present, nothing would have to
    // be opened.
    ASSERT_TRUE(dm().msa_group.IsEmpty());
    dm().msa.Append();
    // Appending the sector alone puts msa_group into insert state: the group is started from its
    // detail and is not posted here.
    EXPECT_EQ(dm().msa_group.State(), db::dsInsert);
    // The new group already refers to the current object, so the sector's group has its owner
    // before anything is stored.
    EXPECT_EQ(dm().msa_group.FieldByName("object").AsInteger(), dm().MSA_OBJECT.FieldByName("id").AsInteger());
}

}  // namespace
