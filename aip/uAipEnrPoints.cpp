// The ENR navaid and point tables: ENR 4.1 (radio navigation aids en route), ENR 4.4 (significant
// points of the routes) and ENR 4.2 (special navigation systems).
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"
#include "Number.h"

#include <cmath>

using namespace aip;

namespace {

// The navaid table that holds a type's working hours; none for DME and markers.
const char* hoursTable(std::int32_t pointType) {
    // The name returned here is joined into the SQL text of NavaidRow. A null result makes
    // NavaidRow skip the query, which leaves the working hours empty.
    switch (pointType) {
    case ptVor:
    case ptVorDme: return "vor";
    case ptNdb:
    case ptNdbMarker: return "ndb";
    case ptTacan: return "tacan";
    default: return nullptr;
    }
}

// The divisors take the frequency as hertz: 114300000 becomes "114.300 MHz" and 525000 becomes
// "525 kHz". Types without a case of their own show the channel instead, so "84X" gives "84X K"
// and a blank channel gives "nil".
std::string navaidFrequency(const TNavPoint& point) {
    switch (point.pointType) {
    case ptVor:
    case ptVorDme:
    case ptMarker: return win::formatFixed(point.frequency / 1000000.0, 3) + " MHz";
    case ptNdb:
    case ptNdbMarker: return std::to_string(roundHalfEven(point.frequency / 1000.0)) + " kHz";
    default: {
        const std::string channel = dbcore::trimmed(RecordText(point.channel));
        return channel.empty() ? "nil" : RtfText(channel) + " K";
    }
    }
}

std::string variationText(double degrees) {
    // An exact zero gets neither a decimal nor a letter for the side.
    if (degrees == 0) return RtfText("0°");
    return RtfText(win::formatFixed(degrees, 1) + (degrees < 0 ? "°W" : "°Е"));
}

} // namespace

// ---- ENR 4.1, 4.4 -------------------------------------------------------------------------------

std::string TEnrouteAIP::NavaidRow(const std::string& rowTemplate, const TNavPoint& point) {
    const std::string type = NavaidTypeText(point.pointType);
    // The type text is expected to be two parts joined by a colon. Without a colon, npos + 1 wraps
    // to 0 and the whole text would stand in both parts.
    const auto colon = type.find(':');
    std::string hours;
    if (const char* table = hoursTable(point.pointType)) {
        // The query runs on mWork2 because MakePointList is still stepping through mWork1. The
        // table name is joined in, since a bind parameter can stand only for a value. A station
        // without an authority has a null O.valid, so the WHERE drops it and the hours stay empty.
        OpenWork(mWork2, std::string("SELECT O.txt_time FROM ") + table +
                             " S  LEFT OUTER JOIN org_auth O on O.id=S.org_auth  WHERE S.id=:id AND O.valid<>'N' ",
                 {{"id", db::Variant(point.id)}});
        for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) hours += dbcore::trimmed(mWork2.Fields(0).AsString()) + " ";
        mWork2.Close();
    }
    // The paragraph break is an RTF control word, so it is added outside RtfText, which gets just
    // the two plain parts.
    const std::string typeText = RtfText(type.substr(0, colon)) + " \\par " + RtfText(type.substr(colon + 1));
    std::string row = rowTemplate;
    ReplaceTag(row, "$NAVNR", SanitizeValue(PointNameText(point)));
    ReplaceTag(row, "$NAVTR", typeText);
    ReplaceTag(row, "$NAVSE", RtfText(dbcore::trimmed(RecordText(point.ident))));
    ReplaceTag(row, "$NAVFREQ", navaidFrequency(point));
    ReplaceTag(row, "$NAVCOORD", RtfText(PointCoordText(point.position, CoordStyle())));
    ReplaceTag(row, "$NAVELEV", win::formatFixed(point.position.h, 1));
    ReplaceTag(row, "$NAVWORK", RtfText(dbcore::trimmed(hours)));
    return row;
}

std::string TEnrouteAIP::SignificantPointRow(const std::string& rowTemplate, const TNavPoint& point) {
    OpenWork(mWork2, "SELECT txt_desig FROM vPointInRoute WHERE point=:id and rtype='ENR' ORDER BY txt_desig",
             {{"id", db::Variant(point.id)}});
    std::string routes;
    for (mWork2.First(); !mWork2.Eof(); mWork2.Next())
        routes += RtfText(dbcore::trimmed(mWork2.Fields(0).AsString())) + " / ";
    mWork2.Close();
    // Each route is followed by " / ", so the last three characters are cut: "A1 / B2 / " becomes
    // "A1 / B2". A point without routes leaves an empty text, which the size test keeps from being
    // cut.
    if (routes.size() > 3) routes.erase(routes.size() - 3);
    std::string row = rowTemplate;
    ReplaceTag(row, "$PNTDESIG", SanitizeValue(PointNameText(point)));
    ReplaceTag(row, "$PNTCOORD", RtfText(PointCoordText(point.position, CoordStyle())));
    ReplaceTag(row, "$PNTMVAR", variationText(point.magVar));
    ReplaceTag(row, "$PNTROUTE", routes);
    return row;
}

