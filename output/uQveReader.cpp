/*
 * Reads aeronautical data from a PostgreSQL database by id into plain records, turning units,
 * code-list ids and texts into metres, kilometres, numbers and short codes. SetDatabase has to
 * come first, as it connects the queries and loads the code lists that the conversions look up.
 * Each fixed statement has its own query object, so a read can fetch points, GUIDs or borders
 * while its own row is still open. The scratch query is shared, so child lists that use it are
 * read only after the parent's rows are done. Larger reads are built from the smaller ones: a
 * route from segments, a segment or leg from points, an aerodrome from runways, taxiways and
 * aprons.
 */
#include "uQveReader.h"

#include "ArincUtils.h"
#include "Codec.h"
#include "Database.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "FieldText.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

// ReadAirspace passes this list to ReadServices, so frequencies of other service types are not
// taken into an airspace.
const std::vector<std::string> kAtsServiceTypes = {"ATS", "ATC", "TWR", "FIS", "UAC", "AFIS"};

namespace {

using db::Variant;

// The order must match the rl numbers: SetDatabase loads name i into list i, and a name moved or
// inserted elsewhere would shift the lists behind it.
constexpr const char* kListNames[rlCount] = {
    "UOM_DIST_VER", "CODE_DIST_VER", "UOM_ELEV", "UOM_DIST_HORZ", "UOM_FREQ", "CODE_DATUM", "UOM_DUR",
    "CODE_TYPE_AS", "CODE_CLASS_AS", "CODE_BORDER_TYPE", "CODE_TYPE_AIRSPACE_VERTEX", "CODE_RTE_AVBL",
    "CODE_TYPE_TIMETABLE", "CODE_TYPE_MIL_OPS", "CODE_TYPE_AD_HP", "CODE_OBSTACLE_PATTERN", "CODE_YES_NO",
    "CODE_METRIC", "CODE_TYPE_PROC_PATH", "CODE_PHASE_PROC", "CODE_DIR_TURN", "CODE_CAT_ACFT", "CODE_TYPE_RTE",
    "CODE_TYPE_COURSE", "UOM_SPEED", "CODE_DESCR_DIST_VER", "CODE_STRENGTH_SFC", "CODE_TYPE_DECL_DIST_RWY",
    "CODE_COMPOSITION_SFT", "CODE_COND_SFC", "CODE_STS_SFC", "CODE_COLOUR", "CODE_INTST_LGT",
    "CODE_METEO_APPROACH", "CODE_METEO_TAKEOFF", "code_psn_twy", "code_psn_tlof", "code_psn_rwy"};

// The fixed statements; an empty text is set per use (scratch queries, the procedure header) or by
// the read that owns the query.
const char* fixedSql(TReaderQuery which) {
    switch (which) {
    // All navaid tables are joined, so one statement serves every point type and the columns of
    // the tables that do not apply are null. FillPoint and kNavaidColumns read by position, so new
    // columns belong at the end.
    case rqPoint:
        // A marker's code_id is a code-list id: its ident is the code's text.
        return "SELECT S.point_type, S.data_wef, S.data_til, S.txt_name, S.val_mag_var, S.geo_lat, S.geo_long, "
               "S.code_datum, N.code_id, V.code_id, D.code_id, T.code_id, KM.txt_code, N.val_freq, N.uom_freq, "
               "V.val_freq, V.uom_freq, D.code_channel, T.code_channel, M.val_freq, M.uom_freq, N.val_elev, "
               "N.uom_dist_ver, V.val_elev, V.uom_dist_ver, M.val_elev, M.uom_dist_ver, D.val_elev, D.uom_dist_ver, "
               "T.val_elev, T.uom_dist_ver, S.adhp, S.txt_name_alt, B.world_region "
               "FROM significant_point S LEFT OUTER JOIN ndb N ON N.id = S.id LEFT OUTER JOIN vor V ON V.id = S.id "
               "LEFT OUTER JOIN dme D ON D.id = S.id LEFT OUTER JOIN tacan T ON T.id = S.id "
               "LEFT OUTER JOIN mkr M ON M.id = S.id LEFT OUTER JOIN \"CATALOG\" KM ON KM.id = M.code_id "
               "LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = S.border "
               "WHERE S.id = :id";
    // A segment runs from its own row's point to the point of the row numbered one higher. Rows 1,
    // 2 and 3 of a route therefore give two segments, and the last row only ends the second.
    case rqRouteSegments:
        return "SELECT R.id FROM rte_seg R  LEFT OUTER JOIN rte_seg N on N.seqnr=R.seqnr+1 and R.route=N.route  "
               "WHERE R.route=:id and R.valid<>'N' and N.point IS NOT NULL ORDER BY R.seqnr";
    // Uses the same join to the next row as the route statement, so an id that has no following
    // point returns no row and ReadSegment fails.
    case rqSegment:
        return "SELECT R.txt_desig, R.data_wef, R.data_til, S.point, N.point, S.val_dist_ver_upper, "
               "S.uom_dist_ver_upper, S.val_dist_ver_lower, S.uom_dist_ver_lower, S.val_len, S.uom_dist, "
               "S.val_mag_track, S.val_revers_mag_track, S.val_wid, S.uom_wid, S.val_dist_ver_mnm, "
               "S.uom_dist_ver_mnm, S.border, S.code_dist_ver_upper, S.code_dist_ver_lower "
               "FROM rte_seg S LEFT OUTER JOIN en_route_rte R ON R.id = S.route "
               "LEFT OUTER JOIN rte_seg N ON N.seqnr = S.seqnr + 1 AND S.route = N.route "
               "WHERE S.id = :id AND N.point IS NOT NULL";
    case rqSegmentUse:
        // Rows of one code keep the order they were entered in, so that the bands of a CDR text
        // come out the same on every read.
        return "SELECT U.code_rte_avbl, L.val_dist_ver_upper, L.uom_dist_ver_upper, L.val_dist_ver_lower, "
               "L.uom_dist_ver_lower FROM rte_seg_use U LEFT OUTER JOIN rte_seg_use_lvl L ON L.segment_used = U.id "
               "WHERE U.segment = :id AND U.valid <> 'N' ORDER BY U.code_rte_avbl, U.id, L.id";
    case rqAirspace:
        return "SELECT S.code_border_type, S.code_type, S.code_id, S.txt_name, S.code_class, S.code_mil, "
               "S.val_dist_ver_upper, S.uom_dist_ver_upper, S.val_dist_ver_lower, S.uom_dist_ver_lower, "
               "T.code_work_hr, S.border, S.txt_name_alt, S.code_id_alt, A.val_elev, A.uom_dist_ver, "
               "S.code_dist_ver_upper, S.code_dist_ver_lower, G.world_region "
               "FROM airspace S LEFT OUTER JOIN ad_hp A ON S.adhp = A.id "
               "LEFT OUTER JOIN \"TIMETABLE\" T ON T.\"object\" = S.id "
               "LEFT OUTER JOIN \"GEO_BORDER\" G ON G.id = S.border WHERE S.id = :id";
    // Joins three sources into one layout of eleven columns, sorted by NR. Columns 8 and 9 differ
    // by source: zeros for plain vertices, compression and azimuth for a circle, width and unit
    // for a corridor. ReadAirspaceBorder chooses their meaning by the border type.
    case rqBorder:
        return "SELECT code_type,geo_lat,geo_long, code_datum, geo_lat_arc,geo_long_arc,val_radius_arc,"
               "uom_radius_arc,0,0, seqnr as NR FROM AIRSPACE_BORDER_VERTEX WHERE space=:id and valid<>'N' "
               "UNION SELECT 0, geo_lat_cen, geo_long_cen, code_datum, 0, 0, val_radius, uom_radius, "
               "val_compression, val_azimuth, 1 FROM AIRSPACE_CIRCLE_VERTEX WHERE id=:id and valid<>'N' "
               "UNION SELECT V.code_type, V.geo_lat, V.geo_long, V.code_datum, V.geo_lat_arc, V.geo_long_arc, "
               "V.val_radius_arc, V.uom_radius_arc, C.val_width, C.uom_width, V.seqnr "
               "FROM AIRSPACE_CLINE_VERTEX V LEFT OUTER JOIN airspace_corridor C on V.corridor = C.id "
               "WHERE C.space = :id and V.valid<>'N' ORDER BY NR";
    case rqServices:
        // The type list is an array parameter; an empty array takes every type.
        return "SELECT C.txt_call_sign, F.val_freq_trans, F.uom_freq, C.code_lang, K.txt_code FROM frequency F  "
               "LEFT OUTER JOIN callsign_detail C on C.frequency=F.id  LEFT OUTER JOIN service S on S.id=F.service  "
               "LEFT OUTER JOIN \"CATALOG\" K on K.id=S.code_type WHERE S.refID=:id AND F.valid<>'N' AND "
               "S.valid<>'N' AND C.valid<>'N' AND (cardinality(CAST(:types AS text[])) = 0 OR "
               "K.txt_code = ANY (CAST(:types AS text[])))";
    case rqAerodrome:
        // The first row is read: the first timetable and the first significant point by id.
        return "SELECT A.code_type, A.code_ops, A.code_id, A.code_icao, A.code_iata, A.border, A.txt_name, "
               "A.txt_name_alt, A.geo_lat, A.geo_long, A.val_elev, A.uom_dist_ver, A.val_mag_var, T.code_work_hr, "
               "S.id, P.code_id, P.code_channel FROM ad_hp A "
               "LEFT OUTER JOIN \"TIMETABLE\" T ON T.\"object\" = A.id AND T.valid <> 'N' "
               "LEFT OUTER JOIN significant_point S ON S.adhp = A.id AND S.valid <> 'N' "
               "LEFT OUTER JOIN tacan P ON P.id = S.id "
               "WHERE A.id = :id AND A.valid <> 'N' ORDER BY T.id, S.id";
    case rqRunways:
        return "SELECT id, txt_desig, val_len_strip, val_wid_strip, val_len_nominal, val_wid_nominal, uom_dim_strip, "
               "code_composition, code_cond_sfc, code_sts FROM rwy WHERE adhp = :id AND valid <> 'N' ORDER BY id";
    case rqRwyDirection:
        // Protection areas of code type 589 (RESA); the first row is read.
        return "SELECT D.id, D.txt_desig, D.val_true_brg, D.val_mag_brg, D.val_slope_angle_gp_vasis, D.val_meht, "
               "D.uom_meht, P.geo_lat, P.geo_long, P.val_elev, P.uom_elev, L.val_len, L.val_wid, L.uom_dim, "
               "D.val_slope_obstacle FROM rwy_direction D "
               "LEFT OUTER JOIN rwy_cline_point P ON P.rwydir = D.id AND P.valid <> 'N' "
               "LEFT OUTER JOIN landing_protection_area L ON L.object = D.id AND L.code_type = 589 AND L.valid <> 'N' "
               "WHERE D.id = :id AND D.valid <> 'N' ORDER BY P.seqnr, L.id";
    case rqDeclaredDistances:
        // In entry order, so that a later row of a kind replaces an earlier one.
        return "SELECT code_type,val_dist,uom_dist FROM rwy_direction_decl_dist WHERE rwydir =:id AND valid<>'N' "
               "ORDER BY id";
    // The inner query finds the latest work_hr not after :D1 among the valid rows, so only the
    // state of the obstacle in force at that moment comes back.
    case rqObstacle:
        return "SELECT O.txt_name, K.txt_name, O.mark_pattern, O.group_of, O.code_metric,   C.id, C.code_datum, "
               "C.val_hgt, C.uom_elev FROM OBSTACLE O    LEFT OUTER JOIN constr_time C on C.obstacle=O.id   "
               "LEFT OUTER JOIN \"CATALOG\" K on K.id=O.code_type  WHERE O.id=:id AND O.valid<>'N' and C.work_hr IN "
               "   (SELECT MAX(work_hr) FROM constr_time WHERE obstacle=:id and work_hr<=:D1 and valid<>'N' )  "
               "ORDER BY C.seqnr";
    case rqObstacleVertices:
        return "SELECT geo_lat, geo_long, val_elev FROM obstacle_vertex  WHERE obst_constr=:id AND valid<>'N' "
               "ORDER BY seqnr";
    // The table name in column 0 repeats on each row and tells ReadProcedure what kind of
    // procedure the legs belong to. ReadProcLeg reads the others by position.
    case rqProcLegs:
        return "SELECT G.tablename, L.id, L.seqnr, L.code_type, L.code_phase, L.point, L.code_role_fix,  L.base_nav, "
               "L.val_course, L.code_type_course, L.code_dir_turn, L.code_turn_valid, L.code_descr_dist_ver,  "
               "L.val_dist_ver_upper, L.uom_dist_ver_upper, L.code_dist_ver_upper,  L.val_dist_ver_lower, "
               "L.uom_dist_ver_lower, L.code_dist_ver_lower,  L.val_ver_angle, L.val_speed_limit, L.uom_speed, "
               "L.val_dist, L.val_rho, L.uom_dist_horz, L.val_bank_angle, L.val_theta, L.val_dur, L.uom_dur, G.uid "
               "FROM procedure_leg L, \"$global\" G WHERE G.id=L.route AND L.route=:id AND L.valid<>'N' "
               "ORDER BY L.seqnr";
    case rqGuid:
        return "SELECT uid FROM \"$global\" WHERE id=:id";
    default:
        return "";
    }
}

// Field `column` of the query's current row.
Variant col(const db::TPSQLQuery& q, int column) { return q.Fields(column).Value(); }

std::string trimmedText(const db::TPSQLQuery& q, int column) { return dbcore::trimmed(q.Fields(column).AsString()); }

// The character at `index` of a text, counted in characters (code page 1251 bytes); 0 past its end.
char charAt(const std::string& utf8, std::size_t index) {
    // Works on the one-byte form so that an index counts characters also in Cyrillic text. The 0
    // past the end equals no letter, so callers can test a short code without checking its length.
    const std::string bytes = win::utf8ToCp1251(utf8);
    return index < bytes.size() ? bytes[index] : '\0';
}

SYSTEMTIME dateOf(const db::TField& field) {
    // A null date becomes an all-zero SYSTEMTIME. readProcedureHeader recognises it by the year 0.
    if (field.IsNull()) return {};
    const db::DateParts p = db::decodeDateTime(field.AsDateTime());
    using namespace std::chrono;
    // The parts are added as durations, so rounding carries over: 59.9996 seconds become 60000
    // milliseconds and move the time on to the next minute.
    const sys_days day{year{p.year} / month(unsigned(p.month)) / std::chrono::day(unsigned(p.day))};
    return DateToSystemTime(day + hours(p.hour) + minutes(p.minute) +
                            milliseconds(std::llround(p.second * 1000)));
}

// Takes the local clock of the machine, while utcNow further down gives UTC. The reader starts
// with it as its WorkDate.
db::TDateTime now() {
    const QDateTime moment = QDateTime::currentDateTime();
    const QDate d = moment.date();
    const QTime t = moment.time();
    return db::encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0});
}

