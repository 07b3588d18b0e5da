// What OpenLookups loads from the demo database, the field-domain map and its unit defaults, the
// current region and the switches of the working state.
#include "DemoDb.h"

#include "uTaskContext.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

using namespace dmtest;
using ::testing::UnorderedElementsAreArray;

namespace {

// A set ignores order and hides duplicates, so callers that care about repeated entries compare
// the list size as well.
std::set<int> idsOf(const TZevuDomain& list) {
    std::set<int> ids;
    for (const auto& e : list) ids.insert(e.id);
    return ids;
}

// Expected values come from SQL on the same database and are compared with what OpenLookups has
// put into the module. Cases that alter catalogue rows or handlers do so before the call, because
// OpenLookups reads them only then.
class OpenLookupsTest : public DemoDbTest {
protected:
    std::set<int> domainIds(const std::string& domain) {
        std::set<int> ids;
        const std::string text = sql("SELECT string_agg(id::text, ',') FROM \"CATALOG\" WHERE trim(domain) = '" + domain +
                                     "' AND valid <> 'N'");
        // Splits text such as "12,34". When no comma is left, find gives npos, substr takes the
        // rest and start moves to the end, which stops the loop. A domain without valid rows gives
        // an empty text and so an empty set.
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find(',', start);
            ids.insert(std::stoi(text.substr(start, end - start)));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return ids;
    }
    // The point table as the catalogue gives it, with a designed after-insert handler.
    void defineI_SIGN_PT() {
        // Set before OpenLookups, so that it stands as the table's own handler when the module
        // adds its unit defaults.
        dm().I_SIGN_PT.AfterInsert = [this](db::TDataSet&) { ++designedCalls; };
    }
    int designedCalls = 0;
};

// Every list must hold exactly the valid ids of its domains. The position list is the one built
// from several domains.
TEST_F(OpenLookupsTest, LoadsEveryCodeList) {
    dm().OpenLookups("UX");
    const struct {
        TDomainList list;
        std::vector<const char*> domains;
    } lists[] = {
        {dlProcPath, {"CODE_TYPE_PROC_PATH"}}, {dlPhaseProc, {"CODE_PHASE_PROC"}}, {dlDistVer, {"UOM_DIST_VER"}},
        {dlElev, {"UOM_ELEV"}}, {dlDistHorz, {"UOM_DIST_HORZ"}}, {dlSpeed, {"UOM_SPEED"}}, {dlDur, {"UOM_DUR"}},
        {dlFreq, {"UOM_FREQ"}}, {dlSpaceType, {"CODE_TYPE_AS"}}, {dlSpaceClass, {"CODE_CLASS_AS"}},
        {dlStrength, {"CODE_STRENGTH_SFC"}}, {dlAddressType, {"CODE_TYPE_ADDRESS"}}, {dlMilOps, {"CODE_TYPE_MIL_OPS"}},
        {dlAdHpType, {"CODE_TYPE_AD_HP"}}, {dlSurfaceStatus, {"CODE_STS_SFC"}},
        {dlObstaclePattern, {"CODE_OBSTACLE_PATTERN"}}, {dlYesNo, {"CODE_YES_NO"}},
        {dlPosition, {"CODE_PSN_TWY", "CODE_PSN_TLOF", "CODE_PSN_RWY"}}, {dlDatum, {"CODE_DATUM"}},
        {dlNgeaClass, {"CODE_NGEA_CLASS"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.domains.front());
        std::set<int> expected;
        for (const char* d : l.domains) expected.merge(domainIds(d));
        // Without this check, a misspelt domain would compare an empty set with an empty list and
        // pass.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(idsOf(dm().DomainLists[l.list]), expected);
        // The sets above would hide an entry loaded twice; the size shows it.
        EXPECT_EQ(dm().DomainLists[l.list].size(), expected.size());
    }
    // The position list keeps its three parts in turn: taxiway positions first.
    EXPECT_EQ(dm().DomainLists[dlPosition].front().id,
              sqlInt("SELECT id FROM \"CATALOG\" WHERE trim(domain) = 'CODE_PSN_TWY' AND valid <> 'N' ORDER BY txt_name LIMIT 1"));
    // The names the entry forms use are the same lists.
    EXPECT_EQ(&dm().LegTypes, &dm().DomainLists[dlProcPath]);
    // Comparing addresses proves that the name is a reference to the list and not a copy that
    // could fall behind.
    EXPECT_EQ(&dm().UomDistVer, &dm().DomainLists[dlDistVer]);
}

// The unit kinds count from 1 and the array from 0, hence the - 1 in each index.
TEST_F(OpenLookupsTest, DefaultIdsOfTheCodeLists) {
    dm().OpenLookups("UX");
    EXPECT_EQ(dm().DefaultUnits[ukElev - 1], catalogId("UOM_ELEV", "M"));
    EXPECT_EQ(dm().DefaultUnits[ukDistVer - 1], catalogId("UOM_DIST_VER", "M"));
    EXPECT_EQ(dm().DefaultUnits[ukDistHorz - 1], catalogId("UOM_DIST_HORZ", "M"));
    EXPECT_EQ(dm().DefaultUnits[ukSpeed - 1], catalogId("UOM_SPEED", "KMH"));
    EXPECT_EQ(dm().DefaultUnits[ukDur - 1], catalogId("UOM_DUR", "MIN"));
    EXPECT_EQ(dm().DefaultUnits[ukDatum - 1], catalogId("CODE_DATUM", "WGS"));
    EXPECT_EQ(dm().DefaultDatum, catalogId("CODE_DATUM", "WGS"));
    EXPECT_EQ(dm().YesId, catalogId("CODE_YES_NO", "Y"));
    EXPECT_EQ(dm().LightModeNone, 1274);   // the fixed unlit mode of the code list
    EXPECT_EQ(dm().HoldEnrType, db::Variant(catalogId("CODE_TYPE_HOLD_PROC", "ENR")));
    EXPECT_EQ(dm().HoldTerType, db::Variant(catalogId("CODE_TYPE_HOLD_PROC", "TER")));
    EXPECT_EQ(dm().MetUnitType, db::Variant(catalogId("CODE_TYPE_UNIT", "MET")));
}

// The codes are marked invalid before loading, so their defaults cannot be found. A missing unit
// gives -1, a missing datum leaves DefaultDatum at 0, and the variants stay null. UOM_ELEV and the
// TER type are left valid to show that one missing code does not disturb the others.
TEST_F(OpenLookupsTest, DefaultsOfMissingCodes) {
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE (trim(domain), trim(txt_code)) IN (('UOM_SPEED', 'KMH'), "
        "('UOM_DUR', 'MIN'), ('CODE_DATUM', 'WGS'), ('CODE_YES_NO', 'Y'), ('CODE_TYPE_HOLD_PROC', 'ENR'), "
        "('CODE_LIGHT_MODE', '0'), ('CODE_TYPE_UNIT', 'MET'))");
    dm().OpenLookups("UX");
    EXPECT_EQ(dm().DefaultUnits[ukSpeed - 1], -1);
    EXPECT_EQ(dm().DefaultUnits[ukDur - 1], -1);
    EXPECT_EQ(dm().DefaultUnits[ukElev - 1], catalogId("UOM_ELEV", "M"));
    EXPECT_EQ(dm().DefaultDatum, 0);   // no datum default at all
    EXPECT_EQ(dm().YesId, -1);
    EXPECT_EQ(dm().LightModeNone, -1);
    EXPECT_TRUE(dm().HoldEnrType.isNull());
    EXPECT_FALSE(dm().HoldTerType.isNull());
    EXPECT_TRUE(dm().MetUnitType.isNull());
}

TEST_F(OpenLookupsTest, RegionsOfTheDatabase) {
    // A made-up non-null value, there only so that the reset by OpenLookups can be seen.
    dm().InputWindow = reinterpret_cast<HWND>(1);
    dm().OpenLookups("UX");
    EXPECT_EQ(dm().InputWindow, nullptr);
    EXPECT_EQ(dm().RegionId, 1);   // Zorevia
    EXPECT_TRUE(dm().GEO_BORDER.Active());
    EXPECT_TRUE(dm().geo_border_select.Active());
    EXPECT_TRUE(dm().catalog.Active());
    ASSERT_EQ(dm().UnionRegions.size(), 2u);
    // Copied into plain pairs for the matcher, which accepts any order: only the two entries
    // matter here, not their sequence.
    std::vector<std::pair<char, int>> unions;
    for (const auto& u : dm().UnionRegions) unions.emplace_back(u.Letter, u.Id);
    EXPECT_THAT(unions, UnorderedElementsAreArray(std::vector<std::pair<char, int>>{{'@', 0}, {'U', 15402}}));
    EXPECT_EQ(int(RegionCache.size()), sqlInt("SELECT count(*) FROM \"GEO_BORDER\" WHERE world_region IS NOT NULL"));
    // The cache has to be ordered by Id, whatever order the rows were read in.
    EXPECT_TRUE(std::is_sorted(RegionCache.begin(), RegionCache.end(),
                               [](const auto& a, const auto& b) { return a.Id < b.Id; }));
}

// With no match for the code, the region with the lowest world_region is taken, so RegionId still
// names an existing row.
TEST_F(OpenLookupsTest, UnknownRegionCodeTakesTheFirstRegionRow) {
    dm().OpenLookups("ZZ");
    EXPECT_EQ(dm().RegionId, sqlInt("SELECT id FROM \"GEO_BORDER\" ORDER BY world_region LIMIT 1"));
}

// Once loaded, a second call does nothing: neither the new speed unit nor the region UY is taken.
// Only after connect() does OpenLookups read again, and then both appear.
TEST_F(OpenLookupsTest, SecondRunWaitsForAReconnect) {
    dm().OpenLookups("UX");
    const std::size_t speeds = dm().DomainLists[dlSpeed].size();
    exec("INSERT INTO \"CATALOG\" (id, code_lang, domain, txt_code, txt_name, access, valid) "
        "VALUES (8999, 1, 'UOM_SPEED', 'MPS', 'м/с', 'R', 'Y')");
    dm().OpenLookups("UY");
    EXPECT_EQ(dm().DomainLists[dlSpeed].size(), speeds);
    EXPECT_EQ(dm().RegionId, 1);
    connect();
    dm().OpenLookups("UY");
    EXPECT_EQ(dm().DomainLists[dlSpeed].size(), speeds + 1);
    EXPECT_EQ(dm().RegionId, 2);
}

// FieldDump records, for each table, which fields hold a unit or datum and of which kind. An
// insert then fills those fields from DefaultUnits and still calls the handler the table had.
TEST_F(OpenLookupsTest, FieldDomainMapAndUnitDefaults) {
    defineI_SIGN_PT();
    dm().OpenLookups("UX");
    const int index = dm().FieldDumpIndex("significant_point");
    // Stops the case when the table is not in the map, before the index is cast to an unsigned
    // type.
    ASSERT_GE(index, 0);
    const TTableInfo& info = dm().FieldDump[std::size_t(index)];
    std::vector<std::pair<int, int>> units;
    for (const auto& f : info.Fields) units.emplace_back(f.FieldIndex, f.Kind);
    // code_datum and uom_geo_accuracy in the layout's column order.
    EXPECT_EQ(units, (std::vector<std::pair<int, int>>{{10, ukDatum}, {12, ukDistHorz}}));
    EXPECT_TRUE(dm().I_SIGN_PT.FieldByName("txt_name").OnSetText == db::TFieldSetTextEvent(&dm(), &TDM::SetTextToDb));

    dm().I_SIGN_PT.Open();
    // Insert fires AfterInsert, where the defaults are filled in and the handler set by the case
    // is counted.
    dm().I_SIGN_PT.Insert();
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("code_datum").AsInteger(), catalogId("CODE_DATUM", "WGS"));
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("uom_geo_accuracy").AsInteger(), catalogId("UOM_DIST_HORZ", "M"));
    EXPECT_EQ(designedCalls, 1);
    dm().I_SIGN_PT.Cancel();