// Fills ENR 4.1 when navaids is true and ENR 4.4 otherwise. The flag has to pick the tag, the
// point types and the row method alike, because each row method fills just its own table's tags.
// The work is done on a copy of the template text, which is stored back at the end.
void TEnrouteAIP::MakePointList(const std::string& status, bool navaids) {
    ShowStatus(status);
    std::string text = TemplateAsText();
    std::string rowTemplate;
    int position = ExtractRowTemplate(navaids ? "$NAVNR" : "$PNTDESIG", text, rowTemplate);
    // With no template row for the tag the query is skipped and the list stays unfilled.
    if (position > 0 && !rowTemplate.empty()) {
        // BETWEEN includes both end dates, so a point still counts on its last day. Points of the
        // second kind are listed only if some route segment refers to them. The sort follows the
        // name of the page's language.
        OpenWork(mWork1,
                 std::string("SELECT id FROM significant_point WHERE border=:brd and valid<>'N' AND :DT between "
                             "data_wef and data_til AND ") +
                     (navaids ? "point_type in (1,2,4,16,17,32,34) "
                              : "point_type in (8,9,10) and id in (SELECT point FROM rte_seg) ") +
                     (Language == kLanguageEnglish ? "ORDER BY txt_name_alt " : "ORDER BY txt_name "),
                 {{"brd", db::Variant(RegionId)}, {"DT", PublicationDateValue()}});
        const int rows = mWork1.RecordCount();
        int done = 0;
        for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
            TNavPoint point;
            Reader.ReadPoint(mWork1.Fields(0).AsInteger(), point);
            // Building the row may open mWork2, but mWork1 must stay on its current record until
            // the loop moves on. A failed insertion ends the list, and the rows already put in
            // remain in the text.
            if (!insertRow(text, position, navaids ? NavaidRow(rowTemplate, point)
                                                   : SignificantPointRow(rowTemplate, point)))
                break;
            ShowProgress(++done, rows, status);
        }
        mWork1.Close();
        mWork1.setSql("");
    }
    SetTemplateText(text);
    ClearStatus();
}

// ---- ENR 4.2 ------------------------------------------------------------------------------------

std::string TEnrouteAIP::SpecialStationRow(const std::string& rowTemplate) {
    // The column numbers here and below follow the SELECT list in MakeSpecialNavList, so a column
    // added or moved there must be matched here.
    const auto column = [this](int k) { return dbcore::trimmed(mWork1.Fields(k).AsString()); };
    const std::string code = column(0), name = column(1), role = column(2);
    // The colon appears only when both parts exist; with one of them blank the other stands alone.
    const std::string station = !code.empty() && !name.empty() ? code + ": " + name : dbcore::trimmed(code + name);
    // Only the first letter decides, so any code starting with M or S is translated; other codes,
    // a blank one included, pass through as they are.
    const std::string roleText = role.rfind('M', 0) == 0 ? "ведущая" : role.rfind('S', 0) == 0 ? "ведомая" : role;
    // The stored number means nothing without its unit in column 5, so it goes to hertz first and
    // then to kilohertz: 100000 Hz is shown as "100.000 kHz". A result of 1 kHz or less is shown
    // as "nil".
    const double kilohertz = double(ToHertz(mWork1.Fields(4).Value(), column(5))) / 1000.0;
    // The fields themselves are kept, not their numbers, because a null has to be told from a true
    // coordinate of zero.
    const db::TField& latitude = mWork1.Fields(7);
    const db::TField& longitude = mWork1.Fields(8);
    std::string row = rowTemplate;
    ReplaceTag(row, "$SNAVNR", RtfText(station));
    ReplaceTag(row, "$SNAVTP", rtfValue(roleText));
    ReplaceTag(row, "$SNAVTYPE", rtfValue(column(3)));
    ReplaceTag(row, "$SNAVFREQ", kilohertz > 1 ? win::formatFixed(kilohertz, 3) + " kHz" : "nil");
    ReplaceTag(row, "$SNAVWORK", rtfValue(column(6)));
    ReplaceTag(row, "$SNAVCOORD", latitude.IsNull() || longitude.IsNull()
                                      ? "nil"
                                      : RtfText(CoordPairText(CoordStyle(), latitude.AsFloat(), longitude.AsFloat())));
    ReplaceTag(row, "$SNAVRMK", rtfValue(column(9)));
    return row;
}

void TEnrouteAIP::MakeSpecialNavList(const std::string& status) {
    ShowStatus(status);
    std::string text = TemplateAsText();
    std::string rowTemplate;
    int position = ExtractRowTemplate("$SNAVNR", text, rowTemplate);
    if (position > 0 && !rowTemplate.empty()) {
        // The test on N.valid also drops stations that have no system, despite the outer join. A
        // missing role or unit code does not drop a station. Sorting by system first keeps the
        // stations of one system together.
        OpenWork(mWork1, "SELECT N.code_id,S.txt_name, K0.txt_code, N.txt_descr, S.val_freq, K1.txt_code, S.txt_time, "
                         "S.geo_lat, S.geo_long, S.txt_rmk FROM spec_nav_station S  LEFT OUTER JOIN spec_nav_sys N on "
                         "N.id = S.navsys  LEFT OUTER JOIN \"CATALOG\" K0 on K0.id=S.code_type_ser  LEFT OUTER JOIN "
                         "\"CATALOG\" K1 on K1.id=S.uom_freq WHERE S.border = :brd AND S.valid<>'N' AND N.valid<>'N' "
                         "ORDER BY N.id, K0.txt_code",
                 {{"brd", db::Variant(RegionId)}});
        const int rows = mWork1.RecordCount();
        int done = 0;
        for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
            // SpecialStationRow takes its values from the current record of mWork1, so the row
            // must be built before Next is called.
            if (!insertRow(text, position, SpecialStationRow(rowTemplate))) break;
            ShowProgress(++done, rows, status);
        }
        mWork1.Close();
        mWork1.setSql("");
    }
    SetTemplateText(text);
    ClearStatus();
}