// The navaid columns of the point statement by point type: ident, frequency value, channel and
// elevation value (a unit column follows each value); -1 where the type has none.
struct NavaidColumns { std::int32_t type; int ident, frequency, channel, elevation; };
// A designated point has no navaid row, so its ident is its name.
constexpr int kNameColumn = 3;
// A VOR/DME takes ident, frequency and elevation from the VOR columns and the channel from the
// DME's. An NDB with marker is read as an NDB.
constexpr NavaidColumns kNavaidColumns[] = {
    {ptVor, 9, 15, -1, 23},     {ptNdb, 8, 13, -1, 21},        {ptTacan, 11, -1, 18, 29},
    {ptDesignated, kNameColumn, -1, -1, -1},                    {ptDme, 10, -1, 17, 27},
    {ptVorDme, 9, 15, 17, 23},  {ptMarker, 12, 19, -1, 25},    {ptNdbMarker, 8, 13, -1, 21},
};

// The result is null for a type outside the table; such a point keeps a blank ident, no channel
// and no frequency.
const NavaidColumns* navaidColumns(std::int32_t type) {
    for (const auto& c : kNavaidColumns)
        if (c.type == type) return &c;
    return nullptr;
}

// A frequency stored without a usable unit comes out far too low: a VOR or marker value below
// 1 MHz was stored in MHz, an NDB value below 1 kHz in kHz. It is scaled before it is rounded.
double pointFrequency(std::int32_t type, const Variant& value, const Variant& unit, const TZevuDomain& units) {
    // A VOR value of 113.5 that comes out as about 114 Hz is below 1000000, so 113500000 is
    // converted instead. The stored value is scaled and not the rounded one, which has already
    // lost the .5.
    const std::int64_t hz = FieldToHertz(value, unit, units);
    const double v = FieldAsFloat(value, 0);
    const bool vorLike = type == ptVor || type == ptVorDme || type == ptMarker;
    const bool ndbLike = type == ptNdb || type == ptNdbMarker;
    if (vorLike && hz < 1000000) return double(FieldToHertz(Variant(v * 1000000), unit, units));
    if (ndbLike && hz < 1000) return double(FieldToHertz(Variant(v * 1000), unit, units));
    return double(hz);
}

std::string paddedRegion(const std::string& region) {
    // Pads with blanks to three characters: "UU" becomes "UU " and a missing region three blanks.
    std::string r = win::utf8Left(region, 3);
    while (win::utf8Length(r) < 3) r += ' ';
    return r;
}

