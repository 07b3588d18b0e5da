// Navaid, waypoint and marker records (D, DB, PN, EA, PC, PM), airways (ER), airspaces (UF, UC,
// UR) and terminal procedures (PD, PE, PF).
#include "uDBtoArinc.h"

#include "ArincFields.h"
#include "RegionCache.h"
#include "uQveReader.h"

#include <cmath>
#include <cstring>

using db::Variant;
using namespace arincout;

namespace {

// Gives a view into the group's first record, so whatever is written through it lands in the group
// directly. The put helpers count columns from 1 while plain indexing counts from 0: column 52 is
// index 51.
std::span<char> primary(TArincObject& group) { return {group.records[0], std::size_t(gev424::kRecordLength)}; }

// Pairs the type number with the list code. The number also indexes kAirspaceLetters below, so the
// two must change together: 03:TMA picks 'M' and 09:R picks 'R'. Number 10 is absent here, has a
// blank letter there, and is refused by WriteAirspace.
constexpr const char* kAirspaceTypes = "01:FIR 02:CTA 03:TMA 04:CTR 05:ADIZ 06:T 07:P 08:D 09:R 11:TSA 12:UIR ";
constexpr const char* kAirspaceLetters = " FCMZZTPDR UU";   // by type number

// Section for a point that belongs to an aerodrome. The P sections are the airport form;
// PointSection turns their first letter into H for a heliport. An empty result means the type has
// no section.
std::string sectionOfAerodrome(int pointType) {
    switch (pointType) {
    case 1: case 4: case 5: case 16: case 17: return "D ";
    case 2: case 34: return "PN";
    case 8: case 9: case 10: return "PC";
    case 32: return "PM";
    case 64: return "PT";
    default: return {};
    }
}

// Section for the same point types when no usable aerodrome is attached. VHF types stay in "D " in
// both tables, while NDB and waypoint types move from PN and PC to DB and EA.
std::string enrouteSection(int pointType) {
    switch (pointType) {
    case 1: case 4: case 5: case 16: case 17: return "D ";
    case 2: case 34: return "DB";
    case 8: case 9: case 10: return "EA";
    case 32: return "EM";
    default: return {};
    }
}

} // namespace

namespace arincsql {

// PointSection reads the first row alone, so the ordering by adhp makes the choice repeatable for
// a point linked to several aerodromes: the lowest key wins.
const char* const kPointAerodrome =
    "SELECT a.code_id, a.code_type, a.code_icao FROM ad_hp_point t "
    "LEFT OUTER JOIN ad_hp a ON t.adhp = a.id WHERE t.point = :key ORDER BY t.adhp";
// The identifier is taken from vor, then dme, then tacan. The DME code is selected a second time
// as the last column because type 17 writes it separately. Frequency and elevation come from vor
// and are null where the point has no such row.
const char* const kVhfNavaid =
    "SELECT s.geo_lat, s.geo_long, s.txt_name, s.code_datum, s.data_wef, s.border, "
    "COALESCE(v.code_id, d.code_id, t.code_id), v.val_freq, v.uom_freq, v.val_elev, "
    "v.uom_dist_ver, d.code_id FROM significant_point s LEFT OUTER JOIN vor v ON v.id = s.id "
    "LEFT OUTER JOIN dme d ON d.id = s.id LEFT OUTER JOIN tacan t ON t.id = s.id WHERE s.id = :key";
const char* const kNdb =
    "SELECT s.geo_lat, s.geo_long, s.txt_name, s.code_datum, s.data_wef, s.border, n.code_id, "
    "s.val_mag_var, n.val_freq, n.uom_freq, n.code_class FROM significant_point s "
    "LEFT OUTER JOIN ndb n ON n.id = s.id WHERE s.id = :key";
// The first eight columns must keep the order used in kNdb, since putPointColumns reads both
// result sets by index.
const char* const kWaypoint =
    "SELECT s.geo_lat, s.geo_long, s.txt_name, s.code_datum, s.data_wef, s.border, d.code_id, "
    "s.val_mag_var FROM significant_point s LEFT OUTER JOIN designated_point d ON d.id = s.id "
    "WHERE s.id = :key";

} // namespace arincsql

