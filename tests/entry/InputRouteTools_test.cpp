// The routes page's copy and standard-structure tools on the demo route R11 (four segments, the
// first three with one CDR1 usage of one level band each).

#include "EntryDb.h"

#include "DomainLoader.h"
#include "InputRouteTools.h"
#include "uDataModule.h"
#include "uQveReader.h"

#include <gtest/gtest.h>

namespace {

// The tests run the copy, standard-structure and metric tools on real database rows and compare
// those rows, rendered as text, with a snapshot or an expected string. SetUp must find the route
// id first, because the helpers build their queries on it. Segments are addressed by seqnr and
// their ids are queried again on each call. Refusals are checked through the message boxes
// recorded in seam, along with the returned flag and unchanged rows. RouteMetricTest reuses this
// fixture and adds the length and track calculation.
class RouteToolsTest : public entrytest::EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is tested here before
        // the first query.
        if (IsSkipped()) return;
        route = sqlInt("SELECT id FROM en_route_rte WHERE txt_desig = 'R11'");
    }
    int segment(int seqnr) {
        return sqlInt("SELECT id FROM rte_seg WHERE route = " + std::to_string(route) + " AND seqnr = " +
                      std::to_string(seqnr));
    }
    // Every segment of the route with its usages and levels, ids included.
    std::string routeRows() {
        // Casting whole rows to text makes a change in any column visible, and the ids reveal a
        // row that was deleted and inserted again with equal values. The fixed ordering keeps two
        // snapshots comparable.
        const std::string r = std::to_string(route);
        return sql("SELECT string_agg(s::text, ';' ORDER BY s.seqnr) FROM rte_seg s WHERE route = " + r) + "|" +
               sql("SELECT string_agg(u::text, ';' ORDER BY u.id) FROM rte_seg_use u JOIN rte_seg s ON s.id = u.segment"
                   " WHERE s.route = " + r) + "|" +
               sql("SELECT string_agg(l::text, ';' ORDER BY l.id) FROM rte_seg_use_lvl l JOIN rte_seg_use u"
                   " ON u.id = l.segment_used JOIN rte_seg s ON s.id = u.segment WHERE s.route = " + r);
    }
    // What a copy carries of a segment: its parameters, then its usages with their levels, no ids.
    std::string copiedOf(int seqnr) {
        const std::string id = std::to_string(segment(seqnr));
        return sql("SELECT concat_ws(',', border, code_type, val_dist_ver_upper, uom_dist_ver_upper, val_dist_ver_lower,"
                   " uom_dist_ver_lower, val_wid, code_civ) FROM rte_seg WHERE id = " + id) + "|" + usesOf(seqnr);
    }
    std::string usesOf(int seqnr) {
        // The LEFT JOIN keeps a usage that has no level, and coalesce gives an empty string for a
        // segment without usages. concat_ws drops NULLs together with their separator, so expected
        // strings list only the values that are set.
        return sql("SELECT coalesce(string_agg(concat_ws(',', u.code_rte_avbl, u.code_dir, l.val_dist_ver_lower,"
                   " l.uom_dist_ver_lower, l.val_dist_ver_upper, l.uom_dist_ver_upper), ';' ORDER BY u.id, l.id), '')"
                   " FROM rte_seg_use u LEFT JOIN rte_seg_use_lvl l ON l.segment_used = u.id WHERE u.segment = " +
                   std::to_string(segment(seqnr)));
    }
    bool copy(int seqnr, TSegmentCopy mode, bool parametersToo = true) {
        return CopySegmentParameters(dm().DB, route, segment(seqnr), mode, seqnr, parametersToo);
    }
    void setWidth(int seqnr, int width) {
        exec("UPDATE rte_seg SET val_wid = " + std::to_string(width) + " WHERE id = " + std::to_string(segment(seqnr)));
    }
    int route = 0;
};

