// The data around an aerodrome that its drawings and AIP pages need besides the aerodrome itself:
// obstacles recorded for an object or a runway direction, meteorological minima, the OCA/OCH of an
// approach, the minimum sector altitude, addresses and working hours.
#include "uQveReader.h"

#include "ArincUtils.h"
#include "FieldText.h"
#include "PlaneGeometry.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

using db::Variant;
using dbcore::trimmed;

// Keeps the raw value, so a caller can still tell null from 0 or from empty text. The readers
// below rely on this for their null tests.
Variant col(const db::TPSQLQuery& q, int column) { return q.Fields(column).Value(); }
std::string text(const db::TPSQLQuery& q, int column) { return trimmed(q.Fields(column).AsString()); }

// The columns are read by position, so their order here must match the unpacking in
// ReadAreaObstacles. The test valid<>'N' also drops rows whose valid is null, since a comparison
// with null is not true in SQL.
constexpr const char* kAreaObstaclesSql =
    "SELECT obstacle,val_dist,val_brg_thr,uom_dist_horz FROM obstacle_in WHERE  valid<>'N' AND object=:id";
constexpr const char* kRwyObstaclesSql =
    "SELECT obstacle,val_dist_along_cline, val_dist_to_cline,val_dist_thr,val_brg_thr,uom_dist_horz FROM obstacle_dir "
    "WHERE  valid<>'N' AND rwydir=:id";
// Despite the outer join, a minimum without a runway direction is left out: R.valid and R.rwy are
// then null and fail the WHERE tests. Column positions match those of kApproachMinimaSql, so
// readMinimaPass can read both results with the same code.
constexpr const char* kTakeoffMinimaSql =
    "SELECT R.txt_desig, M.code_cat_acft, M.code_takeoff,  M.val_height,M.uom_height, M.val_mm, M.uom_mm FROM "
    "adhp_meteominimum M  LEFT OUTER JOIN rwy_direction R ON R.id=M.rwydir  WHERE M.approach=:app AND M.valid<>'N' "
    "AND R.valid<>'N' AND R.rwy IN (SELECT id FROM rwy WHERE adhp=:adhp AND valid<>'N')  ORDER BY R.txt_desig, "
    "M.code_cat_acft,M.code_takeoff";
constexpr const char* kApproachMinimaSql =
    "SELECT R.txt_desig, M.code_cat_acft, M.code_approach,  M.val_height,M.uom_height, M.val_mm, M.uom_mm FROM "
    "adhp_meteominimum M  LEFT OUTER JOIN rwy_direction R ON R.id=M.rwydir  WHERE M.approach=:app AND M.valid<>'N' "
    "AND R.valid<>'N' AND R.rwy IN (SELECT id FROM rwy WHERE adhp=:adhp AND valid<>'N')  ORDER BY R.txt_desig, "
    "M.code_cat_acft,M.code_approach";
// The number before a code, less one, is the index into the takeoff array of TRwyMeteominimum.
// Renumbering a code therefore moves its value to another slot.
constexpr const char* kTakeoffCodes = "01:RL 02:CL 03:RVR 04:DAY 05:RL_CL 06:RLCM ";
constexpr const char* kApproachCodes =
    "01:DA_H 02:RVR 03:VIS 04:ILS 05:LOC 06:PAR 07:ILS_TDZ 08:LOC_TDZ 09:PAR_TDZ 10:ILS_ALS 11:LOC_ALS 12:PAR_ALS ";
// The catalogue joins turn the ids into text codes here, so ReadOcaOch compares and converts units
// without a domain look-up. Being outer joins, they keep a record whose code is not in the
// catalogue.
constexpr const char* kOcaOchSql =
    "SELECT K1.txt_code, K1.txt_name, K1.full_name, K2.txt_code, O.val_oca, O.val_och, K4.txt_code, K3.txt_code "
    "FROM oca_och O LEFT OUTER JOIN \"CATALOG\" K1 ON K1.id = O.code_type_apch "
    "LEFT OUTER JOIN \"CATALOG\" K2 ON K2.id = O.code_cat_acft LEFT OUTER JOIN \"CATALOG\" K3 ON K3.id = O.code_ref_och "
    "LEFT OUTER JOIN \"CATALOG\" K4 ON K4.id = O.uom_elev WHERE O.iap = :id AND O.valid <> 'N' "
    "ORDER BY O.code_type_apch, O.code_cat_acft";
