// AD 2 sheets 4 and 5: the obstacles of the aerodrome and of its runway directions; the
// meteorological office and, per runway direction, the runway, slope and declared-distance rows.
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"
#include "Number.h"

using namespace aip;   // the sheets' shared pieces and the RTF text

namespace {

// Each obstacle in its latest valid construction state (greatest work_hr) and that state's first
// valid vertex (lowest seqnr); the vertex may be missing, and then shows as a null coordinate.
std::string obstacleSql(const std::string& name, const std::string& links) {
    // Builds the query up to its last join; the caller appends the WHERE and ORDER BY clauses. The
    // links must bring in the obstacle table as O. The name becomes column 1, which ORDER BY 1
    // relies on. An obstacle without a valid construction state drops out through the inner join,
    // while a missing vertex keeps its row.
    return "SELECT " + name +
           " AS name, O.code_type, V.geo_lat, V.geo_long, C.val_hgt, C.uom_elev, O.mark_pattern, O.code_status, "
           "O.mark_first_color, O.txt_rmk FROM " + links +
           " JOIN constr_time C ON C.id = (SELECT S.id FROM constr_time S WHERE S.obstacle = O.id AND "
           "S.valid <> 'N' ORDER BY S.work_hr DESC NULLS LAST, S.id DESC LIMIT 1) "
           "LEFT OUTER JOIN obstacle_vertex V ON V.id = (SELECT X.id FROM obstacle_vertex X WHERE "
           "X.obst_constr = C.id AND X.valid <> 'N' ORDER BY X.seqnr, X.id LIMIT 1) ";
}

const std::string kAerodromeObstacles =
    obstacleSql("O.txt_name", "obstacle_in L JOIN obstacle O ON O.id = L.obstacle") +
    "WHERE L.object = :id AND L.valid <> 'N' AND O.valid <> 'N' ORDER BY 1, O.id";
// The name starts with the runway designator, as in "RW07 mast", so sorting by column 1 groups the
// obstacles by direction. COALESCE is needed because joining a null to text would make the whole
// name null. An obstacle linked to two directions appears under each.
const std::string kRunwayObstacles =
    obstacleSql("'RW' || COALESCE(trim(D.txt_desig), '') || ' ' || COALESCE(O.txt_name, '')",
                "obstacle_dir L JOIN rwy_direction D ON D.id = L.rwydir JOIN rwy R ON R.id = D.rwy "
                "JOIN obstacle O ON O.id = L.obstacle") +
    "WHERE R.adhp = :id AND R.valid <> 'N' AND D.valid <> 'N' AND L.valid <> 'N' AND O.valid <> 'N' "
    "ORDER BY 1, O.id";

const std::string kDirections =
    "SELECT D.id, D.rwy, D.txt_desig, D.val_true_brg, D.val_mag_brg, R.val_len_nominal, R.val_wid_nominal, "
    "R.val_len_strip, R.val_wid_strip, R.uom_dim_strip, R.code_composition, R.txt_rmk "
    "FROM rwy_direction D JOIN rwy R ON R.id = D.rwy "
    "WHERE R.adhp = :id AND R.valid <> 'N' AND D.valid <> 'N' AND R.mode = 'W' ORDER BY D.txt_desig, D.id";
// The order is tied to the rows built in FillMeteoAndRunways: the tag at an index receives the row
// at the same index.
const std::vector<std::string> kRunwayTags = {"$RWYDIR", "$RWYSLOPE", "$DECLDIST"};

// A cell that starts a new paragraph within the cell.
constexpr const char* kCellParagraph = "}{\\par }{\\f1\\fs16\\ ";

// Converts first and rounds afterwards, so the rounding applies to metres and not to the source
// unit. The text carries no unit.
std::string wholeMetres(const db::Variant& value, const std::string& unitCode) {
    return std::to_string(roundHalfEven(HorzToMetres(value, unitCode)));
}

// "length x width" in whole metres.
std::string dimensionsText(const db::Variant& length, const db::Variant& width, const std::string& unitCode) {
    return wholeMetres(length, unitCode) + " x " + wholeMetres(width, unitCode);
}

// A centre-line point of a runway as the slopes read it.
struct SlopePoint {
    std::string name;   // its direction's designator, "*" or nothing
    double elevationM;
    // Distance to the next point in the list; zero keeps the point from starting a slope.
    long long distanceM;
};

} // namespace

// ---- Sheet 4 ------------------------------------------------------------------------------------