// {"TWR", "ATS"} as the text of an array value, each element quoted.
std::string arrayText(const std::vector<std::string>& items) {
    // Quotes and backslashes inside an element get a backslash, so that they do not end it early.
    // An empty list gives "{}", which the services statement takes as every type.
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (const char c : item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// -1 stands for a missing track. 90 and -1 is flown along the route, -1 and 270 against it; both
// present or both missing counts as both ways.
std::int32_t trackDirection(std::int32_t track, std::int32_t reverse) {
    if (track >= 0 && reverse == -1) return kAlongRoute;
    if (track == -1 && reverse >= 0) return kAgainstRoute;
    return kBothWays;
}

// Kinds of border elements from the vertex code: the second character H, C or W (Latin, or the
// Cyrillic Н and С in code page 1251), or FN at the start.
std::int32_t vertexKind(const std::string& code) {
    // The second character decides before the first is looked at: a code such as CWA has W there
    // and is an arc to the right. The last test wants F and N together, and whatever is left is a
    // plain vertex.
    constexpr char kCyrillicEn = '\xCD', kCyrillicEs = '\xD1';
    const char second = charAt(code, 1);
    if (second == 'H' || second == kCyrillicEn) return mkRhumbLine;
    if (second == 'C' || second == kCyrillicEs) return mkArcLeft;
    if (second == 'W') return mkArcRight;
    if (charAt(code, 0) == 'F' && second == 'N') return mkStateBorder;
    return mkVertex;
}

// Tells how a border row is to be read: one row with a radius, a chain of vertices, or a centre
// line with a width.
enum class BorderMode { None, Circle, Vertices, Corridor };

} // namespace

// Only texts are set here, as no database is known yet. Queries whose fixed text is empty are left
// to the method that fills them at run time.
TQveDbReader::TQveDbReader() : WorkDate(now()) {
    for (std::size_t i = 0; i < rqCount; ++i) {
        const std::string sql = fixedSql(TReaderQuery(i));
        if (sql.empty()) continue;
        mQueries[i].setSql(sql);
        mQueries[i].setPrepared(true);
    }
}

TQveDbReader::~TQveDbReader() = default;

// All queries get the same database in one loop, so one of them can answer for the rest.
bool TQveDbReader::IsConnected() const { return mQueries[rqScratch].Database() != nullptr; }

// Connects and loads the code lists once. When a database is already set, a later call keeps it
// and the lists, whatever it is given, and only clears the scratch query.
void TQveDbReader::SetDatabase(db::TPSQLDatabase* database) {
    if (!IsConnected()) {
        for (auto& q : mQueries) q.setDatabase(database);
        for (std::size_t i = 0; i < rlCount; ++i) LoadDomain(mQueries[rqScratch], kListNames[i], mLists[i], true);
    }
    // Loading the lists went through the scratch query, so its last text is removed before other
    // reads use it.
    mQueries[rqScratch].clearSql();
}

// Closes the query first, so that the new id takes effect on opening. A row of the same statement
// that is still in use would be lost, so a read must not start itself again before it is done. The
// caller closes the query.
db::TPSQLQuery& TQveDbReader::openById(TReaderQuery which, int id) {
    db::TPSQLQuery& q = mQueries[which];
    q.Close();
    q.ParamByName("id").setAsInteger(id);
    q.Open();
    return q;
}

// With a row the query is returned open and the caller must close it. Without one it is closed
// here and the result is null, so callers need only one test.
db::TPSQLQuery* TQveDbReader::openRow(TReaderQuery which, int id) {
    db::TPSQLQuery& q = openById(which, id);
    if (!q.IsEmpty()) return &q;
    q.Close();
    return nullptr;
}

TGUID TQveDbReader::TextToGuid(const std::string& text) { return GuidFromText(text); }

// An unknown id gives an all-zero GUID. The statement has its own query, so this can be called
// while another row is being read.
TGUID TQveDbReader::ReadGuid(int id) {
    db::TPSQLQuery& q = openById(rqGuid, id);
    const TGUID guid = q.IsEmpty() ? TGUID{} : TextToGuid(trimmedText(q, 0));
    q.Close();
    return guid;
}

TSurfaceDescription TQveDbReader::SurfaceText(const Variant& composition, const Variant& condition,
                                              const Variant& status) const {
    TSurfaceDescription s;
    // The added blank gives an empty code a first character, which then falls to the default 0.
    // The condition below is read in the same way.
    switch ((ArincDomainCode(status, mLists[rlCodeStsSfc]) + " ")[0]) {
    case 'W': s.status = 1; break;
    case 'P': s.status = 2; break;
    case 'C': s.status = 3; break;
    case 'S': s.status = 4; break;
    default: s.status = 0; break;   // F and any other letter
    }
    switch ((ArincDomainCode(condition, mLists[rlCodeCondSfc]) + " ")[0]) {
    case 'P': s.condition = 1; break;
    case 'F': s.condition = 2; break;
    case 'G': s.condition = 3; break;
    default: s.condition = 0; break;
    }
    PutText(s, s.composition, 31, DomainName(composition, mLists[rlCodeCompositionSft]));
    return s;
}

// Without a value the text is empty, whatever the code says. With the value 45 the letter P gives
// "PCN 45"; a code that is not listed returns the bare number.
std::string TQveDbReader::StrengthText(const Variant& strengthCode, const Variant& value) const {
    const std::string v = dbcore::trimmed(dbcore::valueText(value));
    if (v.empty()) return {};
    switch ((ArincDomainCode(strengthCode, mLists[rlCodeStrengthSfc]) + " ")[0]) {
    case 'L': return "Вес " + v + " т.";
    case 'P': return "PCN " + v;
    case 'S': return "Шасси " + v + " т./подв.";
    default: return v;
    }
}

// ---- Points --------------------------------------------------------------------------------------

bool TQveDbReader::ReadPoint(int id, TNavPoint& point) {
    // FillPoint sets the id back to 0 when there is no row, and that is what the result is taken
    // from. The GUID is added only here, so points filled in as part of a segment or leg come
    // without one.
    point = TNavPoint{};
    point.id = id;
    FillPoint(point);
    if (point.id != 0) point.guid = ReadGuid(id);
    return point.id != 0;
}

// Takes the id from the record and replaces everything else. An id of 0 means no point and costs
// no query; an id without a row leaves a blank record with id 0.
void TQveDbReader::FillPoint(TNavPoint& point) {
    if (point.id == 0) return;
    const int id = point.id;
    point = TNavPoint{};
    db::TPSQLQuery* row = openRow(rqPoint, id);
    if (!row) return;
    db::TPSQLQuery& q = *row;
    point.id = id;
    point.pointType = FieldAsInteger(col(q, 0), 9);
    point.validFrom = dateOf(q.Fields(1));
    point.validUntil = dateOf(q.Fields(2));
    PutText(point, point.name, 64, trimmedText(q, kNameColumn));
    PutText(point, point.nameAlt, 64, trimmedText(q, 32));
    PutText(point, point.region, 3, paddedRegion(trimmedText(q, 33)));
    point.magVar = FieldAsFloat(col(q, 4), 0);
    // The height starts at 0 and is replaced further down if the type has an elevation column, so
    // it must not be set before this line.
    point.position = PointFromFields(col(q, 5), col(q, 6), 0);
    point.adhp = FieldAsInteger(col(q, 31), 0);
    // Each type reads its own columns, and -1 skips a value the type does not have. The unit sits
    // in the column right after the value.
    if (const NavaidColumns* c = navaidColumns(point.pointType)) {
        PutText(point, point.ident, 16, trimmedText(q, c->ident));
        if (c->channel >= 0) PutText(point, point.channel, 8, trimmedText(q, c->channel));
        if (c->frequency >= 0)
            point.frequency = pointFrequency(point.pointType, col(q, c->frequency), col(q, c->frequency + 1),
                                             mLists[rlUomFreq]);
        if (c->elevation >= 0)
            point.position.h = FieldToMetres(col(q, c->elevation), col(q, c->elevation + 1), mLists[rlUomElev]);
    }
    q.Close();
}

// ---- Route segments ------------------------------------------------------------------------------

bool TQveDbReader::ReadSegment(int id, TEnrouteSegment& segment) {
    // Without a row the segment stays blank and the result is false. The reads of GUID and points
    // inside use other queries, so this row stays open until all its columns are taken.
    segment = TEnrouteSegment{};
    db::TPSQLQuery* row = openRow(rqSegment, id);
    if (!row) return false;
    db::TPSQLQuery& q = *row;
    segment.id = id;
    segment.guid = ReadGuid(id);
    PutText(segment, segment.designator, 5, trimmedText(q, 0));
    // The id is put in first because FillPoint reads it from the record. The start is this row's
    // point and the end the next row's.
    segment.start.id = FieldAsInteger(col(q, 3), 0);
    FillPoint(segment.start);
    segment.end.id = FieldAsInteger(col(q, 4), 0);
    FillPoint(segment.end);
    segment.limits = VerticalLimits(col(q, 5), col(q, 6), col(q, 18), col(q, 7), col(q, 8), col(q, 19),
                                    mLists[rlUomDistVer], mLists[rlCodeDistVer]);
    segment.lengthKm = HorzToKilometres(col(q, 9), ArincDomainCode(col(q, 10), mLists[rlUomDistHorz]));
    // A missing track becomes -1 and not 0, since 0 is a valid course. trackDirection and the map
    // output both depend on this.
    segment.track = roundHalfEvenInt(FieldAsFloat(col(q, 11), -1));
    segment.reverseTrack = roundHalfEvenInt(FieldAsFloat(col(q, 12), -1));
    // Goes from kilometres to nautical miles at 1.852 km each, so a width of 18.52 km gives 10.
    segment.widthNm =
        roundTo(HorzToKilometres(col(q, 13), ArincDomainCode(col(q, 14), mLists[rlUomDistHorz])) / 1.852, 1);
    const std::int32_t minimum = roundHalfEvenInt(
        LevelValueToMetres(col(q, 15), ArincDomainCode(col(q, 16), mLists[rlUomDistVer]), false));
    // The minimum level goes as a raw 32-bit number into the first four bytes of routeData, and
    // has to be copied out the same way. It must follow the assignment of the limits, which
    // replaces those bytes.
    std::memcpy(segment.limits.routeData, &minimum, sizeof minimum);
    segment.border = FieldAsInteger(col(q, 17), 0);
    segment.direction = trackDirection(segment.track, segment.reverseTrack);
    q.Close();
    // Comes after the limits have been set, since the CDR bands are compared with them.
    readUsage(segment);
    return true;
}

// The usage rows: CDR classes 1 to 3 with their texts and bands, the usage classes VFR, OAT, GAT
// and CAT with their bits and bands, and the band of the last row of any other code.
void TQveDbReader::readUsage(TEnrouteSegment& segment) {
    for (auto& band : segment.cdrBands) band = EmptyVerticalLimits();
    for (auto& band : segment.usageBands) band = EmptyVerticalLimits();
    std::string cdrTexts[3];
    db::TPSQLQuery& q = openById(rqSegmentUse, segment.id);
    for (q.First(); !q.Eof(); q.Next()) {
        // This statement selects no codes for the kind of level, so null values take their place.
        const TVerticalLimits band = VerticalLimits(col(q, 1), col(q, 2), Variant(), col(q, 3), col(q, 4), Variant(),
                                                    mLists[rlUomDistVer], mLists[rlCodeDistVer]);
        const std::string code = dbcore::trimmed(DomainCode(col(q, 0), mLists[rlCodeRteAvbl]));
        // The fourth character gives the class: "CDR2" has '2' there and goes to index 1. A
        // shorter code returns 0 from charAt and is tried as a usage class.
        const char classDigit = charAt(code, 3);
        if (classDigit >= '1' && classDigit <= '3') {
            const int k = classDigit - '1';
            // Each row adds its own pair "lower/upper;" to the text, while the bands of the class
            // are merged into one.
            cdrTexts[k] += RecordText(band.lowerText) + "/" + RecordText(band.upperText) + ";";
            MergeVerticalLimits(band, segment.cdrBands[k]);
            continue;
        }
        // Each entry is five characters long, so position divided by 5 is the class number. GAT is
        // found at 10, which gives 2 and sets the bit of value 4. Colon and blank make sure that
        // only whole codes match.
        const std::string classes = ":VFR :OAT :GAT :CAT ";
        const auto at = code.empty() ? std::string::npos : classes.find(":" + code + " ");
        if (at != std::string::npos) {
            const std::size_t k = at / 5;
            segment.usageBits |= 1 << k;
            MergeVerticalLimits(band, segment.usageBands[k]);
        } else {
            segment.otherBand = band;
        }
    }
    q.Close();

    // Starts at 1 and falls to 0 with the first class whose band does not reach over the whole
    // segment. With limits from 3000 to 9000 a class from 2700 to 10000 keeps it at 1, and a
    // second one from 3000 to 6000 sets it to 0. With no CDR class it stays 1.
    segment.cdrCoversSegment = 1;
    std::string cdrText, classDigits;
    for (int k = 0; k < 3; ++k) {
        if (cdrTexts[k].empty()) continue;
        // Joins the classes into one text of the form "CDR1 a/b;c/d;CDR2 e/f;", in ascending order
        // of class.
        cdrText += "CDR" + std::to_string(k + 1) + " " + cdrTexts[k].substr(0, cdrTexts[k].size() - 1) + ";";
        classDigits += char('1' + k);
        const TVerticalLimits& band = segment.cdrBands[k];
        if (segment.cdrCoversSegment == 1)
            segment.cdrCoversSegment = band.upper >= segment.limits.upper && band.lower <= segment.limits.lower;
    }
    if (!cdrText.empty()) PutText(segment, segment.cdrText, 63, cdrText);
    // The digits of the classes present make one number: classes 1 and 3 give 13, none gives 0.
    segment.levelClass = classDigits.empty() ? 0 : std::stoi(classDigits);
}

bool TQveDbReader::ReadRouteSegments(int routeId, TQveEnroute& segments) {
    segments.clear();
    std::vector<int> ids;
    db::TPSQLQuery& q = openById(rqRouteSegments, routeId);
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(FieldAsInteger(col(q, 0), 0));
    q.Close();
    // The ids are collected and the query closed before the segments are read. An id that gives no
    // segment is passed over, and the result is true if at least one was read.
    for (const int id : ids) {
        TEnrouteSegment segment;
        if (ReadSegment(id, segment)) segments.push_back(segment);
    }
    return !segments.empty();
}

// Sorts the frequencies into two lists by the language column: 7 goes to the first, 24 to the
// second, and rows with another or no language are dropped. The result is true if either list has
// an entry.
bool TQveDbReader::ReadServices(int objectId, const std::vector<std::string>& serviceTypes, TQveServiceList& first,
                                TQveServiceList& second) {
    first.clear();
    second.clear();
    db::TPSQLQuery& q = mQueries[rqServices];
    q.Close();
    q.ParamByName("id").setAsInteger(objectId);
    // The type list goes in as the text of one array value, so the statement stays the same for
    // any number of types.
    q.ParamByName("types").setAsString(arrayText(serviceTypes));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int language = FieldAsInteger(col(q, 3), 0);
        if (language != 7 && language != 24) continue;
        TServiceRec service;
        service.used = 1;
        PutText(service, service.callSigns[0].text, 55, trimmedText(q, 0));
        service.frequency = std::uint32_t(FieldToHertz(col(q, 1), col(q, 2), mLists[rlUomFreq]));
        PutText(service, service.typeCode, 4, trimmedText(q, 4));
        (language == 7 ? first : second).push_back(service);
    }
    q.Close();
    return !first.empty() || !second.empty();
}