// When an object has several valid groups, the one with the lowest id is taken, so repeated reads
// give the same group.
constexpr const char* kMsaGroupSql =
    "SELECT G.id, TA.txt_code, AR.txt_code FROM msa_group G LEFT OUTER JOIN \"CATALOG\" TA ON TA.id = G.code_type_angle "
    "LEFT OUTER JOIN \"CATALOG\" AR ON AR.id = G.code_ref_angle WHERE G.object = :id AND G.valid <> 'N' ORDER BY G.id LIMIT 1";
// The sectors by the column their bearings are measured in.
#define QVE_MSA_SECTORS(angle)                                                                                        \
    "SELECT M." angle ", M.val_dist_outer, UH.txt_code, M.val_dist_ver, UE.txt_code, CE.txt_code FROM msa M  "       \
    "LEFT OUTER JOIN \"CATALOG\" UH ON UH.id=M.uom_dist_horz  LEFT OUTER JOIN \"CATALOG\" UE ON UE.id=M.uom_elev  "  \
    "LEFT OUTER JOIN \"CATALOG\" CE ON CE.id=M.code_dist_ver  WHERE M.msagroup=:id  AND M.valid<>'N' ORDER BY M." angle " "
// The macro joins string literals, so its argument must be a literal column name. That column is
// both selected first and used for sorting, which gives the sectors in ascending order of the
// bearing that is stored.
constexpr const char* kMsaSectorsFromSql = QVE_MSA_SECTORS("val_angle_fm");
constexpr const char* kMsaSectorsToSql = QVE_MSA_SECTORS("val_angle_to");
#undef QVE_MSA_SECTORS
constexpr const char* kAddressSql =
    "SELECT A.txt_address, K.txt_code FROM \"ADDRESS\" A LEFT OUTER JOIN \"CATALOG\" K ON K.id = A.code_type "
    "WHERE A.\"object\" = :id AND A.valid <> 'N' ORDER BY A.id";
// The numbers follow the order of the pointer array in ReadAddress: 06:EMAIL leads to element 5,
// the e-mail text. Change both together.
constexpr const char* kAddressKinds = "01:POST 02:FAX 03:PHONE 04:TLG 05:AFS 06:EMAIL 07:URL ";
// A timetable without any sheet gives no row, because S.valid is null there and fails the test.
// Sorting by sheet id fixes the order of the lines that WorkHoursText builds.
constexpr const char* kWorkHoursSql =
    "SELECT S.date_valid_wef, S.time_wef, S.date_valid_til, S.time_til, K1.txt_code, K2.txt_code FROM \"TIMETABLE\" T "
    "LEFT OUTER JOIN \"TIMESHEET\" S ON S.timetable = T.id LEFT OUTER JOIN \"CATALOG\" K1 ON K1.id = S.code_day "
    "LEFT OUTER JOIN \"CATALOG\" K2 ON K2.id = S.code_day_til WHERE T.\"object\" = :id AND T.valid <> 'N' AND "
    "S.valid <> 'N' AND T.code_work_hr = :tsh ORDER BY S.id";

// The point of a relative position: kind 9, x and y as given, height 0.
T3dPoint relative(double x, double y) { return MakePoint(x, y, 0, 0); }

// The id of an object given as a field value; nothing for null and for text that is no number.
std::optional<int> objectIdOf(const Variant& id) {
    if (id.isNull()) return std::nullopt;
    // Rounding comes before the cast, which alone would cut 41.9999 down to 41 and point at
    // another object.
    if (const auto number = dbcore::valueNumber(id)) return int(roundHalfEven(*number));
    return std::nullopt;
}

// A time of day as hours x 100 + minutes; 0 for null.
std::int16_t clockOf(const db::TField& field) {
    // The 0 for null cannot be told from midnight afterwards. Otherwise 08:30 gives 8 * 100 + 30 =
    // 830, seconds are dropped, and the largest value, 2359, fits the 16-bit result.
    if (field.IsNull()) return 0;
    const db::DateParts p = db::decodeDateTime(field.AsDateTime());
    return std::int16_t(p.hour * 100 + p.minute);
}

// Strips the time of day from a date value: 45000.75 becomes 45000. A null date gives 0.
double wholeDays(const db::TField& field) { return field.IsNull() ? 0 : std::floor(field.AsDateTime()); }

