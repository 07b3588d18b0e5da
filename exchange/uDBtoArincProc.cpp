// Terminal procedure records: SID (PD), STAR (PE) and approach (PF), one record per leg.
#include "uDBtoArinc.h"

#include "ArincFields.h"
#include "RegionCache.h"

#include <cmath>
#include <cstdlib>

using db::Variant;
using namespace arincout;

namespace {

// Procedure columns: the aerodrome, the procedure and the leg rows of WriteProcedures.
enum ProcCol { pAdCode, pBorder, pTransAlt, pTransUnit, pRwyDesig, pId, pDesig, pRnp, pTransId, pRteType, pWef, pIcao };
// The order must match the leg SELECT in WriteProcedures, because rows are read by these indexes.
// lPoint and lNav hold ids from the joined point rows, so a reference to a point that does not
// exist arrives as null.
enum LegCol {
    lSeqnr, lPhase, lType, lPoint, lNav, lTurnValid, lDirTurn, lDist, lCourse, lCourseType, lBank, lVerAngle,
    lDescrDistVer, lUpper, lUpperUnit, lUpperCode, lLower, lLowerUnit, lLowerCode, lDistUnit, lDur, lDurUnit,
    lSpeed, lSpeedUnit, lSpeedRef, lTheta, lRho
};

// Designators longer than six characters lose their fifth: ABCDE1A gives ABCD1A.
std::string procedureDesignator(std::string d) {
    // The cut to six still applies after the erase: ABCDEF1A becomes ABCDF1A and then ABCDF1.
    if (d.size() > 6) d.erase(4, 1);
    return d.substr(0, 6);
}

// The number of an "RNPn" code times ten; 1 for a code that holds no number.
std::string rnpText(const std::string& code) {
    const std::string number = code.starts_with("RNP") ? code.substr(3) : code;
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // The whole text has to be a number, so trailing characters also lead to the default. RNP0.3
    // gives 003, and an unreadable code gives 010.
    if (number.empty() || end == number.c_str() || *end != '\0') value = 1;
    return zeros(roundHalfEven(value * 10), 3);
}

} // namespace

void TArincPostgre::WriteSids(int id, TAringAdRoute& route, std::uint8_t mode) { WriteProcedures('D', id, mode, route); }
void TArincPostgre::WriteStars(int id, TAringAdRoute& route, std::uint8_t mode) { WriteProcedures('E', id, mode, route); }
void TArincPostgre::WriteApproaches(int id, TAringAdRoute& route, std::uint8_t mode) {
    WriteProcedures('F', id, mode, route);
}

// Loads the procedures of one kind for an aerodrome, then the legs of each, and appends one
// section per procedure without clearing the route. Procedures are reached through their runway
// direction, runway and aerodrome. The table name is one of three fixed words; the aerodrome key
// is passed as a parameter.
void TArincPostgre::WriteProcedures(char kind, int id, std::uint8_t mode, TAringAdRoute& route) {
    if (!HasDatabase() || mode != 1) return;
    const std::string table = kind == 'D' ? "sid" : kind == 'E' ? "star" : "iap";
    const auto procedures =
        select(mMain,
               "SELECT a.code_id, a.border, a.val_transition_alt, a.uom_transition_alt, d.txt_desig, s.id, s.txt_desig, "
               "s.code_rnp, s.code_trans_id, s.code_type_rte, s.data_wef, a.code_icao FROM " + table + " s "
               "LEFT OUTER JOIN rwy_direction d ON d.id = s.rwydir LEFT OUTER JOIN rwy r ON r.id = d.rwy "
               "LEFT OUTER JOIN ad_hp a ON a.id = r.adhp WHERE a.id = :key ORDER BY s.id",
               Variant(id));
    for (const auto& procedure : procedures) {
        if (procedure[pId].isNull()) continue;
        // This reuses mMain while the procedures are still being walked, which works because they
        // are held in an object of their own.
        const auto legs =
            select(mMain,
                   "SELECT p.seqnr, p.code_phase, p.code_type, s.id, n.id, p.code_turn_valid, p.code_dir_turn, "
                   "p.val_dist, p.val_course, p.code_type_course, p.val_bank_angle, p.val_ver_angle, "
                   "p.code_descr_dist_ver, p.val_dist_ver_upper, p.uom_dist_ver_upper, p.code_dist_ver_upper, "
                   "p.val_dist_ver_lower, p.uom_dist_ver_lower, p.code_dist_ver_lower, p.uom_dist_horz, p.val_dur, "
                   "p.uom_dur, p.val_speed_limit, p.uom_speed, p.code_speed_ref, p.val_theta, p.val_rho "
                   "FROM procedure_leg p LEFT OUTER JOIN significant_point s ON s.id = p.point "
                   "LEFT OUTER JOIN significant_point n ON n.id = p.base_nav WHERE p.route = :key ORDER BY p.seqnr, p.id",
                   procedure[pId]);
        // The section is created in place and filled there. A procedure without legs still leaves
        // a section, with no records in it.
        FillProcedureRecords(procedure, legs, route.sections.emplace_back(), kind);
    }
}