    // After a reconnect the defaults apply once and the table's own handler runs once.
    connect();
    dm().OpenLookups("UX");
    // Has to follow OpenLookups, which fills the array. A default of 0 leaves the field null,
    // where any other id would be written.
    dm().DefaultUnits[ukDistHorz - 1] = 0;   // the operator chose no unit
    dm().I_SIGN_PT.Open();
    dm().I_SIGN_PT.Insert();
    // The count goes from 1 to 2. A handler wrapped a second time by the reconnect would show up
    // as 3.
    EXPECT_EQ(designedCalls, 2);
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("code_datum").AsInteger(), catalogId("CODE_DATUM", "WGS"));
    EXPECT_TRUE(dm().I_SIGN_PT.FieldByName("uom_geo_accuracy").IsNull());
    dm().I_SIGN_PT.Cancel();
}

// Handlers are kept per component and not per table name. Both components use significant_point,
// yet the insert runs only the handler of I_UDF_SIGN, and designedCalls stays 0.
TEST_F(OpenLookupsTest, TwoComponentsOfOneTableKeepTheirOwnHandlers) {
    defineI_SIGN_PT();
    db::TPSQLTable I_UDF_SIGN(&dm().DB, "I_UDF_SIGN");
    I_UDF_SIGN.setTableName("significant_point");
    I_UDF_SIGN.addField("id", db::fkData, db::ftInteger);
    I_UDF_SIGN.addField("code_datum", db::fkData, db::ftInteger);
    int udfCalls = 0;
    I_UDF_SIGN.AfterInsert = [&](db::TDataSet&) { ++udfCalls; };
    // Registered before OpenLookups, so that the table is known to the module when the unit
    // defaults are attached.
    dm().RegisterDataSet(I_UDF_SIGN);
    dm().OpenLookups("UX");
    I_UDF_SIGN.Open();
    I_UDF_SIGN.Insert();
    EXPECT_EQ(I_UDF_SIGN.FieldByName("code_datum").AsInteger(), catalogId("CODE_DATUM", "WGS"));
    EXPECT_EQ(udfCalls, 1);
    EXPECT_EQ(designedCalls, 0);
    I_UDF_SIGN.Cancel();
    I_UDF_SIGN.Close();
}