// Finds the entry for a runway designator and aircraft category, or adds it. Both passes of
// ReadMeteoMinima go through here, so take-off and approach values of the same pair meet in one
// entry. The reference points into the list and should be used before another entry is added.
TRwyMeteominimum& minimaEntry(TAdHpMeteominimum& minima, const std::string& designator, const std::string& category) {
    for (TRwyMeteominimum& entry : minima)
        if (entry.designator == designator && entry.category == category) return entry;
    TRwyMeteominimum& entry = minima.emplace_back();
    entry.designator = designator;
    entry.category = category;
    return entry;
}

// A row found by its approach type code is returned unchanged; its names come from the record that
// created it. The caller then fills the block of one aircraft category in that row.
TOchRow& ochEntry(TTableOCH& table, const db::TPSQLQuery& q) {
    const std::string code = text(q, 0);
    for (TOchRow& row : table)
        if (row.code == code) return row;
    TOchRow& row = table.emplace_back();
    row.code = win::utf8Left(code, 6);
    row.name = win::utf8Left(text(q, 1), 32);
    row.fullName = win::utf8Left(text(q, 2), 32);
    return row;
}

} // namespace

// ---- Obstacles -----------------------------------------------------------------------------------

void TQveDbReader::ReadAreaObstacles(int objectId, TAdHpObstacles& obstacles) {
    obstacles.obstacles.clear();
    // The rows are copied out first, so that the obstacle scan has ended before ReadAdHpObstacle
    // is called for them.
    std::vector<std::array<Variant, 4>> rows;
    forEachScratchRow(kAreaObstaclesSql, objectId,
                      [&](const db::TPSQLQuery& q) { rows.push_back({col(q, 0), col(q, 1), col(q, 2), col(q, 3)}); });
    for (const auto& [obstacleId, distance, bearing, unit] : rows) {
        // The entry is added before its details are read, so the list has one entry for each row
        // found, even when the read fails or the position is incomplete.
        TAdHpObstacle& obstacle = obstacles.obstacles.emplace_back();
        if (!ReadAdHpObstacle(FieldAsInteger(obstacleId, 0), obstacle) || distance.isNull() || bearing.isNull()) continue;
        // The point is polar: x is the distance in metres and y the bearing as recorded. An
        // obstacle 1.5 km away on bearing 270 gives x = 1500 and y = 270, so it can't be used as
        // plane coordinates without conversion.
        obstacle.fromReference =
            relative(HorzToMetres(distance, ArincDomainCode(unit, List(rlUomDistHorz))), FieldAsFloat(bearing, 0));
    }
}

// Reads the obstacles of one runway direction and keeps the direction's id and threshold beside
// them, as the relative positions mean nothing without that reference.
void TQveDbReader::ReadRwyObstacles(const TRwyDirectionRec& direction, TAdHpObstacles& obstacles) {
    obstacles.obstacles.clear();
    obstacles.directionId = direction.id;
    obstacles.threshold = direction.threshold;
    std::vector<std::array<Variant, 6>> rows;
    forEachScratchRow(kRwyObstaclesSql, direction.id, [&](const db::TPSQLQuery& q) {
        rows.push_back({col(q, 0), col(q, 1), col(q, 2), col(q, 3), col(q, 4), col(q, 5)});
    });
    for (const auto& [obstacleId, along, across, distance, bearing, unitId] : rows) {
        TAdHpObstacle& obstacle = obstacles.obstacles.emplace_back();
        if (!ReadAdHpObstacle(FieldAsInteger(obstacleId, 0), obstacle)) continue;
        // One unit column serves all three distances of the row, so it is decoded once. The
        // bearing takes no unit.
        const std::string unit = ArincDomainCode(unitId, List(rlUomDistHorz));
        // The two positions are independent, and either may be absent. This one is rectangular,
        // with metres along the centre line in x and metres across it in y, while fromReference
        // holds a distance and a bearing.
        if (!along.isNull() && !across.isNull())
            obstacle.fromCentreLine = relative(HorzToMetres(along, unit), HorzToMetres(across, unit));
        if (!distance.isNull() && !bearing.isNull())
            obstacle.fromReference = relative(HorzToMetres(distance, unit), FieldAsFloat(bearing, 0));
    }
}

// ---- Minima and OCA/OCH --------------------------------------------------------------------------

