/*
 * Holds what differs between the input pages as data and small lookups, so that a form can treat
 * the pages alike. A page number selects the control names, the datasets of the data module and
 * the columns that may be sorted. Further functions map point types, light modes and filter
 * positions to tabs, images or codes, mostly answering nullopt where there is no match. The point
 * type numbers recur in several of these tables, so a new type has to be entered in each of them.
 */
#include "InputPages.h"

#include "Table.h"
#include "uDataModule.h"

namespace {

// Coordinate kinds of TDM::CoordAccuracy.
constexpr std::size_t kPoints = 0, kAirspaces = 1, kAerodromes = 2, kObstacles = 3;

// Indexed by page number, so the rows must stand in the order of the page constants. The last
// value is the page's coordinate kind; routes use that of points.
constexpr std::array<TInputPageNames, kInputPageCount> kNames{{
    {"основных точек", "vPoint", "_pntreg", "btnUndoPnt", "btnRedoPnt", "_PntAdd", "_PntDel", kPoints},
    {"маршрутов", "grEnroute", "_rtereg", "btnUndoRte", "btnRedoRte", "_addENR", "_delENR", kPoints},
    {"районов ОВД и зон ограничения полётов", "vSpace", "_spcreg", "btnUndoSpc", "btnRedoSpc", "_SpcAdd", "_SpcDel",
     kAirspaces},
    {"аэродромов и вертолётных площадок", "vADHP", "_adhpreg", "btnUndoAdhp", "btnRedoAdhp", "_adhpAdd", "_adhpDel",
     kAerodromes},
    {"искусственных препятствий", "_grObst", "_obstreg", "btnUndoObst", "btnRedoObst", "_ObstAdd", "_ObstDel",
     kObstacles},
}};

} // namespace

// An unknown page throws std::out_of_range; a negative one does too, as the cast turns it into a
// huge index. InputPageSets instead answers an unknown page with an empty result.
const TInputPageNames& InputPageNames(int page) { return kNames.at(std::size_t(page)); }

// The values are positional, so an empty list or nullptr must stay in its place when a page has
// nothing there. The result holds addresses of datasets in dm and is valid only as long as dm is.
// The order within the lists varies: I_SIGN_PT ends one list of the points page and begins the
// next.
TInputPageSets InputPageSets(TDM& dm, int page) {
    switch (page) {
    case ipPoints:
        return {&dm.I_SIGN_PT,
                {&dm.VOR, &dm.NDB, &dm.DSG_PNT, &dm.TACAN, &dm.DME, &dm.MKR},
                {&dm.r_adhp, &dm.ATS_ORG_AUTH, &dm.ENR_from_PNT},
                &dm._I_SIGN_PT,
                {&dm.I_SrcInfo, &dm.VOR, &dm.NDB, &dm.DSG_PNT, &dm.TACAN, &dm.DME, &dm.MKR, &dm.I_SIGN_PT},
                {&dm.I_SIGN_PT, &dm.VOR, &dm.NDB, &dm.TACAN, &dm.DSG_PNT, &dm.DME, &dm.MKR},
                {&dm.r_adhp, &dm.ATS_ORG_AUTH, &dm.ENR_from_PNT}};
    case ipRoutes:
        return {&dm.I_ENROUTE,
                {&dm.FQueryCDR, &dm.rte_pnt, &dm.I_RTE_CDR, &dm.I_RTE_CDR_LVL},
                {&dm.I_RTESEG},
                &dm._I_ENROUTE,
                {&dm.I_SrcInfo, &dm.I_RTE_CDR, &dm.I_RTE_CDR_LVL, &dm.I_RTESEG, &dm.I_ENROUTE},
                {&dm.I_ENROUTE, &dm.I_RTESEG, &dm.I_RTE_CDR_LVL, &dm.I_RTE_CDR},
                {&dm.FQueryCDR, &dm.rte_pnt}};
    case ipSpaces:
        return {&dm.I_AIRSPACE,
                {&dm.O_ADHP},
                {&dm.TIMETABLE, &dm.spc_serv, &dm.I_SPC_VERTEX, &dm.I_SPC_CIRCLE, &dm.I_SPC_CORRIDOR, &dm.I_SPC_CLINE},
                &dm._I_AIRSPACE,
                {&dm.I_SrcInfo, &dm.I_TIMESHEET, &dm.I_TIMETABLE, &dm.I_SPC_CIRCLE, &dm.I_SPC_CLINE, &dm.I_SPC_VERTEX,
                 &dm.I_SPC_CORRIDOR, &dm.i_service, &dm.i_frequency, &dm.i_callsign, &dm.I_AIRSPACE},
                {&dm.I_SPC_CLINE, &dm.I_SPC_CORRIDOR, &dm.I_SPC_CIRCLE, &dm.I_SPC_VERTEX, &dm.I_AIRSPACE},
                {&dm.r_adhp, &dm.spc_serv}};
    case ipAerodromes:
        return {&dm.I_ADHP,
                {&dm.ATS_ORG_AUTH},
                {&dm.TIMETABLE, &dm.adhp_serv, &dm.population},
                &dm._I_ADHP,
                {&dm.I_SrcInfo, &dm.I_POP, &dm.I_TIMESHEET, &dm.I_TIMETABLE, &dm.i_service, &dm.i_frequency,
                 &dm.i_callsign, &dm.I_ADHP, &dm.res_ORG_AUTH},
                {&dm.I_ADHP, &dm.adhp_serv},
                {}};
    case ipObstacles:
        return {&dm.I_OBSTACLE,
                {},
                {&dm.I_OBST_VERTEX, &dm.I_CONSTR_TIME},
                nullptr,
                {&dm.I_OBSTACLE, &dm.I_CONSTR_TIME, &dm.I_OBST_VERTEX},
                {&dm.I_OBSTACLE, &dm.I_CONSTR_TIME, &dm.I_OBST_VERTEX},
                {}};
    default:
        return {};
    }
}