// The masks are built from the precision and the hemisphere. Precision 2 puts ".00" after the
// seconds, and a fixed hemisphere replaces the typed letter at the end with N or E. On the fields,
// Tag 0 marks latitude and Tag 1 longitude.
TEST_F(OpenLookupsTest, CoordinateMasksByPrecisionAndHemisphere) {
    defineI_SIGN_PT();
    dm().OpenLookups("UX");
    EXPECT_EQ(dm().CoordPrecision, 0);
    EXPECT_EQ(dm().LatMask, "00°00'00\">!L");
    EXPECT_EQ(dm().LongMask, "000°00'00\">!L");
    dm().SetCoordPrecision(2);
    EXPECT_EQ(dm().CoordDecimals, ".00");
    EXPECT_EQ(dm().LatMask, "00°00'00.00\">!L");
    const db::TField& lon = dm().I_SIGN_PT.FieldByName("geo_long");
    EXPECT_EQ(lon.Tag, 1);
    EXPECT_EQ(lon.EditMask, "000°00'00.00\">!L");
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("geo_lat").Tag, 0);
    EXPECT_TRUE(lon.OnSetText == db::TFieldSetTextEvent(&dm(), &TDM::CoordSetText));
    // Setting the letters does not touch the masks; they change only when the masks are built
    // again.
    dm().LatHemisphere = 'N';
    dm().LongHemisphere = 'E';
    dm().SetCoordPrecision(2);   // the same precision again changes nothing
    EXPECT_EQ(dm().LatMask, "00°00'00.00\">!L");
    // 255 is not a precision but a request to rebuild: the masks take up the new letters, and
    // CoordPrecision stays 2.
    dm().SetCoordPrecision(255);
    EXPECT_EQ(dm().LatMask, "00°00'00.00\"N");
    EXPECT_EQ(dm().LongMask, "000°00'00.00\"E");
    EXPECT_EQ(dm().CoordPrecision, 2);
}