// ---- Airspaces -----------------------------------------------------------------------------------

bool TQveDbReader::ReadAirspace(int id, TAirspaceRec& space, TBaseMetric& outline) {
    // The result tells whether an outline was read. With false the record can still be filled,
    // unless the airspace itself was not found.
    space = TAirspaceRec{};
    db::TPSQLQuery* row = openRow(rqAirspace, id);
    if (!row) return false;
    db::TPSQLQuery& q = *row;
    space.id = id;
    space.guid = ReadGuid(id);
    // 10 is passed for a type that is not in the list, and the list leaves that number free for
    // it.
    space.spaceType =
        CodeListIndex(col(q, 1), mLists[rlCodeTypeAs], "01:FIR 02:CTA 03:TMA 04:CTR 05:ADIZ 06:T 07:P 08:D 09:R 11:TSA ", 10);
    space.workHours = CodeListIndex(col(q, 10), mLists[rlCodeTypeTimetable], "01:HJ 02:HX 03:HO 04:NOTAM 05:TIMSH 06:ATC ", 0);
    PutText(space, space.ident, 16, trimmedText(q, 2));
    PutText(space, space.name, 32, trimmedText(q, 3));
    PutText(space, space.nameAlt, 32, trimmedText(q, 12));
    PutText(space, space.identAlt, 16, trimmedText(q, 13));
    PutText(space, space.spaceClass, 8, DomainCode(col(q, 4), mLists[rlCodeClassAs]));
    space.limits = VerticalLimits(col(q, 6), col(q, 7), col(q, 16), col(q, 8), col(q, 9), col(q, 17),
                                  mLists[rlUomDistVer], mLists[rlCodeDistVer]);
    // The border has its own query, so the columns of the open airspace row can be handed over
    // directly.
    ReadAirspaceBorder(id, col(q, 11), col(q, 0), outline);
    // Set after the limits have been assigned as a whole, which would wipe it out.
    space.limits.adElevation = roundHalfEvenInt(
        LevelValueToMetres(col(q, 14), DomainCode(col(q, 15), mLists[rlUomDistVer]), false));
    PutText(space, space.region, 4, trimmedText(q, 18));
    q.Close();

    TQveServiceList first, second;
    if (ReadServices(id, kAtsServiceTypes, first, second)) {
        // The record has room for three services per language; further ones are left out, and the
        // smaller of the two counts keeps the copy inside both.
        std::copy_n(first.begin(), std::min<std::size_t>(first.size(), 3), space.services);
        std::copy_n(second.begin(), std::min<std::size_t>(second.size(), 3), space.servicesAlt);
    }
    space.hasOutline = outline.empty() ? 0 : 1;
    return !outline.empty();
}

bool TQveDbReader::ReadAirspaceBorder(int id, const Variant& stateId, const Variant& borderType, TBaseMetric& outline) {
    std::string type = dbcore::valueText(borderType);
    // Two short forms starting with a dollar sign are spelled out here. Any other value is looked
    // up in the code list and padded, so that the fourth character can be tested.
    if (type.size() == 2 && type[0] == '$') {
        if (type == "$B") type = "BORDER";
        else if (type == "$C") type = "CIRCLE";
    } else {
        type = ArincDomainCode(borderType, mLists[rlCodeBorderType]) + "     ";
    }
    outline.clear();
    BorderMode mode = BorderMode::None;
    switch (charAt(type, 3)) {
    case 'C': case 'I': mode = BorderMode::Circle; break;
    case 'D': mode = BorderMode::Vertices; break;
    case 'R': mode = BorderMode::Corridor; break;
    default: return false;   // also a text shorter than four characters
    }

    db::TPSQLQuery& q = openById(rqBorder, id);
    // The result is true even if no row came back, so ReadAirspace looks at the outline itself.
    for (q.First(); !q.Eof(); q.Next()) {
        TMetricItem& item = outline.emplace_back();
        item.point = PointFromFields(col(q, 1), col(q, 2), 0);
        if (mode == BorderMode::Circle) {
            item.kind = mkCircle;
            // For a circle the height field of the point carries the radius in metres.
            item.point.h = HorzToKilometres(col(q, 6), ArincDomainCode(col(q, 7), mLists[rlUomDistHorz])) * 1000;
            // A missing compression counts as 1, a true circle. Below 1 the item becomes an
            // ellipse, with the ratio in centre.x and the azimuth of the axis in centre.y, so
            // these are not coordinates here.
            const double ratio = FieldAsFloat(col(q, 8), 1.0);
            if (ratio < 1) {
                item.kind = mkEllipse;
                item.centre.x = ratio;
                item.centre.y = roundHalfEvenInt(FieldAsFloat(col(q, 9), 0));   // null: first axis north
            } else {
                item.centre.x = 1.0;
            }
            break;   // a circle has one row
        }
        item.kind = vertexKind(ArincDomainCode(col(q, 0), mLists[rlCodeTypeAirspaceVertex]) + "  ");
        if (item.kind == mkStateBorder) item.stateId = FieldAsInteger(stateId, 0);
        // Only arc vertices have a centre. Its height field carries the radius in metres, as for a
        // circle.
        if (!col(q, 4).isNull()) {
            item.centre = PointFromFields(col(q, 4), col(q, 5), 0);
            item.centre.h = HorzToKilometres(col(q, 6), ArincDomainCode(col(q, 7), mLists[rlUomDistHorz])) * 1000;
        }
        // For a corridor the height field of the point carries the width in metres. The value is
        // cut to a whole number for the test, so a stored width of 0.5 counts as none.
        if (mode == BorderMode::Corridor && !col(q, 8).isNull() && std::trunc(FieldAsFloat(col(q, 8), 0)) != 0)
            item.point.h = HorzToKilometres(col(q, 8), ArincDomainCode(col(q, 9), mLists[rlUomDistHorz])) * 1000;
    }
    q.Close();
    return true;
}

// ---- Aerodromes and runways ----------------------------------------------------------------------