// Finds the section a point is filed under and the aerodrome code that goes with it. An empty
// adhpCode tells the caller that the point is en route. WriteAirway and fillLegRecord use it too,
// so a reference to a fix names the same section as the fix's own record.
void TArincPostgre::PointSection(int pointId, int pointType, std::string& section, std::string& adhpCode) {
    const auto rows = select(mText, arincsql::kPointAerodrome,
                             Variant(pointId));
    adhpCode.clear();
    const TVarArray& a = rows[0];
    const bool heliport = code(lTypeAdHp, a[1]) == "HP";
    const std::string ad = aerodromeCode(a[0], a[2]);
    // A point of an airport whose code is no ICAO location indicator is written en route.
    if (a[0].isNull() || (!heliport && ad.size() < 4)) {
        // adhpCode was cleared above and stays empty on this path, which is what makes the record
        // writers leave the aerodrome columns alone.
        section = enrouteSection(pointType);
        return;
    }
    adhpCode = ad;
    section = sectionOfAerodrome(pointType);
    // Heliport points swap the leading P: "PC" becomes "HC" and "PN" becomes "HN". "D " has no P
    // and is the same for airports and heliports.
    if (heliport && section.starts_with("P")) section[0] = 'H';
}

// The datum code itself is not copied: a non-blank code is written as WGE, a blank one as empty
// text.
void TArincPostgre::PutDatumField(std::span<char> field, const std::string& datumCode) {
    PutField(field, trimmed(Variant(datumCode)).empty() ? "" : "WGE", 3);
}

// Chooses the record writer by section, then adds headers and cycle. Without a database it returns
// before the record is cleared, so the group keeps what the caller put in it. The chosen writer
// hands back the data's effective date, and a null date leaves the cycle from the headers in
// place.
void TArincPostgre::WritePoint(int pointId, int pointType, TArincObject& group) {
    if (!HasDatabase()) return;
    ClearPrimaryRecord(group);
    std::string section, ad;
    PointSection(pointId, pointType, section, ad);
    Variant dataWef;
    // A point type that maps to no section takes the VHF navaid path as well, and its empty
    // section is passed on to the headers.
    if (section == "D " || section.empty()) dataWef = WriteVhfNavaid(pointId, pointType, group);
    else if (section == "DB") dataWef = WriteNdb(pointId, "", group);
    else if (section == "EA") dataWef = WriteWaypoint(pointId, "", group);
    else if (section == "PN" || section == "HN") dataWef = WriteNdb(pointId, ad, group);
    else if (section == "PC" || section == "HC") dataWef = WriteWaypoint(pointId, ad, group);
    else if (section == "PM" || section == "HM") dataWef = WriteMarker(pointId, ad, group);
    // Must precede the cycle below: the four characters at column 129 are written last so that the
    // headers cannot replace the point's own date.
    FillGroupHeaders(group, section);
    // A point carries the cycle of its own data.
    if (!dataWef.isNull()) put(primary(group), 129, AiracCycleText(dateOrToday(dataWef)), 4);
}

// Fills the navaid columns and returns data_wef, which WritePoint turns into the cycle. The header
// columns are left to WritePoint.
Variant TArincPostgre::WriteVhfNavaid(int pointId, int pointType, TArincObject& group) {
    const auto rows = select(mText,
                             arincsql::kVhfNavaid,
                             Variant(pointId));
    const TVarArray& p = rows[0];
    auto r = primary(group);
    put(r, 14, trimmed(p[6]), 4);
    put(r, 20, RegionCode(p[5]), 2);
    putChar(r, 22, '0');
    // ToHertz takes the unit along with the value, so the field writer gets a whole number in one
    // unit whatever unit the row uses. The cast drops any fraction.
    PutFrequencyField(col(r, 23), Variant(static_cast<long long>(ToHertz(p[7], code(lUomFreq, p[8])))), 'v');
    putChar(r, 28, 'V');
    putCoords(r, 33, p[0], p[1]);
    // Type 17 also carries a DME part with its own identifier. The query delivers one position per
    // point, so the coordinates at column 33 are repeated at column 56.
    if (pointType == 17) {
        putChar(r, 29, 'D');
        put(r, 52, trimmed(p[11]), 4);
        putCoords(r, 56, p[0], p[1]);
    }
    PutAltitudeField(p[9], code(lUomDistVer, p[10]), col(r, 80), 5);
    PutDatumField(col(r, 91), code(lDatum, p[3]));
    put(r, 94, trimmed(p[2]), 30);
    return p[4];
}