void TAirportAIP::FillObstacles(std::string& page) {
    // Both tables have the same columns and differ only in tag and query, so one loop fills them.
    // The queries are held by pointer to avoid copying the text.
    for (const auto& [tag, sql] : {std::pair{"$ADOBST", &kAerodromeObstacles}, {"$RWYOBS", &kRunwayObstacles}}) {
        OpenSheetQuery(mWork1, *sql, {{"id", db::Variant(mAerodromeId)}});
        // Has to come before the rows are built, since AddObstacleRow reads the coordinates
        // through DisplayText.
        ShowCoordinates(mWork1);
        if (mWork1.IsEmpty()) {
            ReplaceTag(page, tag, "nil");
        } else if (int position = RemoveRowTemplate(tag, page); position > 0) {
            // The position is passed by reference and moves on with each inserted row, which keeps
            // the rows in query order.
            for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) AddObstacleRow(page, position);
        }
        // Runs whether rows were written or not, so that the next pass can open its own query on
        // the same object.
        mWork1.Close();
    }
}

void TAirportAIP::AddObstacleRow(std::string& page, int& position) {
    const auto text = [this](const char* column) { return mWork1.FieldByName(column).AsString(); };
    // Collects the names of pattern, status and first colour that exist, each followed by a space;
    // empty ones leave no gap.
    std::string marking;
    for (const char* column : {"mark_pattern", "code_status", "mark_first_color"})
        if (const std::string name = CatalogName(mWork1, column); !name.empty()) marking += name + " ";
    // Stores where the next row goes. The six cells follow the table's columns: name, type,
    // coordinates, elevation with unit, marking and remark.
    position = InsertTableRow(
        page, position,
        {RtfText(dbcore::trimmed(text("name"))), SanitizeValue(CatalogName(mWork1, "code_type")),
         rtfValue(mWork1.FieldByName("geo_lat").DisplayText()) + " " +
             rtfValue(mWork1.FieldByName("geo_long").DisplayText()),
         rtfValue(text("val_hgt")) + " " + SanitizeValue(CatalogName(mWork1, "uom_elev")), SanitizeValue(marking),
         RtfText(dbcore::trimmed(text("txt_rmk")))});
}

// ---- Sheet 5 ------------------------------------------------------------------------------------

void TAirportAIP::FillMeteoAndRunways(std::string& page) {
    const db::Variant id(mAerodromeId);
    OpenSheetQuery(sheetSql("txt_name, txt_time", "unit", " AND code_type = :met"),
                   {{"id", id}, {"met", idOrNone(DomainId("MET", UnitTypes))}});
    // Only the first office found is shown. Without one, both tags become "nil".
    const bool office = !mWork2.IsEmpty();
    ReplaceTag(page, "$METEO.NAME", office ? rtfValue(mWork2.Fields(0).AsString()) : "nil");
    ReplaceTag(page, "$METEO.TIME", office ? rtfValue(mWork2.Fields(1).AsString()) : "nil");
    mWork2.Close();

    // mWork1 stays open as the outer loop over the directions, and the row builders read its
    // current record. They run their own queries on mWork2, so none of them may reopen mWork1.
    OpenSheetQuery(mWork1, kDirections, {{"id", id}});
    if (mWork1.IsEmpty()) {
        for (const auto& tag : kRunwayTags) ReplaceTag(page, tag, "nil");
        mWork1.Close();
        return;
    }
    db::TFieldGetTextEvent unused;
    // The handlers must be in place before the loop, because RunwayRow takes the bearings as
    // DisplayText. SlopeRow reads the plain value and does not depend on them.
    for (const char* bearing : {"val_true_brg", "val_mag_brg"})
        SwapGetText(mWork1, bearing, unused, db::TFieldGetTextEvent(this, &TAirportAIP::BearingGetText));
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        const std::vector<std::vector<std::string>> rows = {RunwayRow(), SlopeRow(), DeclaredDistancesRow()};
        // Rows go in before the template, which stays in the page for the next direction; this
        // keeps the directions in order. The templates are removed only after the loop.
        for (std::size_t i = 0; i < kRunwayTags.size(); ++i) PutRowBeforeTemplate(page, kRunwayTags[i], rows[i]);
    }
    mWork1.Close();
    for (const auto& tag : kRunwayTags) RemoveRowTemplate(tag, page);
}