namespace {

// The number before each colon is what goes into the record. Each entry needs its closing blank,
// the last one too, for whole codes to be told apart.
constexpr const char* kOperationsKinds = "00:JOINT 01:CIV 02:MIL 03:MILEXT 04:HP 05:LAND 06:EXP ";
constexpr const char* kWorkHours = "01:HJ 02:HX 03:HO 04:NOTAM 05:TIMSH 06:ATC ";
constexpr const char* kTaxiRouteKinds = "01:OTHER 02:BEFSID 03:AFTSTAR 04:GATESID 05:GATESTAR ";
// The same numbers HP and LAND have in the list above, so a heliport is numbered alike whether it
// is known by its type or by its operations code.
constexpr std::int32_t kHeliportKind = 4, kLandingSiteKind = 5;

constexpr const char* kRunwayDirectionsSql = "select id from rwy_direction where rwy=:id  AND valid<>'N' ORDER BY id";
// The order of the points is the order of the line, so the sort must stay. The direction id is
// null for points that belong to no runway direction.
constexpr const char* kRunwayCentreLineSql =
    "SELECT rwydir,geo_lat,geo_long,val_elev,uom_elev,horz_dist FROM rwy_cline_point WHERE rwy=:id  AND valid<>'N' "
    "order by seqnr";
constexpr const char* kRunwaySectionsSql =
    "SELECT val_len,val_wid,uom_dim_rwy,code_strength,txt_descr_strength FROM rwy_geometry WHERE rwy=:id AND "
    "valid<>'N' ORDER BY seqnr";
constexpr const char* kTaxiwaysSql =
    "SELECT id, txt_desig, val_wid, uom_wid,  code_composition, code_cond_sfc, code_sts,code_strength,"
    "txt_descr_strength FROM twy WHERE valid<>'N' AND adhp=:id";
// A point with two holding positions comes twice.
constexpr const char* kTaxiwayCentreLineSql =
    "SELECT H.twy_cline_pt, T.geo_lat, T.geo_long, T.val_elev, T.uom_elev FROM twy_cline_point T LEFT OUTER JOIN "
    "twy_holding_position H ON H.twy_cline_pt=T.id AND H.valid<>'N' WHERE T.twy=:id AND T.valid<>'N' ORDER BY T.seqnr";
constexpr const char* kApronsSql =
    "SELECT id, txt_name, code_composition,code_cond_sfc,code_sts,code_strength,txt_descr_strength FROM apron "
    "WHERE valid<>'N' AND adhp=:id";
constexpr const char* kGatesSql =
    "SELECT id, apron, txt_desig, geo_lat, geo_long, val_elev, uom_elev, txt_descr_restr_use FROM gate_stand "
    "WHERE valid<>'N' AND adhp=:id ORDER BY  txt_desig";
// The elevation unit is stored once for the outline and not with each vertex, so it is read here
// and used later in readVertices.
constexpr const char* kSurfacesSql =
    "SELECT id, object, uom_elev from ad_hp_surface_border WHERE valid<>'N' AND adhp=:id";
constexpr const char* kSurfaceVerticesSql =
    "SELECT geo_lat,geo_long,val_elev FROM ad_hp_surface_vertex WHERE border=:id AND valid<>'N' ORDER BY seqnr";
constexpr const char* kTaxiRoutesSql =
    "SELECT id, gate,code_type,uom_elev,txt_rmk FROM ad_hp_ruddering WHERE valid<>'N' AND adhp=:id";
constexpr const char* kTaxiRouteVerticesSql =
    "SELECT geo_lat, geo_long, geo_lat_arc, geo_long_arc, val_elev FROM ad_hp_ruddering_cline_vertex "
    "WHERE ruddering=:id AND valid<>'N' ORDER BY seqnr";

// The texts of the in-memory records hold at most `count` characters.
std::string cut(const std::string& text, std::size_t count) { return win::utf8Left(text, count); }

// A horizontal distance in whole metres, its unit a CATALOG id of "UOM_DIST_HORZ".
std::int32_t horzMetres(const Variant& value, const Variant& unitId, const TZevuDomain& units) {
    return roundHalfEvenInt(HorzToMetres(value, ArincDomainCode(unitId, units)));
}

// The number "1:LDA 2:TORA 3:TODA 4:ASDA " gives a declared-distance code; 0 for any other.
int declaredDistanceNumber(const std::string& code) {
    // The digit stands right before the colon that was found. ":TORA " is found at 7, and position
    // 6 holds '2'. The colon and the blank keep a part of a code from matching.
    static const std::string kKinds = "1:LDA 2:TORA 3:TODA 4:ASDA ";
    const auto at = code.empty() ? std::string::npos : kKinds.find(":" + code + " ");
    return at == std::string::npos || at == 0 ? 0 : kKinds[at - 1] - '0';
}

// The first element with the id, by index.
template <class T>
std::optional<std::size_t> indexOfId(const std::vector<T>& items, std::int32_t id) {
    // Records refer to each other by index, since an index stays good when the vector grows or is
    // copied, while a pointer would not.
    const auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    if (it == items.end()) return std::nullopt;
    return std::size_t(it - items.begin());
}

// Clears the first scratch query on every way out of a use.
class ScratchUse {
public:
    explicit ScratchUse(db::TPSQLQuery& query) : mQuery(query) {}
    ~ScratchUse() {
        // A destructor does this so that it also happens when a row handler throws; otherwise the
        // next use would start with the old statement still in place.
        mQuery.clearSql();
        mQuery.setPrepared(false);
    }
    // A copy would clear the query at its own end, while the first one is still using it.
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;

private:
    db::TPSQLQuery& mQuery;
};

} // namespace

// The common case, with one whole-number parameter called id.
void TQveDbReader::forEachScratchRow(const char* sql, int id, const std::function<void(const db::TPSQLQuery&)>& row) {
    forEachScratchRow(sql, [id](db::TPSQLQuery& q) { q.ParamByName("id").setAsInteger(id); }, row);
}

// Runs a statement and hands each row to `row`. The handler must not start another scratch read,
// as that would replace the statement it is being called from; this is why the readers below
// gather their records first and read the children afterwards.
void TQveDbReader::forEachScratchRow(const char* sql, const std::function<void(db::TPSQLQuery&)>& bind,
                                     const std::function<void(const db::TPSQLQuery&)>& row) {
    db::TPSQLQuery& q = mQueries[rqScratch];
    const ScratchUse use(q);
    q.setSql(sql);
    q.setPrepared(true);
    // The parameters belong to the text, so they are bound after it is set and before the query is
    // opened.
    bind(q);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) row(q);
    q.Close();
}

// The record is filled as far as the data go, and the result then tells whether a reference point
// with a non-zero x was found. Without a row the record stays blank.
bool TQveDbReader::ReadAerodrome(int id, TAdHpRec& aerodrome) {
    aerodrome = TAdHpRec{};
    db::TPSQLQuery* row = openRow(rqAerodrome, id);
    if (!row) return false;
    db::TPSQLQuery& q = *row;
    TAdHpRec& a = aerodrome;
    a.id = id;
    a.guid = ReadGuid(id);
    // The type is looked at first: heliports and landing sites have fixed kinds, and only for the
    // others does the operations code decide.
    switch (CodeListIndex(col(q, 0), mLists[rlCodeTypeAdHp], "01:HP 02:LS ", 0)) {
    case 1: a.kind = kHeliportKind; break;
    case 2: a.kind = kLandingSiteKind; break;
    default: a.kind = CodeListIndex(col(q, 1), mLists[rlCodeTypeMilOps], kOperationsKinds, 0); break;
    }
    PutText(a, a.codeId, 8, trimmedText(q, 2));
    PutText(a, a.icao, 8, trimmedText(q, 3));
    PutText(a, a.iata, 4, trimmedText(q, 4));
    PutText(a, a.region, 4, trimmedText(q, 5));
    a.workHours = CodeListIndex(col(q, 13), mLists[rlCodeTypeTimetable], kWorkHours, 0);
    a.magVar = FieldAsFloat(col(q, 12), 0);
    a.reference = PointFromFields(col(q, 8), col(q, 9), 0);
    // The column holds a vertical-distance unit: a "UOM_ELEV" look-up would never find it and read
    // feet as metres.
    a.reference.h = FieldToMetres(col(q, 10), col(q, 11), mLists[rlUomDistVer]);
    PutText(a, a.name, 48, trimmedText(q, 6));
    PutText(a, a.nameAlt, 48, trimmedText(q, 7));
    // Column 14 is the id of a significant point. Only if the aerodrome has one can the TACAN
    // columns hold anything; the ident is then kept in two spellings.
    if (!col(q, 14).isNull()) {
        const std::string ident = trimmedText(q, 15);
        PutText(a, a.tacanLatin, 4, ArincTransliterate(ident, 1));
        PutText(a, a.tacanCyrillic, 4, ArincTransliterate(ident, 0));
        PutText(a, a.tacanChannel, 4, trimmedText(q, 16));
    }
    q.Close();

    TRunways runways;
    ReadRunways(id, runways, true);
    std::string list;
    // Builds a list such as "06/24;18/36;", which is cut to 64 characters when it is stored.
    // Reading only the names saves the directions, centre lines and sections.
    for (const TRunway& runway : runways) list += runway.designator + ";";
    if (!list.empty()) PutText(a, a.runways, 64, list);
    FreeRunways(runways);

    TQveServiceList own, other;
    if (ReadServices(id, {"TWR"}, own, other)) {
        // A tower entry from the first language list is preferred, and the second is used only if
        // the first is empty. towerLanguage records which one it was, 2 for the first and 1 for
        // the second.
        const bool first = !own.empty();
        const TServiceRec& tower = first ? own.front() : other.front();
        a.towerFrequency = tower.frequency;
        PutText(a, a.towerCallSign, 55, RecordText(tower.callSigns[0].text));
        a.towerLanguage = first ? 2 : 1;
        a.hasTower = 1;
    }
    return a.reference.x != 0;
}

// A null id leaves a blank record. The declared distances are read by the id asked for, even if
// the direction itself has no valid row.
void TQveDbReader::ReadRwyDirection(const Variant& id, TRwyDirectionRec& direction) {
    direction = TRwyDirectionRec{};
    if (id.isNull()) return;
    const int directionId = FieldAsInteger(id, 0);
    if (db::TPSQLQuery* row = openRow(rqRwyDirection, directionId)) {
        const db::TPSQLQuery& q = *row;
        TRwyDirectionRec& d = direction;
        d.id = FieldAsInteger(col(q, 0), 0);
        PutText(d, d.designator, 8, trimmedText(q, 1));
        d.trueBearing = FieldAsFloat(col(q, 2), 0);
        d.magBearing = FieldAsFloat(col(q, 3), 0);
        d.vasisAngle = FieldAsFloat(col(q, 4), 0);
        d.meht = ToMetres(col(q, 5), ArincDomainCode(col(q, 6), mLists[rlUomElev]), false);
        // Without a centre-line point the direction has no threshold: a valid point at 0, 0 would
        // start its procedures off the coast of Africa.
        if (!col(q, 7).isNull() && !col(q, 8).isNull()) d.threshold = PointFromFields(col(q, 7), col(q, 8), 0);
        // The height is set after the point, because assigning the point replaces it. It is filled
        // in even when the coordinates are missing.
        d.threshold.h = ToMetres(col(q, 9), ArincDomainCode(col(q, 10), mLists[rlUomElev]), false);
        d.protectionLength = horzMetres(col(q, 11), col(q, 13), mLists[rlUomDistHorz]);
        d.protectionWidth = horzMetres(col(q, 12), col(q, 13), mLists[rlUomDistHorz]);
        d.obstacleSlope = FieldAsFloat(col(q, 14), 0) * 0.45;
        row->Close();
    }
    readDeclaredDistances(directionId, direction);
}