// An approach keeps the first letter of its code if it is in the list, which lacks C, E, H, K and
// O, and falls back to 'A'. For SIDs and STARs a code starting with F gives 'F', one starting with
// R gives '4', and anything else 'C'.
char TArincPostgre::ProcedureRouteType(const Variant& routeType, char kind) const {
    if (kind == 'F') {
        const std::string c = code(lTypeIap, routeType);
        return !c.empty() && std::string_view("ABDFGIJLMNPQRSTUVWXYZ").find(c[0]) != std::string_view::npos ? c[0] : 'A';
    }
    const std::string c = code(kind == 'D' ? lTypeSid : lTypeStar, routeType);
    return c.starts_with("F") ? 'F' : c.starts_with("R") ? '4' : 'C';
}

// Writes a point's identifier and region and returns its type, or 0 if there is none. Both fields
// are blanked first, so a missing point cannot leave old text in them.
int TArincPostgre::ProcedurePointRef(std::span<char> ident, std::span<char> region, const Variant& pointId, int width) {
    PutField(ident, "", width);
    PutField(region, "", 2);
    if (pointId.isNull()) return 0;
    const auto rows = select(mPoint, "SELECT border, code_id, point_type FROM vsign_point WHERE id = :key", pointId);
    if (rows[0][2].isNull()) return 0;
    PutField(ident, trimmed(rows[0][1]), width);
    PutField(region, RegionCode(rows[0][0]), 2);
    return int(rows[0][2].toInt64());
}

// Puts the columns common to the procedure into a template, copies it for every leg and then adds
// the leg's own columns. A change to the template therefore reaches all records of the procedure.
void TArincPostgre::FillProcedureRecords(const TVarArray& procedure, const T2dVariant& legs, TAringAdRteSection& section,
                                         char kind) {
    section.procedureId = int(procedure[pId].toInt64());
    TArincRecord tpl;
    tpl.fill(' ');
    std::span<char> t(tpl);
    const std::string region = RegionCode(procedure[pBorder]);
    put(t, 7, aerodromeCode(procedure[pAdCode], procedure[pIcao]), 4);
    put(t, 11, region, 2);
    putChar(t, 13, kind);
    put(t, 14, procedureDesignator(trimmed(procedure[pDesig])), 6);
    const char routeType = ProcedureRouteType(procedure[pRteType], kind);
    putChar(t, 20, routeType);
    const std::string runway = trimmed(procedure[pRwyDesig]);
    put(t, 21, kind == 'F' ? std::string(1, routeType) + runway : "RW" + runway, 5);
    putChar(t, 37, 'P');
    putChar(t, 38, kind);
    putChar(t, 39, '0');
    if (!procedure[pRnp].isNull()) put(t, 45, rnpText(code(lRnp, procedure[pRnp])), 3);
    PutLevelField(col(t, 95), procedure[pTransAlt], code(lUomDistVer, procedure[pTransUnit]));
    // Applies when the transition altitude left its field blank, and for region UK alone; a stated
    // altitude is kept.
    if (blank(t, 95, 99) && region == "UK") PutLevelField(col(t, 95), Variant(3050), "M");
    const std::string header = std::string("P") + kind;
    section.records.assign(legs.size(), tpl);
    for (std::size_t i = 0; i < legs.size(); ++i) {
        // The first-leg test comes first, so a procedure with a single leg is marked as first, not
        // last.
        const int position = i == 0 ? -1 : i + 1 == legs.size() ? 1 : 0;
        fillLegRecord(legs[i], section.records[i], kind, position);
        FillRecordHeader(section.records[i], header);
    }
}