// Returns six cells: designator, both bearings, dimensions, strength with surface, threshold
// position and threshold elevation. The last two stay "nil" unless the centre-line query supplies
// them.
std::vector<std::string> TAirportAIP::RunwayRow() {
    const std::string stripUnit = DomainCode(mWork1.FieldByName("uom_dim_strip").Value(), Reader.List(rlUomDistHorz));
    const db::Variant runway = mWork1.FieldByName("rwy").Value();
    std::vector<std::string> cells = {
        rtfValue(mWork1.FieldByName("txt_desig").AsString()),
        rtfValue(mWork1.FieldByName("val_true_brg").DisplayText()) + kCellParagraph +
            rtfValue(mWork1.FieldByName("val_mag_brg").DisplayText()),
        dimensionsText(mWork1.FieldByName("val_len_nominal").Value(), mWork1.FieldByName("val_wid_nominal").Value(),
                       stripUnit),
        JoinRows("SELECT code_strength, txt_descr_strength FROM rwy_geometry WHERE rwy = :rwy AND valid <> 'N' "
                 "ORDER BY seqnr, id",
                 {{"rwy", runway}}, {":code_strength", "txt_descr_strength"}, "_,", 1) +
            SanitizeValue(CatalogName(mWork1, "code_composition")),
        "nil", "nil"};

    // Of the direction's own centre-line points only the first by sequence number is read; it is
    // written as the threshold.
    OpenSheetQuery("SELECT geo_lat, geo_long, val_elev, uom_elev FROM rwy_cline_point WHERE rwydir = :dir AND "
                   "valid <> 'N' ORDER BY seqnr, id",
                   {{"dir", mWork1.FieldByName("id").Value()}});
    ShowCoordinates(mWork2);
    if (!mWork2.IsEmpty()) {
        const db::TField& latitude = mWork2.FieldByName("geo_lat");
        const db::TField& longitude = mWork2.FieldByName("geo_long");
        const db::TField& elevation = mWork2.FieldByName("val_elev");
        // The position needs both coordinates, and the elevation is tested apart from it, so
        // either cell can be filled without the other.
        if (!latitude.IsNull() && !longitude.IsNull())
            cells[4] = rtfValue(latitude.DisplayText()) + " " + RtfText(longitude.DisplayText());
        if (!elevation.IsNull())
            cells[5] = "THR " + win::formatFixed(elevation.AsFloat(), 1) + " " +
                       RtfText(DomainName(mWork2.FieldByName("uom_elev").Value(), Reader.List(rlUomElev)));
    }
    // The field references above belong to this query, so it is closed only after their last use.
    mWork2.Close();
    return cells;
}