// The columns NDB and waypoint records share: aerodrome, identifier, region, position, variation.
// Rows begin with geo_lat, geo_long, txt_name, code_datum, data_wef, border, code_id, val_mag_var.
static void putPointColumns(std::span<char> r, const TVarArray& p, const std::string& adhpCode, int identWidth) {
    if (!adhpCode.empty()) {
        put(r, 7, adhpCode, 4);
        put(r, 11, firstChars(adhpCode, 2), 2);
    }
    put(r, 14, trimmed(p[6]), identWidth);
    put(r, 20, RegionCode(p[5]), 2);
    putChar(r, 22, '0');
    putCoords(r, 33, p[0], p[1]);
    putMagVar(col(r, 75), p[7]);
}

// Adds frequency, class, datum and name to the shared columns. It serves en route and terminal
// NDBs alike; adhpCode is the difference between them.
Variant TArincPostgre::WriteNdb(int pointId, const std::string& adhpCode, TArincObject& group) {
    const auto rows = select(mText,
                             arincsql::kNdb,
                             Variant(pointId));
    const TVarArray& p = rows[0];
    auto r = primary(group);
    putPointColumns(r, p, adhpCode, 4);
    PutFrequencyField(col(r, 23), Variant(static_cast<long long>(ToHertz(p[8], code(lUomFreq, p[9])))), 'N');
    // Class M is kept, and any other class, a blank one included, is written as H.
    putChar(r, 28, code(lClassNdb, p[10]) == "M" ? 'M' : 'H');
    PutDatumField(col(r, 91), code(lDatum, p[3]));
    put(r, 94, trimmed(p[2]), 30);
    return p[4];
}

// Works like WriteNdb, but datum and name sit at other columns (85 and 99), and the name has 25
// characters instead of 30.
Variant TArincPostgre::WriteWaypoint(int pointId, const std::string& adhpCode, TArincObject& group) {
    const auto rows = select(mText,
                             arincsql::kWaypoint,
                             Variant(pointId));
    const TVarArray& p = rows[0];
    auto r = primary(group);
    putPointColumns(r, p, adhpCode, 5);
    putChar(r, 27, 'R');
    PutDatumField(col(r, 85), code(lDatum, p[3]));
    put(r, 99, trimmed(p[2]), 25);
    return p[4];
}

// Builds a marker from its own row and, where it is linked to an ILS, from columns of that ILS
// record. The ILS is first written into a scratch group so that finished fields can be copied
// across unchanged.
Variant TArincPostgre::WriteMarker(int pointId, const std::string& adhpCode, TArincObject& group) {
    const auto rows = select(mText,
                             "SELECT s.id, s.txt_name, s.geo_lat, s.geo_long, s.val_mag_var, s.code_datum, m.code_id, "
                             "m.val_freq, m.uom_freq, m.code_class, m.code_psn_ils, m.ils, m.val_axis_brg, s.data_wef "
                             "FROM significant_point s LEFT OUTER JOIN mkr m ON m.id = s.id WHERE s.id = :key",
                             Variant(pointId));
    const TVarArray& p = rows[0];
    TArincObject ils;
    if (!p[11].isNull()) WriteIlsById(p[11], ils);
    // The record type in the first character is the sign that WriteIlsById produced a record. A
    // link without one is handled like a marker with no ILS.
    const bool withIls = ils.records[0][0] == ArincRecordType;
    const std::span<char> l{ils.records[0], std::size_t(gev424::kRecordLength)};
    auto r = primary(group);
    put(r, 7, adhpCode, 4);
    put(r, 11, firstChars(adhpCode, 2), 2);
    // With an ILS, the identifier (columns 14 to 17) and columns 23 to 32 come from the ILS
    // record. Without one, the marker's own identifier is used and its position code is cut to one
    // letter before M: a code starting with O gives "OM", an empty one " M".
    if (withIls) {
        std::memcpy(&r[13], &l[13], 4);
        putChar(r, 18, 'L');
        std::memcpy(&r[22], &l[22], 10);
    } else {
        put(r, 14, trimmed(p[6]), 4);
        const std::string position = code(lPsnIls, p[10]);
        put(r, 19, position.empty() ? " M" : position.substr(0, 1) + "M", 2);
    }
    putChar(r, 22, '0');
    putCoords(r, 33, p[2], p[3]);
    // The marker's own axis bearing takes precedence; the ILS bearing in columns 52 to 55 is a
    // fallback. With neither, the field stays as it was.
    if (!p[12].isNull()) PutBearingField(p[12], Variant(), col(r, 52));
    else if (withIls) std::memcpy(&r[51], &l[51], 4);
    if (withIls) std::memcpy(&r[55], &l[55], 19);
    putMagVar(col(r, 91), p[4]);
    return p[13];
}