void TArincPostgre::fillLegRecord(const TVarArray& leg, std::span<char> r, char kind, int position) {
    put(r, 27, zeros(leg[lSeqnr].isNull() ? 0 : leg[lSeqnr].toInt64(), 3), 3);
    const int fixType = ProcedurePointRef(col(r, 30), col(r, 35), leg[lPoint], 5);
    WaypointDescription(kind == 'D' ? 1 : kind == 'E' ? 2 : 3, position, fixType, col(r, 40));
    const std::string turn = code(lDirTurn, leg[lDirTurn]);
    if (!turn.empty()) putChar(r, 44, turn[0]);
    const std::string path = code(lTypeProcPath, leg[lType]);
    put(r, 48, path, 2);
    // A null flag leaves the column blank, whereas a flag whose code cannot be resolved is written
    // as 'N'.
    if (!leg[lTurnValid].isNull()) {
        const std::string valid = code(lYesNo, leg[lTurnValid]);
        putChar(r, 50, valid.empty() ? 'N' : valid[0]);
    }
    const int navType = ProcedurePointRef(col(r, 51), col(r, 55), leg[lNav], 4);
    if (!leg[lTheta].isNull()) put(r, 63, zeros(roundHalfEven(leg[lTheta].toDouble() * 10), 4), 4);
    const std::string distUnit = code(lUomDistHorz, leg[lDistUnit]);
    if (!leg[lRho].isNull()) {
        const double metres = HorzToMetres(leg[lRho], distUnit);
        // AR and RF legs take the value in thousandths of a nautical mile at column 57, other legs
        // in tenths at column 67: 1852 m is 001000 in the first case and 0010 in the second.
        if (path == "AR" || path == "RF") put(r, 57, zeros(roundHalfEven(metres / 1.852), 6), 6);
        else put(r, 67, zeros(roundHalfEven(metres / 185.2), 4), 4);
    }
    if (!leg[lCourse].isNull()) {
        const std::string courseType = code(lTypeCourse, leg[lCourseType]);
        const double course = leg[lCourse].toDouble();
        // A true course is rounded to whole degrees and marked with T, a magnetic one keeps
        // tenths: 87.4 gives 087T or 0874. Other course types leave the field blank.
        if (courseType == "TT") put(r, 71, zeros(roundHalfEven(course), 3) + "T", 4);
        else if (courseType == "MT") put(r, 71, zeros(roundHalfEven(course * 10), 4), 4);
    }
    // Time and distance share columns 75 to 78, and a duration wins if both are present. It is
    // written in tenths of a minute, so 90 seconds gives T015; a distance of 9260 m gives 0050.
    if (!leg[lDur].isNull()) {
        const int seconds = DurationToSeconds(leg[lDur], code(lUomDur, leg[lDurUnit]));
        put(r, 75, "T" + zeros(roundHalfEven(seconds * 10.0 / 60), 3), 4);
    } else if (!leg[lDist].isNull()) {
        put(r, 75, zeros(roundHalfEven(HorzToMetres(leg[lDist], distUnit) / 185.2), 4), 4);
    }
    std::string navSection;
    // Some types have a fixed section. Types 8, 9 and 34 can be terminal or en route, so
    // PointSection has to look up their aerodrome; its code is not needed here. Type 0, no navaid,
    // leaves the section blank.
    switch (navType) {
    case 1: case 4: case 17: navSection = "D "; break;
    case 2: navSection = "DB"; break;
    case 32: navSection = "PM"; break;
    case 8: case 9: case 34: {
        std::string ad;
        PointSection(int(leg[lNav].toInt64()), navType, navSection, ad);
        break;
    }
    default: break;
    }
    put(r, 79, navSection, 2);
    const std::string descr = code(lDescrDistVer, leg[lDescrDistVer]);
    const char altitudeLetter = descr == "LA" ? '+' : descr == "BH" ? '@' : descr == "L" ? '-' : descr == "B" ? 'B' : ' ';
    putChar(r, 83, altitudeLetter);
    PutLevelField(col(r, 85), leg[lUpper], code(lUomDistVer, leg[lUpperUnit]));
    PutLevelField(col(r, 90), leg[lLower], code(lUomDistVer, leg[lLowerUnit]));
    // A value of 350 is treated as no limit and leaves the field blank; the comparison is made
    // before any unit conversion. Limits are written in knots, so 463 KM/H gives 250, and other
    // units write nothing.
    if (!leg[lSpeed].isNull() && leg[lSpeed].toDouble() != 350) {
        const std::string unit = code(lUomSpeed, leg[lSpeedUnit]);
        const double v = leg[lSpeed].toDouble();
        if (unit == "KM/H") put(r, 100, zeros(roundHalfEven(v / 1.852), 3), 3);
        else if (unit == "KT") put(r, 100, zeros(roundHalfEven(v), 3), 3);
    }
    if (!leg[lVerAngle].isNull()) {
        const double a = leg[lVerAngle].toDouble();
        // Hundredths of a degree in four characters, where the minus sign takes the place of a
        // digit: 3 degrees gives 0300 and -3 gives -300.
        put(r, 103, a < 0 ? "-" + zeros(roundHalfEven(-a * 100), 3) : zeros(roundHalfEven(a * 100), 4), 4);
    }
}
