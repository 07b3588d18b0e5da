// Every dataset of the data module opens on the demo database with its designed fields, and the
// details follow their masters.
#include "ConnectedDm.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <sstream>

using namespace dmtest;

namespace {

// Gives the names in index order, which is the order the position checks below compare. It does
// not open the dataset, and neither does FilteredListsKeepTheirColumnOrder.
std::vector<std::string> fieldNames(const db::TDataSet& ds) {
    std::vector<std::string> names;
    for (int i = 0; i < ds.FieldCount(); ++i) names.push_back(ds.Fields(i).FieldName());
    return names;
}

// Splits at white space, however much of it, and gives an empty list for an empty text. Column
// lists written as several adjacent literals need a blank at each joint: "_border" followed
// directly by "txt_name_alt" would become one name.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

using CatalogueTest = cattest::ConnectedDmTest;

TEST_F(CatalogueTest, EveryDatasetOpensOnTheDemoDatabase) {
    std::set<std::string> names;
    int tables = 0, queries = 0;
    for (db::TDataSet* ds : dm().DataSets()) {
        SCOPED_TRACE(ds->Name());
        // insert reports false in second when the name is already in the set, so a dataset listed
        // twice fails under its own name.
        EXPECT_TRUE(names.insert(ds->Name()).second) << "registered twice";
        (dynamic_cast<db::TPSQLTable*>(ds) ? tables : queries)++;
        // Comes after the counting, so the two scratch queries are part of the 56 queries expected
        // below.
        if (ds->Name() == "FQuery" || ds->Name() == "FQuery2") continue;   // scratch, no designed SQL
        if (auto* q = dynamic_cast<db::TPSQLQuery*>(ds)) {
            // Parameters that no master gives read as null: a look-up of nothing, a list of every date.
            for (int i = 0; i < q->Params().Count(); ++i)
                if (!q->DataSource()) q->Params().Items(i).Clear();
        }
        // A failed opening is recorded and the loop goes on, so one run names every dataset that
        // does not open.
        EXPECT_NO_THROW(ds->Open());
    }
    // Both totals cover the whole DataSets() list; a dataset added to the data module or removed
    // from it has to be matched here.
    EXPECT_EQ(tables, 92);
    EXPECT_EQ(queries, 56);
}

// The column orders the list filters read by position, as the layout gives them.
TEST_F(CatalogueTest, FilteredListsKeepTheirColumnOrder) {
    const struct {
        db::TDataSet* ds;
        const char* columns;
    } cases[] = {
        {&dm().O_SIGN_PT, "id code_datum mode data_wef data_til border point_type txt_name geo_lat geo_long _datum _border "
                          "txt_name_alt valid"},
        {&dm().I_SIGN_PT, "id airac mode data_wef data_til border point_type txt_name geo_lat geo_long code_datum "
                          "val_geo_accuracy uom_geo_accuracy val_mag_var date_mag_var adhp txt_name_alt valid"},
        {&dm().I_OBSTACLE, "id border code_id txt_name code_type light_mode light_color mark_pattern mark_first_color "
                           "mark_second_color code_status group_of code_metric part_of box_len box_wid uom_len mobile "
                           "frangible txt_rmk mode valid"},
        {&dm().o_obstacle, "id border code_id txt_name code_type light_mode mark_pattern mark_first_color "
                           "mark_second_color code_status mode group_of work_hr code_metric _code_type _mark_pattern "
                           "_group_of _code_metric"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ds->Name());
        // The whole lists are compared, so a column that is added, lost or moved fails, not just
        // one that changes its name.
        EXPECT_EQ(fieldNames(*c.ds), words(c.columns));
    }
    // The airspace lists: the same leading columns, then their own calculated fields and valid.
    const auto airspaceHead = words("id airac mode data_wef data_til border adhp code_type code_id txt_name "
                                    "code_border_type code_class code_activity code_mil val_dist_ver_upper "
                                    "uom_dist_ver_upper code_dist_ver_upper val_dist_ver_lower uom_dist_ver_lower "
                                    "code_dist_ver_lower val_dist_ver_mnm uom_dist_ver_mnm code_dist_ver_mnm "
                                    "val_lower_limit code_id_alt txt_name_alt");
    // A braced list in a range-for needs a single element type, which the casts give it.
    for (db::TDataSet* ds : {static_cast<db::TDataSet*>(&dm().O_AIRSPACE), static_cast<db::TDataSet*>(&dm().I_AIRSPACE)}) {
        SCOPED_TRACE(ds->Name());
        const auto names = fieldNames(*ds);
        // Guards the iterator arithmetic below, which must not run past the end. The head has 26
        // names, so at least 27 fields are needed, leaving room for the closing valid.
        ASSERT_GT(names.size(), airspaceHead.size());
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(airspaceHead.size())), airspaceHead);
        EXPECT_EQ(names.back(), "valid");
    }
    // The aerodrome lists end in their own tails.
    const auto tail = [](const db::TDataSet& ds, std::size_t n) {
        const auto names = fieldNames(ds);
        // n must not exceed the number of fields; both calls below ask for six.
        return std::vector<std::string>(names.end() - long(n), names.end());
    };
    // In the two aerodrome lists val_ref_t13 and code_ngea_class stand in opposite order, so a
    // position that is right for one list is wrong for the other.
    EXPECT_EQ(tail(dm().O_ADHP, 6), words("city flight_type valid val_ref_t13 code_ngea_class max_rwylen_m"));
    EXPECT_EQ(tail(dm().I_ADHP, 6), words("city _code_ops flight_type valid code_ngea_class val_ref_t13"));
    EXPECT_EQ(dm().I_ADHP.FieldByName("_code_ops").FieldKind(), db::fkCalculated);
}