// Converts a limit to hundreds of feet: 9500 FT gives 95, and 3050 M gives 3050 * 3.2808 / 100 =
// 100.06, so 100. A null value or an unknown unit gives 0, which WriteAirway reads as no stated
// limit.
int TArincPostgre::LevelToFlightLevel(const Variant& value, const Variant& unitId) const {
    if (value.isNull()) return 0;
    const std::string unit = code(lUomDistVer, unitId);
    const double v = value.toDouble();
    if (unit == "FL") return int(v);
    if (unit == "FT") return int(roundHalfEven(v / 100));
    if (unit == "M") return int(roundHalfEven(v * 3.2808 / 100));
    return 0;
}

// Sets up to four description characters. Callers pass role 0 for airways, 1 for SIDs, 2 for STARs
// and 3 for approaches; position is -1 for the first leg, 1 for the last and 0 between. The field
// needs at least four characters.
void TArincPostgre::WaypointDescription(int role, int position, int pointType, std::span<char> f) {
    if (pointType == 1 || pointType == 17) f[0] = 'V';
    else if (pointType == 2 || pointType == 34) f[0] = 'N';
    else if (pointType == 8 || pointType == 9) f[0] = 'E';
    if (pointType == 8) f[2] = ' ';
    // The role is applied after the point type and may overwrite it: a VOR on the first leg of a
    // SID gets 'V' above and ends up with 'A'.
    if (role == 0) f[2] = 'C';
    else if (role == 1 || role == 2) {
        if (position == -1) f[0] = 'A';
        if (position == 1) f[1] = 'E';
    } else if (role == 3) {
        if (position == -1) f[2] = 'M', f[3] = 'A';
        else if (position == 0) f[2] = 'P';
        else if (position == 1) f[1] = 'B', f[3] = 'E';
    } else if (role == 4) {
        f[3] = 'H';
    }
}