bool TQveDbReader::ReadMeteoMinima(int adhpId, TAdHpMeteominimum& minima) {
    // The list is emptied here and not in readMinimaPass, because the second pass adds to the
    // entries of the first. The result is true as soon as an entry exists, even if its values are
    // all zero.
    minima.clear();
    readMinimaPass(adhpId, false, minima);
    readMinimaPass(adhpId, true, minima);
    return !minima.empty();
}

// One pass reads either the take-off or the approach minima. The approach argument picks the SQL,
// the domain, the code list and the target array, which must all agree.
void TQveDbReader::readMinimaPass(int adhpId, bool approach, TAdHpMeteominimum& minima) {
    const std::optional<int> flag = ArincDomainId(approach ? "Y" : "N", List(rlCodeYesNo));
    const auto bind = [&](db::TPSQLQuery& q) {
        q.ParamByName("adhp").setAsInteger(adhpId);
        // If the domain has no id for the flag, null is bound; M.approach=:app then holds for no
        // row and the pass adds nothing.
        q.ParamByName("app").setValue(flag ? Variant(*flag) : Variant());
    };
    forEachScratchRow(approach ? kApproachMinimaSql : kTakeoffMinimaSql, bind, [&](const db::TPSQLQuery& q) {
        const std::string code = ArincDomainCode(col(q, 2), List(approach ? rlCodeMeteoApproach : rlCodeMeteoTakeoff));
        const std::optional<int> n = numberedCode(approach ? kApproachCodes : kTakeoffCodes, trimmed(code));
        // A code outside the list is skipped before minimaEntry is called, so it can't leave an
        // empty entry behind.
        if (!n) return;
        TRwyMeteominimum& entry = minimaEntry(minima, text(q, 0), ArincDomainCode(col(q, 1), List(rlCodeCatAcft)));
        // The height column holds an elevation unit: a "UOM_DIST_VER" look-up would never find it
        // and read feet as metres.
        const TMinimumPair pair{
            roundHalfEvenInt(LevelValueToMetres(col(q, 3), ArincDomainCode(col(q, 4), List(rlUomElev)), false)),
            roundHalfEvenInt(HorzToMetres(col(q, 5), ArincDomainCode(col(q, 6), List(rlUomDistHorz))))};
        // Codes count from 1 and the arrays from 0. RVR is 03 for take-off and goes to takeoff[2],
        // but 02 for approach and goes to approach[1]. A later row with the same code overwrites
        // the pair.
        if (approach) entry.approach[std::size_t(*n - 1)] = pair;
        else entry.takeoff[std::size_t(*n - 1)] = pair;
        std::uint8_t& present = approach ? entry.hasApproach : entry.hasTakeoff;
        // A pair of zeros is stored without setting the flag, and it doesn't clear a flag set by
        // an earlier row.
        if (pair.height != 0 || pair.visibility != 0) present = 1;
    });
}

bool TQveDbReader::ReadOcaOch(int approachId, TTableOCH& table) {
    table.clear();
    forEachScratchRow(kOcaOchSql, approachId, [&](const db::TPSQLQuery& q) {
        static const std::string kCategories = "ABCD";
        const std::string category = text(q, 3);
        // The position of the category's first letter in "ABCD" is the block index, so C gives 2.
        // An empty category is searched as a space, is not found, and the record is skipped before
        // ochEntry could add a row for it.
        const auto block = kCategories.find(category.empty() ? ' ' : category[0]);
        if (block == std::string::npos) return;
        TOchBlock& b = ochEntry(table, q).categories[block];
        const std::string unit = text(q, 6);
        b.present = 1;
        b.oca = roundHalfEvenInt(LevelValueToMetres(col(q, 4), unit, false));
        b.och = roundHalfEvenInt(LevelValueToMetres(col(q, 5), unit, false));
        // A reference code other than THR, or none, leaves this false.
        b.fromThreshold = text(q, 7) == "THR";
    });
    return !table.empty();
}

// ---- Minimum sector altitude ---------------------------------------------------------------------

bool TQveDbReader::ReadMsa(int objectId, TSectorMSA& msa) {
    // Resets the result first, so that an object without a group does not keep sectors from an
    // earlier call.
    msa = TSectorMSA{};
    bool found = false;
    forEachScratchRow(kMsaGroupSql, objectId, [&](const db::TPSQLQuery& q) {
        found = true;
        msa.groupId = FieldAsInteger(col(q, 0), 0);
        // Only MAG makes the bearings magnetic, and below only TO turns the direction round; a
        // missing code therefore means true bearings counted from the reference.
        msa.trueBearings = text(q, 1) != "MAG";
        msa.fromReference = text(q, 2) != "TO";
    });
    if (!found) return false;
    // Must follow the group scan, which supplies both the group id and the direction that selects
    // the sector SQL.
    readMsaSectors(msa);
    return msa.groupId != 0;
}