// Text columns of the tables are typed, so that typed texts reach the server through the codec.
TEST_F(CatalogueTest, TextColumnsOfTheTablesStoreThroughTheConnection) {
    const std::pair<db::TPSQLTable*, const char*> cases[] = {
        {&dm().I_SIGN_PT, "txt_name"}, {&dm().rwy, "txt_desig"}, {&dm().I_CATALOG, "txt_code"},
        {&dm().res_ORG_AUTH, "txt_name"}, {&dm().I_OBSTACLE, "mode"}};
    for (const auto& [table, column] : cases) {
        SCOPED_TRACE(table->Name());
        // The comparison takes in both the object and the method, so the handler has to be this
        // data module's own SetTextToDb.
        EXPECT_TRUE(table->FieldByName(column).OnSetText == db::TFieldSetTextEvent(&dm(), &TDM::SetTextToDb));
        // The counter-check: a handler put on all fields without regard to their type would pass
        // the line above but fail here.
        EXPECT_FALSE(table->FieldByName("id").OnSetText == db::TFieldSetTextEvent(&dm(), &TDM::SetTextToDb));
    }
}

// Each detail shows exactly its master's rows, counted on the server for every master row.
TEST_F(CatalogueTest, DetailsFollowTheirMasters) {
    // The table serves twice: each entry is a check, and together the entries tell which dataset
    // stands above which. A master that is itself a detail therefore needs an entry as a detail
    // too, as rwy has under I_ADHP; otherwise it would be checked for one upper row only.
    const struct {
        db::TDataSet* master;
        db::TDataSet* detail;
        const char* countSql;   // rows of the detail for the master id, %1 replaced
    } chains[] = {
        {&dm().I_ADHP, &dm().rwy, "SELECT count(*) FROM rwy WHERE adhp=%1"},
        {&dm().rwy, &dm().rwy_dir, "SELECT count(*) FROM rwy_direction WHERE rwy=%1"},
        {&dm().I_ENROUTE, &dm().I_RTESEG, "SELECT count(*) FROM rte_seg WHERE route=%1"},
        {&dm().I_RTESEG, &dm().I_RTE_CDR, "SELECT count(*) FROM rte_seg_use WHERE segment=%1"},
        {&dm().I_RTE_CDR, &dm().I_RTE_CDR_LVL, "SELECT count(*) FROM rte_seg_use_lvl WHERE segment_used=%1"},
        {&dm().I_ADHP, &dm().i_service, "SELECT count(*) FROM service WHERE refid=%1"},
        {&dm().i_service, &dm().i_frequency, "SELECT count(*) FROM frequency WHERE service=%1"},
        {&dm().i_frequency, &dm().i_callsign, "SELECT count(*) FROM callsign_detail WHERE frequency=%1"},
        {&dm().I_SIGN_PT, &dm().VOR, "SELECT count(*) FROM vor WHERE id=%1"},
        {&dm().I_OBSTACLE, &dm().I_CONSTR_TIME, "SELECT count(*) FROM constr_time WHERE obstacle=%1"},
        {&dm().I_ADHP, &dm().runways,
         "SELECT count(*) FROM rwy_direction D JOIN rwy R ON R.id=D.rwy WHERE R.adhp=%1 AND D.valid<>'N' AND R.valid<>'N'"},
        {&dm().I_ADHP, &dm().unitADMET,
         "SELECT count(*) FROM unit U JOIN \"CATALOG\" K ON K.id=U.code_type WHERE U.adhp=%1 AND trim(K.txt_code)='MET'"},
        {&dm().unitADMET, &dm().metwork, "SELECT count(*) FROM meteo_work WHERE unit=%1"},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.master->Name() + " > " + c.detail->Name());
        c.master->setFiltered(false);   // every master row, whatever the list filters say
        c.master->Open();
        c.detail->Open();
        int checked = 0;
        const auto checkMasterRows = [&] {
            for (c.master->First(); !c.master->Eof(); c.master->Next()) {
                std::string sqlText = c.countSql;
                const std::string id = c.master->FieldByName("id").AsString();
                // Replaces one %1, so each countSql carries exactly one. A text without it would
                // make find return npos and replace throw.
                sqlText.replace(sqlText.find("%1"), 2, id);
                EXPECT_EQ(c.detail->RecordCount(), sqlInt(sqlText)) << "master id " << id;
                ++checked;
            }
        };
        // A master that is itself a detail: through every row of each master above it.
        std::vector<db::TDataSet*> above;
        // Climbs from the master to the top and puts each dataset found at the front, so above
        // runs from the outermost inwards. For i_frequency it finds i_service, then I_ADHP, and
        // ends with I_ADHP, i_service. It stops at a dataset that is no entry's detail.
        for (db::TDataSet* level = c.master; level;) {
            db::TDataSet* next = nullptr;
            for (const auto& other : chains)
                if (other.detail == level) next = other.master;
            if (next) above.insert(above.begin(), next);
            level = next;
        }
        // Nested loops of a depth known only at run time: each level steps through one dataset of
        // above, and the innermost call checks the master's rows. It is a std::function because
        // the lambda has to call itself.
        std::function<void(std::size_t)> walk = [&](std::size_t depth) {
            if (depth == above.size()) return checkMasterRows();
            for (above[depth]->First(); !above[depth]->Eof(); above[depth]->Next()) walk(depth + 1);
        };
        // With nothing above the master, depth 0 already equals the size and the rows are checked
        // at once. The walk neither opens the upper datasets nor lifts their filters: earlier
        // entries of the table did, so an entry must come after those of the masters above it.
        walk(0);
        // Without this, a master with no rows would pass without a single comparison.
        EXPECT_GT(checked, 0) << "no master rows in the demo data";
    }
}

}  // namespace