// Each row sets one of four fields, so the last row of a kind wins; a kind outside LDA, TORA, TODA
// and ASDA is ignored.
void TQveDbReader::readDeclaredDistances(int directionId, TRwyDirectionRec& direction) {
    db::TPSQLQuery& q = openById(rqDeclaredDistances, directionId);
    for (q.First(); !q.Eof(); q.Next()) {
        const std::int32_t metres = horzMetres(col(q, 1), col(q, 2), mLists[rlUomDistHorz]);
        switch (declaredDistanceNumber(ArincDomainCode(col(q, 0), mLists[rlCodeTypeDeclDistRwy]))) {
        case 1: direction.lda = metres; break;
        case 2: direction.tora = metres; break;
        case 3: direction.toda = metres; break;
        case 4: direction.asda = metres; break;
        default: break;
        }
    }
    q.Close();
}

// Replaces the whole list. With namesOnly set, just id and designator are filled and no further
// statement is run.
void TQveDbReader::ReadRunways(int adhpId, TRunways& runways, bool namesOnly) {
    FreeRunways(runways);
    db::TPSQLQuery& q = openById(rqRunways, adhpId);
    for (q.First(); !q.Eof(); q.Next()) {
        TRunway& runway = runways.emplace_back();
        runway.id = FieldAsInteger(col(q, 0), 0);
        runway.designator = cut(trimmedText(q, 1), 31);
        if (namesOnly) continue;
        const TZevuDomain& units = mLists[rlUomDistHorz];
        runway.stripLength = horzMetres(col(q, 2), col(q, 6), units);
        runway.stripWidth = horzMetres(col(q, 3), col(q, 6), units);
        runway.nominalLength = horzMetres(col(q, 4), col(q, 6), units);
        runway.nominalWidth = horzMetres(col(q, 5), col(q, 6), units);
        runway.surface = SurfaceText(col(q, 7), col(q, 8), col(q, 9));
    }
    q.Close();
    if (namesOnly) return;
    // The children are read in a second pass, when the list is complete and the runway query
    // closed. The directions must come before the centre line, whose points refer to them by
    // index.
    for (TRunway& runway : runways) {
        readRunwayDirections(runway);
        readRunwayCentreLine(runway);
        readRunwaySections(runway);
    }
}

void TQveDbReader::readRunwayDirections(TRunway& runway) {
    std::vector<Variant> ids;
    forEachScratchRow(kRunwayDirectionsSql, runway.id, [&](const db::TPSQLQuery& q) { ids.push_back(col(q, 0)); });
    // Every id gets an entry, also one whose direction is not found, so the list is as long as the
    // id list and keeps its order.
    for (const Variant& id : ids) ReadRwyDirection(id, runway.directions.emplace_back());
}

void TQveDbReader::readRunwayCentreLine(TRunway& runway) {
    forEachScratchRow(kRunwayCentreLineSql, runway.id, [&](const db::TPSQLQuery& q) {
        TClinePoint& point = runway.centreLine.emplace_back();
        if (!col(q, 0).isNull()) {
            point.kind = clDirection;
            // Empty if the direction id is not among those read for this runway; users of the
            // index have to allow for that.
            point.direction = indexOfId(runway.directions, FieldAsInteger(col(q, 0), 0));
        }
        point.point = PointFromFields(col(q, 1), col(q, 2), 0);
        point.point.h = FieldToMetres(col(q, 3), col(q, 4), mLists[rlUomElev]);
        if (!col(q, 5).isNull()) point.horzDist = roundHalfEvenInt(FieldAsFloat(col(q, 5), 0));
    });
}

// Sections are appended in sequence order. The strength text is cut to 31 characters after it has
// been put together, so its leading word is kept and its end may go.
void TQveDbReader::readRunwaySections(TRunway& runway) {
    forEachScratchRow(kRunwaySectionsSql, runway.id, [&](const db::TPSQLQuery& q) {
        TRwySection& section = runway.sections.emplace_back();
        section.length = horzMetres(col(q, 0), col(q, 2), mLists[rlUomDistHorz]);
        section.width = horzMetres(col(q, 1), col(q, 2), mLists[rlUomDistHorz]);
        section.strength = cut(StrengthText(col(q, 3), col(q, 4)), 31);
    });
}

// ---- Aerodrome infrastructure --------------------------------------------------------------------

bool TQveDbReader::ReadInfrastructure(int adhpId, TAirportInfraStruct& infra) {
    // Empties the structure before anything else, so on failure no old data is left. The aerodrome
    // statement serves only as a test that a valid aerodrome with this id exists.
    FreeInfraStruct(infra);
    db::TPSQLQuery* row = openRow(rqAerodrome, adhpId);
    if (!row) return false;
    row->Close();
    infra.adhpId = adhpId;
    ReadRunways(adhpId, infra.runways, false);
    ReadTaxiways(adhpId, infra.taxiways);
    ReadAprons(adhpId, infra.aprons);
    // The gates are given the aprons because each gate keeps the index of its own, so the aprons
    // have to be read first.
    ReadGates(adhpId, infra.aprons, infra.gates);
    ReadSurfaces(adhpId, infra.surfaces);
    // Owners are looked up when runways, taxiways and aprons are all read. The lists must not be
    // sorted or shortened afterwards, since the indexes would then point at other records.
    for (TSurfBorder& surface : infra.surfaces) bindOwner(infra, surface);
    ReadTaxiRoutes(adhpId, infra.routes);
    return true;
}

// The owner is the first runway, then taxiway, then apron of the record with the outline's
// object id; an apron takes the outline's first vertex as its reference point.
void TQveDbReader::bindOwner(TAirportInfraStruct& infra, TSurfBorder& surface) {
    surface.ownerKind = okNone;
    surface.owner.reset();
    // An object id of 0 is what a null column gives, so it means no owner and must not be searched
    // for.
    if (surface.objectId == 0) return;
    // The assignment is tested for holding an index and not for its value, so index 0, the first
    // runway, counts as found.
    if ((surface.owner = indexOfId(infra.runways, surface.objectId))) {
        surface.ownerKind = okRunway;
    } else if ((surface.owner = indexOfId(infra.taxiways, surface.objectId))) {
        surface.ownerKind = okTaxiway;
    } else if ((surface.owner = indexOfId(infra.aprons, surface.objectId))) {
        surface.ownerKind = okApron;
        if (!surface.vertices.empty()) ElementAt(infra.aprons, surface.owner)->reference = surface.vertices.front();
    }
}

bool TQveDbReader::ReadTaxiways(int adhpId, TTaxyways& taxiways) {
    taxiways.clear();
    forEachScratchRow(kTaxiwaysSql, adhpId, [&](const db::TPSQLQuery& q) {
        TTaxyway& taxiway = taxiways.emplace_back();
        taxiway.id = FieldAsInteger(col(q, 0), 0);
        taxiway.designator = cut(trimmedText(q, 1), 31);
        taxiway.width = horzMetres(col(q, 2), col(q, 3), mLists[rlUomDistHorz]);
        taxiway.surface = SurfaceText(col(q, 4), col(q, 5), col(q, 6));
        taxiway.strength = cut(StrengthText(col(q, 7), col(q, 8)), 31);
    });
    // A second loop, because the centre lines use the same scratch query as the taxiway rows and
    // could not be read from inside the first.
    for (TTaxyway& taxiway : taxiways) readTaxiwayCentreLine(taxiway);
    return !taxiways.empty();
}

// A point that is joined to a valid holding position becomes clHolding. All others are plain, as
// the join leaves their first column null.
void TQveDbReader::readTaxiwayCentreLine(TTaxyway& taxiway) {
    forEachScratchRow(kTaxiwayCentreLineSql, taxiway.id, [&](const db::TPSQLQuery& q) {
        TClinePoint& point = taxiway.centreLine.emplace_back();
        point.kind = col(q, 0).isNull() ? clPlain : clHolding;
        point.point = PointFromFields(col(q, 1), col(q, 2), 0);
        point.point.h = FieldToMetres(col(q, 3), col(q, 4), mLists[rlUomElev]);
    });
}

bool TQveDbReader::ReadAprons(int adhpId, TAprons& aprons) {
    aprons.clear();
    forEachScratchRow(kApronsSql, adhpId, [&](const db::TPSQLQuery& q) {
        TApron& apron = aprons.emplace_back();
        apron.id = FieldAsInteger(col(q, 0), 0);
        apron.name = cut(trimmedText(q, 1), 31);
        apron.surface = SurfaceText(col(q, 2), col(q, 3), col(q, 4));
        apron.strength = cut(StrengthText(col(q, 5), col(q, 6)), 31);
    });
    return !aprons.empty();
}

bool TQveDbReader::ReadGates(int adhpId, const TAprons& aprons, TGates& gates) {
    gates.clear();
    forEachScratchRow(kGatesSql, adhpId, [&](const db::TPSQLQuery& q) {
        TGate& gate = gates.emplace_back();
        gate.id = FieldAsInteger(col(q, 0), 0);
        // Stays empty for a gate without an apron, and also when the apron is not among the valid
        // ones read before.
        if (!col(q, 1).isNull()) gate.apron = indexOfId(aprons, FieldAsInteger(col(q, 1), 0));
        gate.designator = cut(trimmedText(q, 2), 31);
        gate.position = PointFromFields(col(q, 3), col(q, 4), 0);
        gate.position.h = FieldToMetres(col(q, 5), col(q, 6), mLists[rlUomElev]);
        gate.restrictions = cut(trimmedText(q, 7), 255);
    });
    return !gates.empty();
}

bool TQveDbReader::ReadSurfaces(int adhpId, TAdhpSurface& surfaces) {
    surfaces.clear();
    forEachScratchRow(kSurfacesSql, adhpId, [&](const db::TPSQLQuery& q) {
        TSurfBorder& surface = surfaces.emplace_back();
        surface.id = FieldAsInteger(col(q, 0), 0);
        surface.objectId = FieldAsInteger(col(q, 1), 0);
        // Kept as it is stored; readVertices turns it into a code.
        surface.elevationUnit = col(q, 2);
    });
    for (TSurfBorder& surface : surfaces) readVertices(surface);
    return !surfaces.empty();
}