// Writes one record per route segment in seqnr order. Returns 0 on success, 1 without a database
// and 2 when no segment was found; the old sections are cleared first, so a failed call leaves
// none behind. Segment lengths go out in tenths of a nautical mile: 18.52 km / 0.1852 gives 0100.
int TArincPostgre::WriteAirway(int routeId, TEnrouteObject& route) {
    route.designator.clear();
    route.sections.clear();
    if (!HasDatabase()) return 1;
    const auto rows = select(mMain,
                             "SELECT r.txt_desig, s.val_dist_ver_upper, s.uom_dist_ver_upper, s.val_len, s.uom_dist, "
                             "s.val_dist_ver_lower, s.uom_dist_ver_lower, s.val_mag_track, s.val_revers_mag_track, "
                             "p.point_type, COALESCE(v.code_id, m.code_id, t.code_id), n.code_id, d.code_id, r.data_wef, "
                             "p.border, p.id, s.id FROM rte_seg s LEFT OUTER JOIN en_route_rte r ON r.id = s.route "
                             "LEFT OUTER JOIN significant_point p ON s.point = p.id LEFT OUTER JOIN vor v ON v.id = p.id "
                             "LEFT OUTER JOIN dme m ON m.id = p.id LEFT OUTER JOIN tacan t ON t.id = p.id "
                             "LEFT OUTER JOIN ndb n ON n.id = p.id LEFT OUTER JOIN designated_point d ON d.id = p.id "
                             "WHERE s.route = :key ORDER BY s.seqnr, s.id",
                             Variant(routeId));
    // Records are numbered 0005, 0010, 0015 and so on. A row without a segment id is skipped
    // before the step, so it leaves no gap.
    int sequence = 5;
    for (const auto& s : rows) {
        if (s[16].isNull()) continue;
        TArincRecord record;
        record.fill(' ');
        std::span<char> r(record);
        put(r, 14, trimmed(s[0]), 5);
        put(r, 26, zeros(sequence, 4), 4);
        const int type = s[9].isNull() ? 0 : int(s[9].toInt64());
        // A VHF navaid fix (VOR, TACAN, VORTAC, DME, VOR/DME) is named as its own record names it.
        const bool vhf = type == 1 || type == 4 || type == 5 || type == 16 || type == 17;
        // The identifier column depends on the table that holds the fix: VHF navaids, NDBs and
        // designated points each have their own. Other types get a blank identifier.
        const Variant& ident = vhf ? s[10] : type == 2 || type == 34 ? s[11] : type == 8 || type == 9 ? s[12] : Variant();
        put(r, 30, trimmed(ident), 5);
        // The fix is named by its own region and section, as its point record is.
        put(r, 35, RegionCode(s[14]), 2);
        std::string section, ad;
        if (!s[15].isNull()) PointSection(int(s[15].toInt64()), type, section, ad);
        put(r, 37, section, 2);
        putChar(r, 39, '0');
        WaypointDescription(0, 0, type, col(r, 40));
        // The forward track is tested first: without it the segment gets 'B', with it but no
        // reverse track 'F', and with both a blank.
        putChar(r, 47, s[7].isNull() ? 'B' : s[8].isNull() ? 'F' : ' ');
        if (!s[7].isNull()) PutCourseField(col(r, 71), true, s[7].toDouble());
        if (!s[8].isNull()) PutCourseField(col(r, 79), true, s[8].toDouble());
        // The distance to the next fix stands on its own: a segment without its courses keeps its length.
        if (!s[3].isNull())
            put(r, 75, zeros(roundHalfEven(HorzToKilometres(s[3], code(lUomDistHorz, s[4])) / 0.1852), 4), 4);
        // Zero from LevelToFlightLevel becomes UNKNN for the lower limit and UNLTD for the upper
        // one below, where 30000 counts as unlimited too. A lower limit of 9500 FT is written as
        // FL095.
        const int lower = LevelToFlightLevel(s[5], s[6]);
        put(r, 84, lower == 0 ? "UNKNN" : "FL" + zeros(lower, 3), 5);
        const int upper = LevelToFlightLevel(s[1], s[2]);
        put(r, 94, upper == 0 || upper == 30000 ? "UNLTD" : "FL" + zeros(upper, 3), 5);
        // ArincCycleDate is shared state that outlives this call, so it is set from the route's
        // own date before the header is filled.
        ArincCycleDate = dateOrToday(s[13]);
        FillRecordHeader(r, "ER");
        route.sections.push_back(record);
        sequence += 5;
    }
    return route.sections.empty() ? 2 : 0;
}