// Computes the slopes of the whole runway for each of its directions and picks the text for the
// one at hand. The other five cells are stopway, protection area, strip size, obstacle-free-zone
// remarks and the runway's remark.
std::vector<std::string> TAirportAIP::SlopeRow() {
    const db::Variant direction = mWork1.FieldByName("id").Value();
    const db::Variant runway = mWork1.FieldByName("rwy").Value();
    // Selects by runway, not by direction, because a slope needs the points between the thresholds
    // too. The outer join keeps points that belong to no valid direction; their designator is then
    // null.
    OpenSheetQuery("SELECT D.txt_desig, P.val_elev, P.uom_elev, P.horz_dist FROM rwy_cline_point P "
                   "LEFT OUTER JOIN rwy_direction D ON D.id = P.rwydir AND D.valid <> 'N' "
                   "WHERE P.rwy = :rwy AND P.valid <> 'N' ORDER BY P.seqnr, P.id",
                   {{"rwy", runway}});
    std::vector<SlopePoint> points;
    int designated = 0;
    for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
        SlopePoint point;
        point.name = dbcore::trimmed(mWork2.Fields(0).AsString());
        // An odd count means that one threshold has been passed and the next not yet reached.
        // Points before the first or after the second therefore stay nameless and start no slope.
        if (!mWork2.Fields(0).IsNull()) ++designated;
        else if (designated % 2 == 1) point.name = "*";   // a point between the two thresholds
        const db::Variant unit = mWork2.Fields(2).Value();
        point.elevationM = ToMetres(mWork2.Fields(1).Value(), DomainCode(unit, Reader.List(rlUomElev)), false);
        // A point without an elevation unit gets distance 0, which removes the slope that would
        // start at it.
        point.distanceM = unit.isNull() ? 0 : roundHalfEven(FieldAsFloat(mWork2.Fields(3).Value(), 0));
        points.push_back(point);
    }
    mWork2.Close();
    std::string forward, reverse;
    // Writing i + 1 on the left avoids an unsigned wrap for an empty list. The last point has no
    // successor and starts no slope.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const SlopePoint& p = points[i];
        if (p.name.empty() || p.distanceM == 0) continue;
        // From 120.0 to 123.0 over 600 the rise is 3.0, which adds " / 0.5" to the forward text
        // and " / -0.5" to the reverse one.
        const double rise = points[i + 1].elevationM - p.elevationM;
        forward += " / " + win::formatFixed(rise * 100 / double(p.distanceM), 1);
        reverse += " / " + win::formatFixed(-rise * 100 / double(p.distanceM), 1);
    }

    // The bearing's value decides: a westerly runway (275.5 too) reads the slopes forward.
    const bool westerly = FieldAsFloat(mWork1.FieldByName("val_mag_brg").Value(), 0) >= 180;
    // Expects a query on :dir that returns length, width and unit in this order. Only the first
    // record is used, and no record gives an empty text. It works on mWork2, so the centre-line
    // query must be closed before the first call.
    const auto firstRowDimensions = [&](const std::string& sql) {
        OpenSheetQuery(sql, {{"dir", direction}});
        const std::string text =
            mWork2.IsEmpty() ? std::string()
                             : dimensionsText(mWork2.Fields(0).Value(), mWork2.Fields(1).Value(),
                                              DomainCode(mWork2.Fields(2).Value(), Reader.List(rlUomDistHorz)));
        mWork2.Close();
        return text;
    };
    const std::string stopway = firstRowDimensions(
        "SELECT val_len, val_wid, uom_dim FROM swy WHERE rwydir = :dir AND valid <> 'N' ORDER BY id");
    const std::string protection = firstRowDimensions("SELECT val_len, val_wid, uom_dim FROM "
                                                      "landing_protection_area WHERE object = :dir AND valid <> 'N' "
                                                      "ORDER BY id");
    const std::string stripUnit = DomainCode(mWork1.FieldByName("uom_dim_strip").Value(), Reader.List(rlUomDistHorz));
    return {westerly ? forward : reverse, stopway, protection,
            dimensionsText(mWork1.FieldByName("val_len_strip").Value(), mWork1.FieldByName("val_wid_strip").Value(),
                           stripUnit),
            JoinRows("SELECT txt_rmk FROM ad_hp_surface_border WHERE object = :rwy AND border_type = :ofz AND "
                     "valid <> 'N' ORDER BY id",
                     {{"rwy", runway}, {"ofz", idOrNone(DomainId("OFZ", SurfaceTypes))}}, {"txt_rmk"}, ",", 0),
            rtfValue(mWork1.FieldByName("txt_rmk").AsString())};
}

// Cell 0 holds the designator, cells 1 to 4 the distances and cell 5 the remarks. Distances
// without a record keep the initial "nil".
std::vector<std::string> TAirportAIP::DeclaredDistancesRow() {
    std::vector<std::string> cells(6, "nil");
    cells[0] = RtfText(dbcore::trimmed(mWork1.FieldByName("txt_desig").AsString()));
    OpenSheetQuery("SELECT T.code_type, T.val_dist, T.uom_dist, T.txt_rmk FROM rwy_direction_decl_dist T "
                   "JOIN rwy_direction D ON D.id = T.rwydir WHERE T.rwydir = :dir AND T.valid <> 'N' AND "
                   "D.valid <> 'N' ORDER BY T.id",
                   {{"dir", mWork1.FieldByName("id").Value()}});
    const TZevuDomain& types = Reader.List(rlCodeTypeDeclDistRwy);
    std::string remarks;
    for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
        const db::Variant type = mWork2.Fields(0).Value();
        const std::string name = DomainName(type, types);
        // By the Russian name of the distance, or by its ICAO code where the code list names it so.
        const int k = numberedCode("01:РДР 02:РДВ 03:РДПВ 04:РПД ", name)
                          .value_or(numberedCode("01:TORA 02:TODA 03:ASDA 04:LDA ", DomainCode(type, types)).value_or(0));
        // The test for k > 0 protects the designator in cell 0 from unknown types. When a type
        // occurs twice, the record with the greater id overwrites the earlier one.
        if (k > 0 && !mWork2.Fields(1).IsNull())
            cells[std::size_t(k)] =
                wholeMetres(mWork2.Fields(1).Value(), DomainCode(mWork2.Fields(2).Value(), Reader.List(rlUomDistHorz)));
        // Remarks are collected even when the type is unknown or the distance is null, each with
        // the type's name in front and "; " behind.
        if (const std::string remark = dbcore::trimmed(mWork2.Fields(3).AsString()); !remark.empty())
            remarks += RtfText(name) + ": " + RtfText(remark) + "; ";
    }
    mWork2.Close();
    cells[5] = SanitizeValue(remarks);
    return cells;
}
