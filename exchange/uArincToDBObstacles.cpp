// The obstacles of an ARINC 424 import: no prepared list; each decoded obstacle finds itself by its
// identifier and region, and writes its row, its construction state of the record's date, that
// state's one vertex and, for a new obstacle of an aerodrome, its distance and bearing from it.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "Database.h"

#include <cmath>
#include <numbers>

using namespace arincimport;

namespace {

// PrepareObstacles hands this set to PrepareBlock. It holds the obstacle, its construction states
// and their vertices. The obstacle_in table, which WriteObstacleLink fills, is not in it.
constexpr TArincTriggerSet kObstacleTables[] = {
    {"obstacle", "obst", 255}, {"constr_time", "obct", 255}, {"obstacle_vertex", "obsv", 255}};

// The library's marking patterns in our catalogue's codes: a single colour and a flag are neither
// bands nor markers.
const char* patternCode(const std::string& pattern) {
    if (pattern == "MR") return "MARKERS";
    if (pattern == "HB" || pattern == "VB") return "STRIPES";
    if (pattern == "CQ") return "CHECKER";
    if (pattern == "MC" || pattern == "FL") return "OTHER";
    // A pattern not listed above, an empty one included, ends here, so idOf is asked for a named
    // code and not for empty text.
    return "NONE";
}

// The light colours: our catalogue holds the letters themselves.
std::string lightColourCode(char letter) {
    switch (letter) {
    case 'B': case 'G': case 'P': case 'R': case 'W': case 'Y': return std::string(1, letter);
    // Any other character, a blank or zero byte included, gives empty text, so SetObstacleParams
    // looks up an empty name instead of a stray letter.
    default: return {};
    }
}

// A missing date becomes NULL. In LocateObstacle a comparison with NULL matches no row, so an
// undated record finds no stored state and gets a new one.
void setDate(db::TParam& param, const std::optional<db::TDateTime>& date) {
    if (date) param.setAsDate(*date);
    else param.Clear();
}

// Shared by the UPDATE in WriteObstacle and the INSERT in WriteObstacleVertex, so both must name
// :lat, :lng and :height. The height here is the one above ground; the one above sea level goes to
// the construction state.
void setVertexParams(db::TPSQLQuery& query, const T3dPoint& packed, const TObstacleRec& record) {
    query.ParamByName("lat").setAsFloat(packed.x);
    query.ParamByName("lng").setAsFloat(packed.y);
    query.ParamByName("height").setAsFloat(record.heightAboveGround);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The aerodrome code of an obstacle: one whose last two characters are digits is completed by the
// region in front, cut to four characters.
std::string obstacleAerodrome(const std::string& code, const std::string& region) {
    // With region UU the code DD01 becomes UUDD01 and is cut to UUDD. A region that already has
    // four characters replaces the code altogether. The length is tested first, so code[2] and
    // code[3] exist.
    if (code.size() == 4 && isDigit(code[2]) && isDigit(code[3])) return (region.substr(0, 4) + code).substr(0, 4);
    return code;
}

// The SET list of the UPDATE. Its placeholders are the ones SetObstacleParams binds, and the
// INSERT in WriteObstacle spells out the same columns again, so a new column has to be added in
// all three places.
const char* kObstacleColumns =
    "txt_name = :name, mark_pattern = :pattern, mark_first_color = :firstcolor, mark_second_color = :seccolor, "
    "code_status = :status, light_color = :lgcolor, light_mode = :lgmode, group_of = :isgroup, code_metric = :metric, "
    "box_len = :boxlen, box_wid = :boxwid, uom_len = :uomlen, frangible = :frangible, mobile = :mobile";

} // namespace

// What an obstacle record finds of itself.
struct TArincImportDB::ObstacleState {
    // The id of the stored row, or for a new obstacle the id reserved for the coming INSERT.
    std::int32_t obstacle = 0;
    db::Variant border;
    std::uint8_t state = 0;        // 0 stored, 1 new
    // For a stored obstacle, null means that no state is dated on or before the record. For a new
    // one this is the id reserved for its first state.
    db::Variant construction;
    // Null for a stored obstacle whose state is missing or has no vertex numbered 1; WriteObstacle
    // then inserts one.
    db::Variant vertex;
    // Looked up for new obstacles only. While it is null, WriteObstacleLink writes nothing.
    db::Variant adhp;
    T3dPoint adhpPosition;         // kind 9 when the aerodrome has coordinates
};

void TArincImportDB::PrepareObstacles() {
    // A closed database is reported once here; WriteObstacle then returns without a message for
    // each record.
    if (!HasDatabase()) return LogError(101, "obstacle", "База закрыта");
    PrepareBlock(Kind::Obstacles, kObstacleTables, [] {});
}

// LocateObstacle decides the path. A stored obstacle is updated and whichever of its state and
// vertex is missing is inserted; a new one is inserted whole under the ids reserved for it. Both
// paths run inside the record group, together with the deletion of surplus vertices that
// LocateObstacle does.
void TArincImportDB::WriteObstacle(const TObstacleRec& record) {
    if (!HasDatabase()) return;
    const std::string ident = fieldText(record.typeName, sizeof record.typeName);
    const std::string region = fieldText(record.region, sizeof record.region);
    const std::optional<db::TDateTime> date = dateOf(record.stateDate);
    InRecordGroup("obstacle", region + " " + ident, [&] {
        const ObstacleState found = LocateObstacle(record, region, date);
        // The packed form is for the vertex columns only; WriteObstacleLink computes with
        // record.position itself.
        const T3dPoint packed = PointToPackedDms(record.position);
        if (found.state == 0) {
            mWork.setSql(std::string("UPDATE obstacle SET ") + kObstacleColumns + ", mode = 'W', valid = 'Y' WHERE id = :id");
            mWork.ParamByName("id").setAsInteger(found.obstacle);
            SetObstacleParams(mWork, record);
            mWork.ExecSQL();
            db::Variant construction = found.construction;
            // States later than the record stay untouched, and the new state is added beside them.
            // The empty reserved id makes WriteConstructionState take one of its own.
            if (construction.isNull()) {
                construction = WriteConstructionState({}, found.obstacle, date, record);
            } else {
                // This also moves the state to the record's date: with states of day 10 and day
                // 30, a record of day 20 turns the first into a state of day 20.
                mWork.setSql("UPDATE constr_time SET work_hr = :workhr, code_datum = :datum, val_hgt = :amsl, "
                             "uom_elev = :uomelev WHERE id = :id");
                mWork.ParamByName("id").setValue(construction);
                SetConstructionParams(mWork, date, record);
                mWork.ExecSQL();
            }
            // A state inserted just above always comes this way, because LocateObstacle looks for
            // a vertex only after it has found a state.
            if (found.vertex.isNull()) {
                WriteObstacleVertex({}, construction, packed, record);
            } else {
                mWork.setSql("UPDATE obstacle_vertex SET seqnr = 1, geo_lat = :lat, geo_long = :lng, val_elev = :height "
                             "WHERE id = :id");
                mWork.ParamByName("id").setValue(found.vertex);
                setVertexParams(mWork, packed, record);
                mWork.ExecSQL();
            }
            // The link to the aerodrome is written for new obstacles only, so a stored one ends
            // here.
            return;
        }
        // The border and the identifier are set only here. They are what LocateObstacle searches
        // by, so an update has no need to change them.
        mWork.setSql("INSERT INTO obstacle (id, border, code_id, txt_name, mark_pattern, mark_first_color, "
                     "mark_second_color, code_status, light_color, light_mode, group_of, code_metric, box_len, box_wid, "
                     "uom_len, frangible, mobile) VALUES (:id, :border, :codeid, :name, :pattern, :firstcolor, :seccolor, "
                     ":status, :lgcolor, :lgmode, :isgroup, :metric, :boxlen, :boxwid, :uomlen, :frangible, :mobile)");
        mWork.ParamByName("id").setAsInteger(found.obstacle);
        mWork.ParamByName("border").setValue(found.border);
        mWork.ParamByName("codeid").setAsString(ident);
        SetObstacleParams(mWork, record);
        mWork.ExecSQL();
        // Parents go first, since the state names the obstacle's id and the vertex names the
        // state's. The returned id can be dropped because a reserved id comes back unchanged, and
        // the vertex uses that same id.
        WriteConstructionState(found.construction, found.obstacle, date, record);
        WriteObstacleVertex(found.vertex, found.construction, packed, record);
        WriteObstacleLink(found, record);
    });
}

TArincImportDB::ObstacleState TArincImportDB::LocateObstacle(const TObstacleRec& record, const std::string& region,
                                                             const std::optional<db::TDateTime>& date) {
    ObstacleState found;
    // The condition on G.world_region undoes the outer join: an obstacle without a border, or with
    // one in another region, is not found and the record counts as new. Among duplicates the
    // lowest id wins.
    mLookup.setSql("SELECT O.id, O.border FROM obstacle O LEFT JOIN \"GEO_BORDER\" G ON G.id = O.border "
                   "WHERE O.code_id = :codeid AND G.world_region = :region ORDER BY O.id LIMIT 1");
    mLookup.ParamByName("codeid").setAsString(fieldText(record.typeName, sizeof record.typeName));
    mLookup.ParamByName("region").setAsString(region);
    mLookup.Open();
    if (!mLookup.IsEmpty()) {
        found.obstacle = mLookup.Fields(0).AsInteger();
        found.border = mLookup.Fields(1).Value();
        mLookup.Close();
        // The newest state not later than the record, and of two on the same date the one with the
        // higher id. With states of day 10 and day 30, a record of day 20 gets the first and a
        // record of day 5 gets none.
        mLookup.setSql("SELECT id FROM constr_time WHERE obstacle = :id AND work_hr <= :sdate "
                       "ORDER BY work_hr DESC, id DESC LIMIT 1");
        mLookup.ParamByName("id").setAsInteger(found.obstacle);
        setDate(mLookup.ParamByName("sdate"), date);
        mLookup.Open();
        if (!mLookup.IsEmpty()) found.construction = mLookup.Fields(0).Value();
        mLookup.Close();
        if (found.construction.isNull()) return found;
        mLookup.setSql("SELECT id FROM obstacle_vertex WHERE obst_constr = :id AND seqnr = 1 ORDER BY id LIMIT 1");
        mLookup.ParamByName("id").setValue(found.construction);
        mLookup.Open();
        if (!mLookup.IsEmpty()) found.vertex = mLookup.Fields(0).Value();
        mLookup.Close();
        // The state keeps only vertices numbered 1. IS DISTINCT FROM also removes rows whose seqnr
        // is NULL, which a plain <> would leave behind.
        mWork.setSql("DELETE FROM obstacle_vertex WHERE obst_constr = :id AND seqnr IS DISTINCT FROM 1");
        mWork.ParamByName("id").setValue(found.construction);
        mWork.ExecSQL();
        return found;
    }
    mLookup.Close();
    found.state = 1;
    // Ids are taken before any row is written, so that WriteObstacle can tie the obstacle, its
    // state and its vertex together.
    found.obstacle = std::int32_t(LookupId(7, {}).toInt64());
    found.construction = LookupId(7, {});
    found.vertex = LookupId(3, {});
    found.border = LookupId(4, region);
    const std::string aerodrome = obstacleAerodrome(fieldText(record.aerodrome, sizeof record.aerodrome), region);
    // Only a link of '3' with a four-character code leads to an aerodrome. For others adhp stays
    // null, and the obstacle is written without a link.
    if (record.link != '3' || aerodrome.size() != 4) return found;
    // Read afresh for each obstacle.
    found.adhp = LookupId(6, aerodrome);
    if (found.adhp.isNull()) return found;
    mLookup.setSql("SELECT geo_lat, geo_long FROM ad_hp WHERE id = :id");
    mLookup.ParamByName("id").setValue(found.adhp);
    mLookup.Open();
    // One missing or unreadable coordinate is enough to leave the kind unset, and
    // WriteObstacleLink then skips the obstacle.
    if (!mLookup.IsEmpty() && !mLookup.Fields(0).IsNull() && !mLookup.Fields(1).IsNull()) {
        found.adhpPosition.x = ParseCoordText(mLookup.Fields(0).AsString());
        found.adhpPosition.y = ParseCoordText(mLookup.Fields(1).AsString());
        if (found.adhpPosition.x != kUnreadableCoord && found.adhpPosition.y != kUnreadableCoord)
            found.adhpPosition.kind = kValidPointKind;
    }
    mLookup.Close();
    return found;
}

// Binds what the UPDATE and the INSERT have in common; WriteObstacle binds :id, :border and
// :codeid itself. Coded values are stored as catalogue ids, found by idOf in the lists held by the
// class.
void TArincImportDB::SetObstacleParams(db::TPSQLQuery& q, const TObstacleRec& record) {
    const auto yesNo = [&](bool yes) { return idOf(yes ? "Y" : "N", mYesNo); };
    q.ParamByName("name").setAsString(fieldText(record.name, sizeof record.name));
    q.ParamByName("pattern").setValue(idOf(patternCode(fieldText(record.pattern, sizeof record.pattern)), mPatterns));
    q.ParamByName("lgcolor").setValue(idOf(lightColourCode(record.lightColour), mColours));
    q.ParamByName("firstcolor").setValue(idOf(fieldText(record.firstColour, sizeof record.firstColour), mMarkedColours));
    q.ParamByName("seccolor").setValue(idOf(fieldText(record.secondColour, sizeof record.secondColour), mMarkedColours));
    q.ParamByName("status").setValue(mCompleted);
    q.ParamByName("lgmode").setValue(idOf(std::to_string(record.lightMode), mLightModes));
    // Only the low byte counts: 0x0101 is a group, 0x0100 is not.
    q.ParamByName("isgroup").setValue(yesNo((record.group & 0xFF) != 0));
    q.ParamByName("metric").setValue(mPointMetric);
    q.ParamByName("boxlen").setAsFloat(record.boxLength);
    q.ParamByName("boxwid").setAsFloat(record.boxWidth);
    // uom_len holds a horizontal unit.
    q.ParamByName("uomlen").setValue(idOf("M", mDistHorzUnits));
    q.ParamByName("frangible").setValue(yesNo(record.frangible != 0));
    q.ParamByName("mobile").setValue(yesNo(record.metricKind == 3));
}

// Returns the id it used, reserved or newly taken, so that the caller can attach a vertex to it.
db::Variant TArincImportDB::WriteConstructionState(const db::Variant& reserved, std::int32_t obstacle,
                                                   const std::optional<db::TDateTime>& date, const TObstacleRec& record) {
    const db::Variant id = reserved.isNull() ? LookupId(7, {}) : reserved;
    // The aggregate gives one row even when the obstacle has no state yet, so the first state is
    // inserted too and numbered 1. After states 1, 2 and 5 the next is 6.
    mWork.setSql("INSERT INTO constr_time (id, obstacle, seqnr, work_hr, code_datum, val_hgt, uom_elev) "
                 "SELECT :id, :obstid, coalesce(max(seqnr), 0) + 1, :workhr, :datum, :amsl, :uomelev "
                 "FROM constr_time WHERE obstacle = :owner");
    mWork.ParamByName("id").setValue(id);
    mWork.ParamByName("obstid").setAsInteger(obstacle);
    mWork.ParamByName("owner").setAsInteger(obstacle);
    SetConstructionParams(mWork, date, record);
    mWork.ExecSQL();
    return id;
}

// Serves the INSERT and the UPDATE of a state. The date can be NULL only in the INSERT, since an
// undated record never finds a state to update.
void TArincImportDB::SetConstructionParams(db::TPSQLQuery& query, const std::optional<db::TDateTime>& date,
                                           const TObstacleRec& record) {
    setDate(query.ParamByName("workhr"), date);
    query.ParamByName("datum").setValue(mWgs);
    query.ParamByName("amsl").setAsFloat(record.position.h);
    query.ParamByName("uomelev").setValue(idOf("M", mElevUnits));
}

void TArincImportDB::WriteObstacleVertex(const db::Variant& reserved, const db::Variant& state, const T3dPoint& packed,
                                         const TObstacleRec& record) {
    mWork.setSql("INSERT INTO obstacle_vertex (id, obst_constr, seqnr, geo_lat, geo_long, val_elev) "
                 "VALUES (:id, :ctrid, 1, :lat, :lng, :height)");
    // LookupId runs while mWork already holds this statement, so it must not use mWork itself.
    mWork.ParamByName("id").setValue(reserved.isNull() ? LookupId(3, {}) : reserved);
    mWork.ParamByName("ctrid").setValue(state);
    setVertexParams(mWork, packed, record);
    mWork.ExecSQL();
}

// The distance and bearing of a new obstacle from its aerodrome, on the map's ellipsoid.
void TArincImportDB::WriteObstacleLink(const ObstacleState& found, const TObstacleRec& record) {
    if (found.adhp.isNull() || !mMap || found.adhpPosition.kind != kValidPointKind) return;
    double azimuth = 0;
    // The aerodrome goes in first, as the point measured from, and the azimuth comes back in
    // radians.
    const double distance = mapInversePositionComputation(mMap, found.adhpPosition.x, found.adhpPosition.y,
                                                          record.position.x, record.position.y, &azimuth);
    mWork.setSql("INSERT INTO obstacle_in (object, obstacle, val_dist, uom_dist_horz, val_brg_thr) "
                 "VALUES (:adhp, :id, :dist, :uomdist, :brg)");
    mWork.ParamByName("adhp").setValue(found.adhp);
    mWork.ParamByName("id").setAsInteger(found.obstacle);
    // Rounded to whole units; a half goes to the even neighbour in the default rounding mode, so
    // 2.5 gives 2.
    mWork.ParamByName("dist").setAsFloat(std::nearbyint(distance));
    mWork.ParamByName("uomdist").setValue(idOf("M", mDistHorzUnits));
    // Radians become degrees before AddBearing: an azimuth of pi / 2 is passed on as 90.
    mWork.ParamByName("brg").setAsFloat(AddBearing(0, azimuth * 180 / std::numbers::pi));
    mWork.ExecSQL();
}

void TArincImportDB::EndObstacles() { EndBlock(Kind::Obstacles); }