// Writes one record per element of the airspace outline. Returns 0 on success, 1 without a
// database, 2 for no airspace, 3 for a type that is not written, 4 when the border cannot be read
// and 5 when it is empty. The descriptive columns are filled once, ahead of the loop.
int TArincPostgre::WriteAirspace(int airspaceId, TArincSpaceObject& space) {
    space.ident.clear();
    space.sections.clear();
    if (!HasDatabase()) return 1;
    mMain.setSql("SELECT s.code_type, s.code_id, a.txt_address, s.code_class, s.code_border_type, s.txt_name, "
                 "s.val_dist_ver_upper, s.uom_dist_ver_upper, s.val_dist_ver_lower, s.uom_dist_ver_lower, s.data_wef, "
                 "s.border FROM airspace s LEFT OUTER JOIN \"ADDRESS\" a ON a.object = s.id AND a.code_type = :afs "
                 "WHERE s.id = :key ORDER BY a.id LIMIT 1");
    // The address type is bound here, after setSql, because the parameter belongs to that
    // statement; select supplies the airspace key.
    mMain.ParamByName("afs").setValue(mAfsAddressType);
    const auto rows = select(mMain, mMain.SQL(), Variant(airspaceId));
    const TVarArray& s = rows[0];
    if (s[0].isNull() && s[1].isNull() && s[11].isNull()) return 2;
    const int type = CodeListIndex(s[0], mLists[lTypeAs], kAirspaceTypes, 0);
    if (type < 1 || type > 12 || type == 10) return 3;
    // Types 1 and 12 are FIR and UIR, 2 to 5 are controlled airspace, and the rest (6 to 9 and 11)
    // are restrictive. The section decides the column layout from here on.
    const std::string section = type == 1 || type == 12 ? "UF" : type <= 5 ? "UC" : "UR";
    TArincRecord record;
    record.fill(' ');
    std::span<char> r(record);
    const std::string ident = trimmed(s[1]);
    const std::string upperUnit = code(lUomDistVer, s[7]), lowerUnit = code(lUomDistVer, s[9]);
    if (section == "UF") {
        put(r, 7, ident, 4);
        putChar(r, 15, type == 1 ? 'F' : 'U');
        putChar(r, 20, '0');
        put(r, 29, ReportingUnits == 1 ? "32" : "23", 2);
        putChar(r, 31, 'Y');
        PutAltitudeField(s[6], upperUnit, col(r, 81), 5);
        PutAltitudeField(s[8], lowerUnit, col(r, 86), 5);
        put(r, 96, "AA", 2);
        put(r, 99, trimmed(s[5]), 25);
    } else {
        // The import keys airspaces on code and region.
        const std::string region = RegionCode(s[11]);
        // Without a region the first two letters of the airspace code stand in, so EGR101 gives EG
        // and the key is not left blank.
        put(r, 7, trimmed(Variant(region)).empty() ? firstChars(ident, 2) : region, 2);
        putChar(r, 9, kAirspaceLetters[type]);
        // Controlled airspace gets four characters because "UC" and the class follow at columns 15
        // to 17. Restrictive airspace may run through column 19.
        put(r, 10, ident, section == "UC" ? 4 : 10);
        if (section == "UC") {
            put(r, 15, "UC", 2);
            const std::string cls = code(lClassAs, s[3]);
            if (!cls.empty()) putChar(r, 17, cls[0]);
        }
        putChar(r, 25, '0');
        const int lowerFt = PutAltitudeField(s[8], lowerUnit, col(r, 82), 5);
        int upperFt = PutAltitudeField(s[6], upperUnit, col(r, 88), 5);
        // A missing upper limit over a known lower one counts as unlimited. Otherwise its 0 would
        // make the test below choose 'L'.
        if (upperFt == 0 && lowerFt > 0) upperFt = 30000;
        // The dividing level is 8400. Limits of 2000 and 19500 straddle it and give 'B'; a lower
        // limit of 10000 gives 'H'; an upper limit of 8400 exactly still gives 'L'.
        putChar(r, 26, lowerFt > 8400 ? 'H' : upperFt <= 8400 ? 'L' : 'B');
        putChar(r, 87, 'M');
        putChar(r, 93, 'M');
        put(r, 94, trimmed(s[5]), 30);
    }
    TBaseMetric outline;
    if (!mReader->ReadAirspaceBorder(airspaceId, s[11], s[4], outline)) return 4;
    ArincCycleDate = dateOrToday(s[10]);
    const bool fir = section == "UF";
    int sequence = 5;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (i > 0) {
            // The same buffer is reused, so from the second record on everything after the key is
            // blanked through column 123: limits, name and the previous boundary fields. The start
            // differs because the fixed part ends at column 20 for a FIR and 25 for the others.
            std::fill(record.begin() + (fir ? 20 : 25), record.begin() + 123, ' ');
            if (section == "UC") putChar(r, 17, ' ');
        }
        put(r, fir ? 16 : 21, zeros(sequence, 4), 4);
        // The last argument is true for the final outline element, so an outline of one element
        // has it set on its first record.
        FillBoundaryFields(outline[i], col(r, fir ? 33 : 31), i + 1 == outline.size());
        FillRecordHeader(r, section);
        space.sections.push_back(record);
        sequence += 5;
    }
    return space.sections.empty() ? 5 : 0;
}