// The unit is the same for the whole outline, so it is looked up once, before the loop over the
// vertices.
void TQveDbReader::readVertices(TSurfBorder& surface) {
    const std::string unit = ArincDomainCode(surface.elevationUnit, mLists[rlUomElev]);
    forEachScratchRow(kSurfaceVerticesSql, surface.id, [&](const db::TPSQLQuery& q) {
        T3dPoint& vertex = surface.vertices.emplace_back(PointFromFields(col(q, 0), col(q, 1), 0));
        vertex.h = ToMetres(col(q, 2), unit, false);
    });
}

bool TQveDbReader::ReadTaxiRoutes(int adhpId, TRudderRoutes& routes) {
    routes.clear();
    TZevuDomain kinds;
    // This list is not among those SetDatabase loads, so it is read on each call. It has to be
    // done before the routes, since it takes the same scratch query.
    LoadDomain(mQueries[rqScratch], "code_type_ruddering", kinds, true);
    forEachScratchRow(kTaxiRoutesSql, adhpId, [&](const db::TPSQLQuery& q) {
        TRudderRoute& route = routes.emplace_back();
        route.id = FieldAsInteger(col(q, 0), 0);
        route.gateId = FieldAsInteger(col(q, 1), 0);
        // The list counts from 1 and the record from 0, so BEFSID, number 2, is stored as 1. An
        // unknown kind is given 1 and ends up as 0, the same as OTHER.
        route.kind = CodeListIndex(col(q, 2), kinds, kTaxiRouteKinds, 1) - 1;
        // The column holds an elevation unit: a "UOM_DIST_VER" look-up would never find it and
        // read feet as metres.
        route.elevationUnit = ArincDomainCode(col(q, 3), mLists[rlUomElev]);
        route.remark = trimmedText(q, 4);
    });
    // The vertices need the unit stored with the route and the free scratch query, so they are
    // read when all routes are in.
    for (TRudderRoute& route : routes) readRouteVertices(route);
    return !routes.empty();
}

void TQveDbReader::readRouteVertices(TRudderRoute& route) {
    forEachScratchRow(kTaxiRouteVerticesSql, route.id, [&](const db::TPSQLQuery& q) {
        TRudderVertex& vertex = route.centreLine.emplace_back();
        vertex.vertex = PointFromFields(col(q, 0), col(q, 1), 0);
        vertex.vertex.h = ToMetres(col(q, 4), route.elevationUnit, false);
        vertex.arc = PointFromFields(col(q, 2), col(q, 3), 0);
    });
}

// ---- Procedures ----------------------------------------------------------------------------------

namespace {

// The table of each procedure kind, its digit before the colon.
constexpr const char* kProcedureTables = "1:sid 2:star 3:iap 4:holding_procedure ";

// The kind of a procedure by the table "$global" names for it; 0 for any other table.
int procedureKind(const std::string& table) {
    const std::string list = kProcedureTables;
    // The digit before the colon is the kind: ":star " is found at 7 and position 6 holds '2'. The
    // blank at the end keeps a longer table name from matching.
    const auto at = table.empty() ? std::string::npos : list.find(":" + table + " ");
    return at == std::string::npos || at == 0 ? 0 : list[at - 1] - '0';
}

// The way back from procedureKind. For kind 2 the entry "2:star " starts at 6 and the blank is at
// 12, so four characters from 8 are returned. The kind must be one of the four in the list.
std::string procedureTable(int kind) {
    const std::string list = kProcedureTables;
    const auto at = list.find(std::to_string(kind) + ":");
    return list.substr(at + 2, list.find(' ', at) - at - 2);
}

// The header statement of a kind; the id is bound as :id.
std::string procedureHeaderSql(int kind) {
    // All kinds share the same first 18 columns, and the holding statement puts null where it has
    // no value, so readProcedureHeader can read by position. An approach adds two more at the end,
    // the GUID of its ILS and the missed approach text.
    if (kind == pkHolding)
        return "SELECT S.id,  S.txt_desig, null, S.code_trans_id, K.txt_code,        null,  null, null, S.txt_rmk, "
               "AR.number,        G.uid, S.data_wef, S.data_til, A.uid, R.uid,        D.txt_desig, null, S.object "
               "FROM public.holding_procedure S  LEFT OUTER JOIN \"AIRAC\"   AR on AR.id=S.airac  "
               "LEFT OUTER JOIN \"CATALOG\" K  on K.id=S.code_type_rte  LEFT OUTER JOIN \"$global\" G  on G.id=S.id  "
               "LEFT OUTER JOIN \"$global\" A  on A.id=S.star_to  LEFT OUTER JOIN \"$global\" R  on R.id=S.object  "
               "LEFT OUTER JOIN rwy_direction D  on D.id=S.object WHERE S.id=:id ";
    const bool approach = kind == pkApproach;
    return std::string("SELECT S.id, S.txt_desig, S.code_cat_acft, S.code_trans_id, K.txt_code,        S.code_rnp, "
                       "K1.txt_code, S.txt_descr_com_fail, S.txt_rmk, AR.number,        G.uid, S.data_wef, "
                       "S.data_til, A.uid, R.uid,        D.txt_desig, AD.code_icao, S.rwydir ") +
           (approach ? ",I.uid, S.txt_descr_miss " : "") + "FROM public." + procedureTable(kind) +
           " S  LEFT OUTER JOIN \"AIRAC\"   AR on AR.id=S.airac  LEFT OUTER JOIN \"CATALOG\" K  on "
           "K.id=S.code_type_rte  LEFT OUTER JOIN \"CATALOG\" K1 on K1.id=S.code_rte_avbl  LEFT OUTER JOIN "
           "\"$global\" G  on G.id=S.id  LEFT OUTER JOIN \"$global\" A  on A.id=S.adhp  LEFT OUTER JOIN \"$global\" "
           "R  on R.id=S.rwydir  LEFT OUTER JOIN ad_hp     AD on AD.id=S.adhp  LEFT OUTER JOIN rwy_direction D  on "
           "D.id=S.rwydir " +
           (approach ? "LEFT OUTER JOIN \"$global\" I on I.id=S.base_ils " : "") + "WHERE S.id=:id ";
}

SYSTEMTIME utcNow() {
    using namespace std::chrono;
    return DateToSystemTime(time_point_cast<milliseconds>(system_clock::now()));
}

// Path terminators whose only altitude is the one the leg climbs to: CA, FA, PI, VA, VM.
bool endsAtAltitude(const std::string& pathTerminator) {
    switch (PathTerminatorCode(pathTerminator)) {
    case 2: case 8: case 16: case 19: case 22: return true;
    default: return false;
    }
}

// ":LA*:BH*:L*:B*" gives 1 LA, 2 BH, 3 L, 4 B; 0 for any other code.
std::int32_t altitudeDescription(const std::string& code) {
    // The switch is on the position of the match: the entries start at 0, 4, 8 and 11. Colon and
    // star around the code keep L from being found in LA. No match gives npos, which falls to the
    // default.
    switch (std::string(":LA*:BH*:L*:B*").find(":" + code + "*")) {
    case 0: return 1;
    case 4: return 2;
    case 8: return 3;
    case 11: return 4;
    default: return 0;
    }
}

// An altitude in whole metres; above 29000 m (a missing upper altitude reads as 30000) none.
std::int32_t legAltitude(const Variant& value, const std::string& unitCode, bool upper) {
    const std::int32_t metres = roundHalfEvenInt(LevelValueToMetres(value, unitCode, upper));
    return metres > 29000 ? 0 : metres;
}

// Radial from the navaid: an NDB's bearing is taken from the aircraft, so the radial turns by 180
// degrees, except on the legs that intercept or follow an arc.
double legTheta(double value, double magVar, const TNavPoint& navaid, const std::string& pathTerminator) {
    // With a value of 90 and a variation of 10 the result is 100 for a VOR and 280 for an NDB on a
    // leg such as CF.
    double theta = roundHalfEven(value + magVar);
    const bool ndb = navaid.pointType == ptNdb || navaid.pointType == ptNdbMarker;
    if (ndb && pathTerminator != "CI" && pathTerminator != "VI" && pathTerminator != "AF") theta += 180;
    theta = double(roundHalfEven(NormalizeAngle(0, theta)));
    // North is written as 360, so a result of 0 never leaves this function.
    return theta == 0 ? 360 : theta;
}

} // namespace

bool TQveDbReader::ReadProcedure(int id, TQveProcEnroute& legs, double magVar, TProcHeader& header) {
    // Legs are added to the end of the caller's list, which need not be empty. The header is reset
    // and given its default category mask before the first check, so it is defined on failure too.
    header = TProcHeader{};
    header.categoryMask = 28;
    if (id == 0) return false;
    db::TPSQLQuery* legRows = openRow(rqProcLegs, id);
    if (!legRows) return false;
    db::TPSQLQuery& lq = *legRows;
    // The kind comes from the first leg row. A procedure without valid legs therefore fails before
    // its header is read.
    const int kind = procedureKind(trimmedText(lq, 0));
    if (kind == 0) {
        lq.Close();
        return false;
    }
    header.kind = kind;
    // Read before the loop, because each leg gets a part of the header copied into it.
    readProcedureHeader(id, header);

    const std::size_t before = legs.size();
    for (lq.First(); !lq.Eof(); lq.Next()) {
        TProcLeg leg;
        ReadProcLeg(lq, leg, magVar);
        // A row without a sequence number reads as 0 and is left out.
        if (leg.seqNr == 0) continue;
        // The single altitude of such a leg is read as the lower one and moved up: lower 1200
        // becomes upper 1200 and lower 0. Only the numbers move; the texts stay where they were.
        if (endsAtAltitude(RecordText(leg.pathTerminator))) {
            leg.altitudes.upper = leg.altitudes.lower;
            leg.altitudes.lower = 0;
        }
        // The header's GUID, dates, reserved bytes and AIRAC number travel with each leg.
        const TGUID own = leg.guid;
        // Copies 80 bytes from offset 8 of the header to the same offset of the leg. Both records
        // must have the same layout there, so a field added or resized near the start of one has
        // to be matched in the other.
        std::memcpy(reinterpret_cast<char*>(&leg) + 8, reinterpret_cast<const char*>(&header) + 8, 80);
        leg.procedureGuid = header.guid;
        // The copy has overwritten the leg's own GUID, so it is put back from the value saved
        // before.
        leg.guid = own;
        legs.push_back(leg);
    }
    lq.Close();
    // Compares with the size at the start, so legs that were already in the list do not count.
    header.hasLegs = legs.size() > before ? 1 : 0;
    return header.hasLegs == 1;
}