// Routes name the one column that sorts, the other listed pages those that do not. A column newly
// added to a grid is therefore sortable everywhere except on the routes page, unless it is
// excluded here.
bool SortsByColumn(int page, const std::string& field) {
    switch (page) {
    case ipPoints: return field.find("geo_") == std::string::npos;
    case ipRoutes: return field == "txt_desig";
    case ipSpaces: return field != "_spctype";
    case ipObstacles: return field != "group_of" && field != "light_mode";
    default: return true;
    }
}

// Stands in the same order as the items of NavaidPagesOfItem. A combined type is the sum of its
// parts: VORTAC 5 = 1 + 4, VORDME 17 = 1 + 16, locator 34 = 2 + 32.
const std::vector<std::string> kPointTypeValues = {"1", "2", "4", "5", "8", "16", "17", "32", "34"};

// The local enum gives the tab indexes, so its order must be that of TabVisible. Items of a single
// type set only Shown and leave TabVisible at its defaults; combined ones mark both tabs and open
// the first part. Item 6 marks vor and dme and shows vor.
TNavaidPages NavaidPagesOfItem(int itemIndex) {
    enum { vor, ndb, tacan, dsg, dme, mkr };
    TNavaidPages pages;
    switch (itemIndex) {
    case 0: pages.Shown = vor; break;
    case 1: pages.Shown = ndb; break;
    case 2: pages.Shown = tacan; break;
    case 3:   // VORTAC
        pages.TabVisible[vor] = pages.TabVisible[tacan] = true;
        pages.Shown = vor;
        break;
    case 4: pages.Shown = dsg; break;
    case 5: pages.Shown = dme; break;
    case 6:   // VORDME
        pages.TabVisible[vor] = pages.TabVisible[dme] = true;
        pages.Shown = vor;
        break;
    case 7: pages.Shown = mkr; break;
    case 8:   // locator
        pages.TabVisible[ndb] = pages.TabVisible[mkr] = true;
        pages.Shown = ndb;
        break;
    default: break;
    }
    return pages;
}

// Image numbers do not follow the type numbers, 5 giving 19 and 9 giving 12, so each type is
// listed. Type 3 has no image here and yields nullopt.
std::optional<int> InputPointImage(int pointType) {
    switch (pointType) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 5: return 19;
    case 8: return 3;
    case 9: return 12;
    case 16: return 5;
    case 17: return 6;
    case 32: return 7;
    case 34: return 8;
    default: return std::nullopt;
    }
}

// The ARINC import writes vor and ndb rows for type 3 and designated_point rows for type 9 on
// purpose; they stay.
const std::array<TNavaidCleanUp, 6> kNavaidCleanUp{{
    {"ndb", "ndb", "2,3,34"},
    {"vor", "vor", "1,3,5,17"},
    {"tacan", "tacn", "4,5"},
    {"designated_point", "dpnt", "8,9"},
    {"dme", "dme", "16,17"},
    {"mkr", "mkr", "32,34"},
}};

// For tacan, which keeps "4,5", a point changed from type 5 to 1 loses its tacan row. Rows whose
// id is not in significant_point, or whose point_type is null, are not selected and stay.
std::string NavaidCleanUpSql(const TNavaidCleanUp& entry) {
    return std::string("DELETE FROM ") + entry.Table +
           " WHERE id in (SELECT id FROM significant_point WHERE point_type not in (" + entry.KeptTypes + "))";
}

// The whole text must be used up: "12a" stops after two of three characters and yields nullopt.
// Leading blanks and a sign are accepted by stoi; empty text and values beyond int make it throw,
// which also ends as nullopt.
std::optional<int> WholeNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Text that is not a whole number, empty included, is shown as unlit with image 4. A number other
// than the three listed gets no image at all.
std::optional<int> LightModeImage(const std::string& lightModeText) {
    switch (WholeNumber(lightModeText).value_or(kUnlitMode)) {
    case kUnlitMode: return 4;
    case kLitMode: return 5;
    case 1276: return 6;
    default: return std::nullopt;
    }
}

// Item 0 has no code, so item n takes codes[n - 1]; the -1 of an empty selection also falls out
// here.
std::optional<std::string> FilterItemCode(std::span<const char* const> codes, int index) {
    if (index < 1 || index > int(codes.size())) return std::nullopt;
    return codes[std::size_t(index - 1)];
}

// The codes must stand in the order of the filter's items: index 2 gives "MIL", while 0 and 6 give
// nothing.
std::optional<std::string> AerodromeOpsOfFilter(int index) {
    static constexpr std::array<const char*, 5> kOps{"CIV", "MIL", "JOINT", "MILEXT", "EXP"};
    return FilterItemCode(kOps, index);
}