// SetRegion passes the region to all five filters. A real region gives a list of one id, 0 empties
// the lists, and without a connection the region falls back to AllRegionsId.
TEST_F(OpenLookupsTest, RegionListsOfTheFilters) {
    dm().OpenLookups("UX");
    dm().SetRegion(2);
    for (const TIntegerArray* list : {&dm().PointFilter.Regions, &dm().SpaceFilter.Regions, &dm().AdHpFilter.Regions,
                                      &dm().ObstacleFilter.Regions, &dm().RouteFilter.Regions})
        EXPECT_EQ(*list, TIntegerArray{2});
    EXPECT_TRUE(dm().I_SIGN_PT.Filtered());
    dm().SetRegion(0);
    EXPECT_TRUE(dm().PointFilter.Regions.empty());
    EXPECT_TRUE(dm().RouteFilter.Regions.empty());
    dm().CloseConnection();
    dm().SetRegion(2);
    EXPECT_EQ(dm().RegionId, AllRegionsId);
}

// A real region needs at least one ad_hp row with that border, while 0 and AllRegionsId answer
// true.
TEST_F(OpenLookupsTest, AerodromesOfTheCurrentRegion) {
    dm().OpenLookups("UX");
    const struct {
        int region;
        bool expected;
    } cases[] = {
        {1, sql("SELECT count(*) FROM ad_hp WHERE border = 1") != "0"},
        {2, sql("SELECT count(*) FROM ad_hp WHERE border = 2") != "0"},
        {0, true},
        {AllRegionsId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        // Assigned directly and not through SetRegion, so the filters stay as they are and only
        // the query is tested.
        dm().RegionId = c.region;
        EXPECT_EQ(dm().AnyAerodromeInRegion(), c.expected);
        // FQuery is a member of the module that outlives the call, so its text must be cleared
        // after each use.
        EXPECT_TRUE(dm().FQuery.SQL().empty());
    }
}

// The result is the record count after the call whatever the answer, so No gives the old count and
// Yes one less.
TEST_F(OpenLookupsTest, DeleteRecordAsksFirst) {
    dm().OpenLookups("UX");
    db::TPSQLQuery points(&dm().DB, "points");
    points.setSql("SELECT id, txt_name FROM significant_point ORDER BY id");
    points.setRequestLive(true);
    points.Open();
    const int before = points.RecordCount();
    const std::string id = points.FieldByName("id").AsString();
    // The answer is queued before the call, since the question is asked inside DeleteRecord.
    seam.answerNext(ui::Answer::No);
    EXPECT_EQ(dm().DeleteRecord(points, "точку"), before);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Удалить точку");
    EXPECT_EQ(seam.boxes()[0].box.caption, ProductTitle.Ru);
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Question);
    EXPECT_EQ(seam.boxes()[0].box.buttons, ui::Buttons::YesNo);
    seam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(dm().DeleteRecord(points, "точку"), before - 1);
    EXPECT_EQ(sql("SELECT count(*) FROM significant_point WHERE id = " + id), "0");
}

// Without a connection the request is ignored and the switch stays off; the same call takes effect
// after connecting.
TEST_F(OpenLookupsTest, PlannedRowsSwitchNeedsTheConnection) {
    dm().CloseConnection();
    dm().SetViewPlanned(true);
    EXPECT_FALSE(dm().ViewPlanned);
    connect();
    dm().SetViewPlanned(true);
    EXPECT_TRUE(dm().ViewPlanned);
}

TEST_F(OpenLookupsTest, TextsInTheClientEncoding) {
    EXPECT_EQ(dm().ToDbCharset("Зоревия"), "Зоревия");   // UTF8: memory and connection agree
    dm().DB.setCharSet("WIN1251");
    // In Windows-1251 each of these letters is one byte, З being C7 and о being EE, whereas UTF-8
    // needs two bytes for each.
    EXPECT_EQ(dm().ToDbCharset("Зо"), "\xC7\xEE");
}

} // namespace