void TQveDbReader::readMsaSectors(TSectorMSA& msa) {
    // A sector keeps a single bearing, taken from val_angle_fm or val_angle_to according to
    // fromReference. Whoever draws the sectors has to take the other limit from the neighbouring
    // sector.
    forEachScratchRow(msa.fromReference ? kMsaSectorsFromSql : kMsaSectorsToSql, msa.groupId,
                      [&](const db::TPSQLQuery& q) {
                          TMsaSector& sector = msa.sectors.emplace_back();
                          sector.bearing = roundHalfEvenInt(FieldAsFloat(col(q, 0), 0));
                          // Mind the mixed units: the radius is in whole kilometres, the altitude
                          // below in whole metres.
                          sector.outerRadius = roundHalfEvenInt(HorzToKilometres(col(q, 1), text(q, 2)));
                          sector.altitude = roundHalfEvenInt(LevelValueToMetres(col(q, 3), text(q, 4), false));
                          sector.isHeight = text(q, 5) == "HEI";
                      });
}

// ---- Addresses and working hours -----------------------------------------------------------------

void TQveDbReader::ReadAddress(const Variant& objectId, TQveAddress& address) {
    // Cleared before the id is examined, so a null id gives empty texts.
    address = TQveAddress{};
    const std::optional<int> id = objectIdOf(objectId);
    if (!id) return;
    std::string* const kinds[] = {&address.postal, &address.fax,   &address.phone, &address.telegraph,
                                  &address.afs,    &address.email, &address.web};
    forEachScratchRow(kAddressSql, *id, [&](const db::TPSQLQuery& q) {
        const std::optional<int> kind = numberedCode(kAddressKinds, text(q, 1));
        // The range test protects the array index. Several addresses of one kind are collected
        // with a comma after each.
        if (kind && *kind >= 1 && *kind <= 7) *kinds[*kind - 1] += text(q, 0) + ",";
    });
    // Removes the comma left after the last address: "A,B," becomes "A,B".
    for (std::string* kind : kinds)
        if (!kind->empty()) kind->pop_back();
}

// Fills the rows and, from them, a printable text. Both are emptied first, so an unusable object
// id gives no rows and no text.
void TQveDbReader::WorkHoursText(const Variant& objectId, TWorkTime& rows, std::string& text) {
    text.clear();
    rows.clear();
    const std::optional<int> id = objectIdOf(objectId);
    if (!id) return;
    const std::optional<int> timesheet = ArincDomainId("TIMSH", List(rlCodeTypeTimetable));
    const auto bind = [&](db::TPSQLQuery& q) {
        q.ParamByName("id").setAsInteger(*id);
        // As with the minima, a missing domain id is bound as null and matches no timetable.
        q.ParamByName("tsh").setValue(timesheet ? Variant(*timesheet) : Variant());
    };
    forEachScratchRow(kWorkHoursSql, bind, [&](const db::TPSQLQuery& q) {
        TWorkTimeRow& row = rows.emplace_back();
        row.validFrom = wholeDays(q.Fields(0));
        row.start = clockOf(q.Fields(1));
        row.validUntil = wholeDays(q.Fields(2));
        row.end = clockOf(q.Fields(3));
        // The parameter named text hides the helper of that name here, hence the direct calls of
        // trimmed.
        const std::string from = trimmed(q.Fields(4).AsString()), until = trimmed(q.Fields(5).AsString());
        // MON and FRI give "MON-FRI"; an empty or equal last day gives the first day alone.
        row.days = win::utf8Left(until.empty() || from == until ? from : from + "-" + until, 31);
    });
    // A row with both times 0 stays in rows but is left out of the text. Hours are written without
    // leading zeros, so MON-FRI from 08:30 to 17:00 gives "MON-FRI 830-1700".
    for (const TWorkTimeRow& row : rows)
        if (row.start != 0 || row.end != 0)
            text += trimmed(row.days) + " " + std::to_string(row.start) + "-" + std::to_string(row.end) + "\r\n";
}