TEST_F(RouteToolsTest, FromThePreviousOnTheFirstSegmentIsRefused) {
    const std::string before = routeRows();
    EXPECT_FALSE(copy(1, TSegmentCopy::FromPrevious));
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Участок первый в маршруте\r\nКопирование предыдущего участка невозможно");
    EXPECT_EQ(routeRows(), before);
}

TEST_F(RouteToolsTest, FromThePreviousSkipsADeletedSegment) {
    setWidth(1, 25);
    // Different widths on segments 1 and 2 tell which of them served as the source: segment 3 must
    // end with 25, not 40.
    setWidth(2, 40);
    exec("UPDATE rte_seg SET valid = 'N' WHERE id = " + std::to_string(segment(2)));
    // With its own usage gone, whatever usesOf(3) returns afterwards must have come from the copy.
    exec("DELETE FROM rte_seg_use WHERE segment = " + std::to_string(segment(3)));
    ASSERT_TRUE(copy(3, TSegmentCopy::FromPrevious));
    EXPECT_EQ(copiedOf(3), copiedOf(1));
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(RouteToolsTest, OntoOthersReachesEveryLiveSegmentEarlierOnesToo) {
    setWidth(2, 40);
    // The changed lower level marks segment 2's usage, so equality below shows that levels were
    // copied along with the width.
    exec("UPDATE rte_seg_use_lvl SET val_dist_ver_lower = 120 WHERE segment_used IN"
         " (SELECT id FROM rte_seg_use WHERE segment = " + std::to_string(segment(2)) + ")");
    // The usage ids are taken before the copy. Afterwards only segment 2's id may remain on the
    // route, since the usages of segments 1 and 3 are replaced and segment 4 had none.
    const std::string oldUses = sql("SELECT string_agg(id::text, ',') FROM rte_seg_use");
    ASSERT_TRUE(copy(2, TSegmentCopy::OntoOthers));
    for (int seqnr : {1, 3, 4}) EXPECT_EQ(copiedOf(seqnr), copiedOf(2)) << seqnr;
    // The copies are new rows, the source's own usage stays.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM rte_seg_use u JOIN rte_seg s ON s.id = u.segment WHERE s.route = " +
                     std::to_string(route) + " AND u.id::text = ANY(string_to_array('" + oldUses + "', ','))"),
              1);
    // One level for each of the four segments: the source's own and three new ones. A lost,
    // doubled or left-over level would change the count.
    EXPECT_EQ(sqlInt("SELECT count(DISTINCT l.id) FROM rte_seg_use_lvl l JOIN rte_seg_use u ON u.id = l.segment_used"
                     " JOIN rte_seg s ON s.id = u.segment WHERE s.route = " + std::to_string(route)),
              4);
}

TEST_F(RouteToolsTest, WithoutParametersOnlyUsagesAndLevelsAreReplaced) {
    setWidth(2, 40);
    exec("DELETE FROM rte_seg_use WHERE segment = " + std::to_string(segment(3)));
    // Read before the copy, because with parametersToo false this width must survive although the
    // source now holds 40.
    const std::string width = sql("SELECT val_wid FROM rte_seg WHERE id = " + std::to_string(segment(3)));
    ASSERT_TRUE(copy(3, TSegmentCopy::FromPrevious, false));
    EXPECT_EQ(sql("SELECT val_wid FROM rte_seg WHERE id = " + std::to_string(segment(3))), width);
    EXPECT_EQ(usesOf(3), usesOf(2));
}