void TQveDbReader::readProcedureHeader(int id, TProcHeader& h) {
    db::TPSQLQuery& q = mQueries[rqProcHeader];
    q.Close();
    // The statement depends on the kind, so it is set on each call, and the parameter is bound
    // after that.
    q.setSql(procedureHeaderSql(h.kind));
    q.ParamByName("id").setAsInteger(id);
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        return;
    }
    // The texts go first, in the order of their offsets: each write clears the byte after it.
    const std::string routeType = win::utf8Left(trimmedText(q, 4), 8);
    PutText(h, h.airac, 8, trimmedText(q, 9));
    PutText(h, h.designatorLong, 8, trimmedText(q, 1));
    PutText(h, h.designator, 8, trimmedText(q, 1));
    PutText(h, h.aerodromeIcao, 8, trimmedText(q, 16));
    const std::string category = ArincDomainCode(col(q, 2), mLists[rlCodeCatAcft]);
    PutText(h, h.categoryCode, 8, category);
    PutText(h, h.runwayDesignator, 7, trimmedText(q, 15));
    PutText(h, h.routeTypeCode, 8, routeType);
    PutText(h, h.availability, 16, trimmedText(q, 6));
    PutText(h, h.comFailure, 128, trimmedText(q, 7));
    PutText(h, h.remarks, 64, trimmedText(q, 8));
    if (h.kind == pkApproach) PutText(h, h.missedApproach, 64, trimmedText(q, 19));

    // Numbers and dates come after the texts, so that the byte a text write clears behind itself
    // cannot fall on a value already set.
    h.id = FieldAsInteger(col(q, 0), 0);
    h.categoryMask = AircraftCategoryMask(category);
    if (!col(q, 3).isNull()) {
        h.transitionFix.id = FieldAsInteger(col(q, 3), 0);
        FillPoint(h.transitionFix);
    }
    h.alwaysOne = 1;
    h.alwaysFour = 4;
    if (!routeType.empty()) {
        // RNA gives 2 and any other route type 1. If the type is missing, the fields keep their
        // initial values.
        h.routeType = routeType == "RNA" ? 2 : 1;
        h.routeTypeFirst = charAt(routeType, 0);
    }
    h.rnp = FieldAsFloat(Variant(win::utf8Left(trimmedText(q, 5), 7)), 0);
    h.guid = TextToGuid(trimmedText(q, 10));
    h.aerodromeGuid = TextToGuid(trimmedText(q, 13));
    h.runwayGuid = TextToGuid(trimmedText(q, 14));
    h.validFrom = dateOf(q.Fields(11));
    // A procedure without a start date counts as valid from the moment of reading, in UTC. The end
    // date stays blank if it is missing.
    if (h.validFrom.wYear == 0) h.validFrom = utcNow();
    h.validUntil = dateOf(q.Fields(12));
    h.runwayDirection = FieldAsInteger(col(q, 17), 0);
    if (h.kind == pkApproach) h.ilsGuid = TextToGuid(trimmedText(q, 18));
    q.Close();
}

// Fills one leg from the current row of the legs statement and leaves the row position alone. The
// fix and the navaid are read through the point query, so the open leg rows are not disturbed.
bool TQveDbReader::ReadProcLeg(const db::TPSQLQuery& q, TProcLeg& leg, double magVar) {
    leg = TProcLeg{};
    leg.id = FieldAsInteger(col(q, 1), 0);
    leg.seqNr = FieldAsInteger(col(q, 2), 0);
    const std::string pathTerminator = dbcore::trimmed(DomainCode(col(q, 3), mLists[rlCodeTypeProcPath]));
    // A code with fewer than two characters is no path terminator. The leg then has only its id
    // and sequence number, and the result is false.
    if (win::utf8Length(pathTerminator) < 2) return false;
    PutText(leg, leg.pathTerminator, 4, pathTerminator);
    PutText(leg, leg.phase, 4, trimmedText(q, 4) + "2");
    if (!col(q, 5).isNull()) {
        leg.fix.id = FieldAsInteger(col(q, 5), 0);
        FillPoint(leg.fix);
        PutText(leg, leg.fixRole, 8, trimmedText(q, 6));
        // Marks the leg as ending at a point, so it is set only when a fix is given.
        leg.legEnd.endKind = 1;
    }
    if (!col(q, 7).isNull()) {
        leg.navaid.id = FieldAsInteger(col(q, 7), 0);
        FillPoint(leg.navaid);
    }
    const double course = FieldAsFloat(col(q, 8), 0);
    const bool magnetic = dbcore::trimmed(DomainCode(col(q, 9), mLists[rlCodeTypeCourse])) == "MT";
    // Only a course of type MT gets the variation added: 355 with a variation of 10 becomes 5. Any
    // other type is rounded and otherwise taken as stored.
    leg.course = double(roundHalfEven(magnetic ? NormalizeAngle(0, course + magVar) : course));
    // The added E gives an empty code a first letter that is neither L nor R, so it counts as no
    // turn.
    switch ((dbcore::trimmed(DomainCode(col(q, 10), mLists[rlCodeDirTurn])) + "E")[0]) {
    case 'L': leg.turnDirection = -1; break;
    case 'R': leg.turnDirection = 1; break;
    default: leg.turnDirection = 0; break;
    }
    const std::string turnValid = dbcore::trimmed(DomainCode(col(q, 11), mLists[rlCodeYesNo]));
    // Three states are kept: 2 for yes, 1 for a given value other than yes, and the initial value
    // when nothing is stored.
    if (!turnValid.empty()) leg.turnValid = turnValid == "Y" ? 2 : 1;
    leg.altitudeDescription = altitudeDescription(DomainCode(col(q, 12), mLists[rlCodeDescrDistVer]));

    const std::string upperUnit = ArincDomainCode(col(q, 14), mLists[rlUomDistVer]);
    const std::string lowerUnit = ArincDomainCode(col(q, 17), mLists[rlUomDistVer]);
    // An upper altitude that is missing becomes 0 in the number, while the text is made separately
    // from the stored value and its unit.
    leg.altitudes.upper = legAltitude(col(q, 13), upperUnit, true);
    PutText(leg, leg.altitudes.upperText, 8, LevelText(col(q, 13), upperUnit, true));
    leg.altitudes.lower = legAltitude(col(q, 16), lowerUnit, false);
    PutText(leg, leg.altitudes.lowerText, 8, LevelText(col(q, 16), lowerUnit, false));

    // The column holds a gradient in percent, which is turned into an angle in degrees: 5.24 gives
    // about 3. Limited to 100 either way, the angle stays between -45 and 45.
    const double gradient = std::clamp(FieldAsFloat(col(q, 19), 0), -100.0, 100.0);
    leg.verticalAngle = std::atan(gradient / 100) * 180 / std::numbers::pi;
    leg.speed = roundHalfEvenInt(SpeedToKmh(col(q, 20), ArincDomainCode(col(q, 21), mLists[rlUomSpeed])));
    const std::string horzUnit = ArincDomainCode(col(q, 24), mLists[rlUomDistHorz]);
    // Distance and rho are kept in metres, so 9.26 km becomes 9260.
    leg.distance = roundHalfEvenInt(HorzToKilometres(col(q, 22), horzUnit) * 1000);
    leg.rho = double(roundHalfEven(HorzToKilometres(col(q, 23), horzUnit) * 1000));
    leg.bankAngle = FieldAsInteger(col(q, 25), 0);
    // Needs the navaid filled above, as its type decides whether the radial is turned round.
    leg.theta = legTheta(FieldAsFloat(col(q, 26), 0), magVar, leg.navaid, pathTerminator);
    leg.duration = DurationToSeconds(col(q, 27), ArincDomainCode(col(q, 28), mLists[rlUomDur]));
    leg.guid = TextToGuid(trimmedText(q, 29));
    // On these two arc legs the stored rho is the radius of the arc, so it is moved to its own
    // field and rho is cleared.
    if (pathTerminator == "RF" || pathTerminator == "AF") {
        leg.arcRadius = leg.rho;
        leg.rho = 0;
    }
    leg.used = 1;
    return true;
}

// A holding is stored as a procedure; its legs are read and the first one whose path terminator
// starts with H supplies all values. Without such a leg the result is false and the record stays
// blank.
bool TQveDbReader::ReadHolding(int id, THoldingRec& holding, double magVar) {
    holding = THoldingRec{};
    TQveProcEnroute legs;
    TProcHeader header;
    if (!ReadProcedure(id, legs, 0, header)) return false;
    const auto leg = std::find_if(legs.begin(), legs.end(), [](const TProcLeg& l) { return l.pathTerminator[0] == 'H'; });
    if (leg == legs.end()) return false;
    holding.id = id;
    holding.fix = leg->fix;
    holding.inboundCourse = double(roundHalfEven(NormalizeAngle(0, leg->course - magVar)));
    holding.turnDirection = leg->turnDirection;
    holding.duration = leg->duration;
    // Works out the missing time from the length of the leg in metres and the speed in km/h: 9260
    // m at 400 km/h is 18 * 9260 / 2000, or 83 seconds. The test of the speed also prevents a
    // division by zero.
    if (holding.duration == 0 && leg->speed > 0)
        holding.duration = roundHalfEvenInt(18 * leg->rho / (5.0 * leg->speed));
    // Without a lower altitude the altitudes stay blank and are not marked as filled.
    if (leg->altitudes.lower > 0) {
        holding.altitudes = leg->altitudes;
        // The speed goes into bytes 4 to 7 of routeData as a raw number. It has to follow the
        // assignment above, which replaces the whole field.
        std::memcpy(holding.altitudes.routeData + 4, &leg->speed, sizeof leg->speed);
        holding.altitudes.filled = 1;
    }
    holding.used = 1;
    return true;
}