TEST_F(RouteToolsTest, ACopyFailingHalfWayChangesNothing) {
    setWidth(2, 40);
    exec("CREATE FUNCTION public.refuse_level() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    // A level row refers to its usage, so the trigger fires only once the copy has already
    // inserted a usage. Unchanged rows therefore show that the earlier steps were undone too.
    exec("CREATE TRIGGER refuse_level BEFORE INSERT ON rte_seg_use_lvl FOR EACH ROW EXECUTE FUNCTION public.refuse_level()");
    const std::string before = routeRows();
    EXPECT_ANY_THROW(copy(2, TSegmentCopy::OntoOthers));
    EXPECT_EQ(routeRows(), before);
}

TEST_F(RouteToolsTest, StandardStructureByTheSegmentsLimitsAndTracks) {
    db::TPSQLQuery query{&dm().DB, "lists"};
    TZevuDomain directions, usages;
    LoadDomain(query, "CODE_DIR", directions, true);
    LoadDomain(query, "CODE_RTE_AVBL", usages, true);
    const TSegmentUseLists lists{dm().UomDistVer, directions, usages};
    // The tables store domain ids, not codes, so the expected strings are built from ids looked up
    // in the same lists the tool receives.
    const std::string fl = std::to_string(DomainId("FL", dm().UomDistVer)), m = std::to_string(DomainId("M", dm().UomDistVer));
    auto code = [&](const char* c, const TZevuDomain& list) { return std::to_string(DomainId(c, list)); };
    struct Case {
        std::string limits;   // the SET of the segment
        std::string uses;     // usage, direction, lower value and unit, upper value and unit
    };
    // The first case runs from 0 M to an open top and gets all four bands. Only val_mag_track is
    // set, hence direction F, and CAT ends at 410 with no upper value because the segment's own
    // limit is NULL. In the second, 3000 to 6000 M selects OAT and GAT, and with both tracks NULL
    // the direction drops out of the string.
    const Case cases[] = {
        {"val_dist_ver_lower = 0, uom_dist_ver_lower = " + m + ", val_dist_ver_upper = NULL, uom_dist_ver_upper = NULL,"
         " val_mag_track = 10, val_revers_mag_track = NULL",
         code("VFR", usages) + "," + code("F", directions) + ",0," + fl + ",90," + fl + ";" +
         code("OAT", usages) + "," + code("F", directions) + ",120," + fl + ",150," + fl + ";" +
         code("GAT", usages) + "," + code("F", directions) + ",160," + fl + ",300," + fl + ";" +
         code("CAT", usages) + "," + code("F", directions) + ",410," + fl},
        {"val_dist_ver_lower = 3000, uom_dist_ver_lower = " + m + ", val_dist_ver_upper = 6000, uom_dist_ver_upper = " + m +
         ", val_mag_track = NULL, val_revers_mag_track = NULL",
         code("OAT", usages) + ",120," + fl + ",150," + fl + ";" + code("GAT", usages) + ",160," + fl + ",300," + fl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        // Both cases use segment 4, so the usages of the previous case are cleared first.
        exec("DELETE FROM rte_seg_use WHERE segment = " + std::to_string(segment(4)));
        // The limits and tracks must be stored before the call, which is given only the segment's
        // id and the lists.
        exec("UPDATE rte_seg SET " + c.limits + " WHERE id = " + std::to_string(segment(4)));
        AddStandardSegmentUses(dm().DB, segment(4), lists);
        EXPECT_EQ(usesOf(4), c.uses);
    }
}

// The demo route's legs on WGS 84 by GeodSolve -i (GeographicLib 2.1.2): ALMOS - ЗОРЕВСК 70288.434 m,
// 125.127 out and -54.113 back; ЗОРЕВСК (variation 11.2) - BERIN 89657.112 m, 81.084 and -97.744;
// BERIN - ОЗЁРНЫЙ 56034.971 m, -145.674 and 33.913.
class RouteMetricTest : public RouteToolsTest {
protected:
    // An empty `only` calculates the whole route, a segment id just that segment. The reader needs
    // its database and date before use.
    bool calculate(std::optional<int> only, TLengthUnits units = TLengthUnits::Metric) {
        TQveDbReader reader;
        reader.SetDatabase(&dm().DB);
        reader.WorkDate = dm().WorkingDate;
        return WriteRouteMetric(dm().DB, reader, route, only, {units, dm().UomDistHorz}, InverseOnMap(nullptr));
    }
    std::string metricOf(int seqnr) {
        return sql("SELECT concat_ws(',', val_len, val_true_track, val_revers_true_track) FROM rte_seg WHERE id = " +
                   std::to_string(segment(seqnr)));
    }
    // A missing unit becomes the word null, so it can be compared like an id.
    std::string unitOf(int seqnr) {
        return sql("SELECT coalesce(uom_dist::text, 'null') FROM rte_seg WHERE id = " + std::to_string(segment(seqnr)));
    }
};

TEST_F(RouteMetricTest, TheWholeRouteInKilometresAndNauticalMiles) {
    const std::string lastBefore = metricOf(4);
    ASSERT_TRUE(calculate(std::nullopt));
    // 70288.434 m becomes 70.3 km, and the way back is -54.113 + 360 = 305.887, stored as 306.
    EXPECT_EQ(metricOf(1), "70.3,125,306");
    EXPECT_EQ(metricOf(2), "89.7,81,262");
    EXPECT_EQ(metricOf(3), "56,214,34");
    // The magnetic track is the true one less the start's variation: 81.084 - 11.2 = 69.884,
    // stored as 70.
    EXPECT_EQ(sql("SELECT val_mag_track FROM rte_seg WHERE id = " + std::to_string(segment(2))), "70");
    EXPECT_EQ(unitOf(1), std::to_string(DomainId("KM", dm().UomDistHorz)));
    EXPECT_EQ(metricOf(4), lastBefore);   // the end point starts no segment
    ASSERT_TRUE(calculate(std::nullopt, TLengthUnits::English));
    // The second run overwrites the first: 70288.434 / 1852 = 37.95 rounds to 38.0, which reads as
    // 38. The tracks do not depend on the unit.
    EXPECT_EQ(metricOf(1), "38,125,306");
    EXPECT_EQ(metricOf(2), "48.4,81,262");
    EXPECT_EQ(metricOf(3), "30.3,214,34");
    EXPECT_EQ(unitOf(3), std::to_string(DomainId("NM", dm().UomDistHorz)));
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(RouteMetricTest, TheCurrentSegmentOnlyAndTheLastRowChangesNothing) {
    const std::string before = routeRows();
    // Segment 4 is the route's end point with no leg after it, so the call returns false and
    // writes nothing.
    EXPECT_FALSE(calculate(segment(4)));
    EXPECT_EQ(routeRows(), before);
    ASSERT_TRUE(calculate(segment(2)));
    EXPECT_EQ(metricOf(2), "89.7,81,262");
    // Segment 1 does not hold the values a whole-route run would give it, so only the requested
    // segment was written.
    EXPECT_NE(metricOf(1), "70.3,125,306");
}

TEST_F(RouteMetricTest, ARouteOfOneSegmentIsRefused) {
    // Usages are deleted first, as they are found through the segment rows that the next statement
    // removes.
    exec("DELETE FROM rte_seg_use WHERE segment IN (SELECT id FROM rte_seg WHERE route = " + std::to_string(route) +
         " AND seqnr > 1)");
    exec("DELETE FROM rte_seg WHERE route = " + std::to_string(route) + " AND seqnr > 1");
    const std::string before = routeRows();
    EXPECT_FALSE(calculate(std::nullopt));
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Ошибка при выполнении расчёта.\r\nМаршрут пуст или содержит одну точку");
    EXPECT_EQ(routeRows(), before);
}

TEST_F(RouteMetricTest, AUnitMissingFromItsListIsWrittenAsNull) {
    // With an empty unit list the code KM has no id. The call still succeeds and stores NULL as
    // the unit. It is made directly because calculate() passes the loaded list.
    TZevuDomain noUnits;
    TQveDbReader reader;
    reader.SetDatabase(&dm().DB);
    reader.WorkDate = dm().WorkingDate;
    ASSERT_TRUE(WriteRouteMetric(dm().DB, reader, route, segment(1), {TLengthUnits::Metric, noUnits},
                                 InverseOnMap(nullptr)));
    EXPECT_EQ(unitOf(1), "null");
}

} // namespace
