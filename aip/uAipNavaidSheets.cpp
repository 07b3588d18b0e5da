// AD 2 sheets 6 and 7: ground lights, taxiway lighting and the light systems of the runway
// directions; the control zone, the ATS units and the radio navigation aids of the aerodrome.
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"
#include "Number.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace aip;   // the sheets' shared pieces and the RTF text

namespace {

// Fills the tags and tables of an RTF page from query results, one method for each block. The
// select texts fix a column order that the methods read by number, so both must change together.
// The table methods write "nil" over the tag when there are no rows; otherwise they put rows
// before the tagged template row and then remove it. mWork1 is shared, so each block closes it
// before the next one starts. NavaidRow reads the current row of the query that FillNavaids holds
// open.
const std::string kLightSystems =
    "SELECT R.txt_desig, R.code_type_vasis, L.code_psn_fato_rwy, L.txt_descr, "
    "G.no_length * G.val_len_spacing AS group_length, G.code_colour, G.code_intst "
    "FROM surface_lgt_sys L JOIN rwy_direction R ON R.id = L.locate AND R.valid <> 'N' "
    "LEFT OUTER JOIN surface_lgt_group G ON G.light_sys = L.id AND G.valid <> 'N' "
    "WHERE L.adhp = :adhp AND L.valid <> 'N' AND L.code_psn_fato_rwy IS NOT NULL "
    "ORDER BY R.txt_desig, R.id, L.id, G.id";
// The list has no entry 03; FillLightSystems uses cell 3 for the VASIS type instead.
constexpr const char* kLightPositions = "01:DESIG 02:THR 04:TDZ 05:CL 06:EDGE 07:END 08:SWYEND ";

const std::string kControlZone = "SELECT id FROM airspace WHERE adhp=:adhp  AND valid<>'N' AND code_type=:spc and "
                                 "(:d1 between data_wef and data_til)";

// A service without a unit of its own is listed with no hours.
const std::string kAtsUnits =
    "SELECT S.code_type, C.txt_call_sign, F.val_freq_trans, F.uom_freq, U.txt_time FROM frequency F "
    "JOIN service S ON S.id = F.service JOIN callsign_detail C ON C.frequency = F.id "
    "LEFT OUTER JOIN unit U ON U.id = S.unit "
    "WHERE S.refid = :id AND F.valid <> 'N' AND S.valid <> 'N' AND C.valid <> 'N' AND "
    "(U.id IS NULL OR U.valid <> 'N') ORDER BY S.id, F.id, C.id";

// The navaid points of the aerodrome valid on the date, of the point types and navaid table given.
std::string navaidPointSql(const std::string& ident, const std::string& hours, const std::string& table,
                           const std::string& joins, const std::string& types) {
    // Each branch of the union must give these ten columns in this order, since NavaidRow reads
    // them by number and the final sort names columns 1 and 10. The text ends inside the WHERE
    // clause, so a caller can append further conditions.
    return "SELECT P.txt_name AS name, " + ident + " AS ident, N.val_freq, N.uom_freq, " + hours +
           " AS hours, P.geo_lat, P.geo_long, N.val_elev, N.uom_dist_ver AS uom, P.id AS row_id "
           "FROM significant_point P JOIN " + table + " N ON N.id = P.id " + joins +
           " WHERE P.adhp = :id AND P.point_type IN (" + types +
           ") AND :D1 BETWEEN P.data_wef AND P.data_til AND P.valid <> 'N' AND N.valid <> 'N'";
}
const std::string kOrganisation = "LEFT OUTER JOIN org_auth A ON A.id = N.org_auth";
// The test for a null id keeps navaids without an organisation; a comparison with a null valid
// flag alone would drop them.
const std::string kOrganisationValid = " AND (A.id IS NULL OR A.valid <> 'N')";

// The landing system rows are shaped to the same ten columns. A localizer carries its bearing in
// the name, as "LOC_" and the number, and a glide path packs slope, reference height and unit into
// the hours column. NavaidRow takes both apart again. The row id as second sort key gives rows of
// equal name a stable order.
const std::string kNavaids =
    navaidPointSql("N.code_id", "A.txt_time", "ndb", kOrganisation, "2, 34") + kOrganisationValid + " UNION ALL " +
    navaidPointSql("N.code_id", "A.txt_time", "vor", kOrganisation, "1, 17") + kOrganisationValid + " UNION ALL " +
    // Markers are the points of type 32, those with a mkr row; their ident is a code.
    navaidPointSql("K.txt_code", "NULL", "mkr", "LEFT OUTER JOIN \"CATALOG\" K ON K.id = N.code_id", "32") +
    " UNION ALL "
    "SELECT 'LOC_' || L.val_mag_brg, L.code_id, L.val_freq, L.uom_freq, ' ', L.geo_lat, L.geo_long, L.val_elev, "
    "L.uom_elev, L.id FROM ils_llz L JOIN ils I ON I.id = L.ils "
    "WHERE I.adhp = :id AND I.valid <> 'N' AND L.valid <> 'N' UNION ALL "
    "SELECT 'GP', ' ', G.val_freq, G.uom_freq, 'S:' || G.val_slope || '_H:' || G.val_rdh || '_U:' || G.uom_rdh, "
    "G.geo_lat, G.geo_long, G.val_elev, G.uom_elev, G.id FROM ils_gp G JOIN ils I ON I.id = G.ils "
    "WHERE I.adhp = :id AND I.valid <> 'N' AND G.valid <> 'N' ORDER BY 1, 10";

// "|value|" with `digits` whole digits and one decimal, then the hemisphere letter.
std::string packedWithLetter(double value, int digits, const char* letters) {
    std::string text = win::formatFixed(std::fabs(value), 1);
    // The two extra places are the point and the decimal. With seven digits, 373000.5 becomes
    // "0373000.5".
    if (text.size() < std::size_t(digits) + 2) text.insert(0, std::size_t(digits) + 2 - text.size(), '0');
    // The sign was removed above and is carried by the letter. The three characters stand for
    // negative, zero and positive, so with "W E" a value of zero ends in a blank.
    return text + letters[value < 0 ? 0 : value == 0 ? 1 : 2];
}

// Takes apart the packed glide path text. "S:3_H:15_U:M" gives the parts "S:3", "H:15" and "U:M",
// and the result is the slope as an angle, "RDH=15.0" and the name of the unit, in the order of
// the parts. The list passed in is overwritten.
std::string splitHours(const std::string& hours, const TZevuDomain& elevationUnits, std::vector<std::string>& parts) {
    parts.clear();
    std::size_t from = 0;
    // The loop has no condition of its own: the piece behind the last underscore is stored first
    // and then ends it. An empty text gives one empty part.
    for (auto at = hours.find('_'); ; at = hours.find('_', from)) {
        parts.push_back(hours.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    std::string text;
    for (const auto& raw : parts) {
        const std::string part = dbcore::trimmed(raw);
        if (part.size() <= 1) continue;
        // The value begins behind the key letter and its colon.
        const std::string value = part.size() > 2 ? part.substr(2) : std::string();
        switch (part[0]) {
        case 'H': text += "RDH=" + win::formatFixed(FieldAsFloat(db::Variant(value), 0), 1); break;
        case 'S': text += RtfText(AngleText(1, FieldAsFloat(db::Variant(value), 0))) + " "; break;
        case 'U': text += RtfText(DomainName(db::Variant(value), elevationUnits)); break;
        default: break;
        }
    }
    return text;
}

} // namespace

// ---- Sheet 6 ------------------------------------------------------------------------------------

void TAirportAIP::FillLights(std::string& page) {
    const db::Variant id(mAerodromeId);
    OpenSheetQuery(mWork1, sheetSql("txt_name, geo_lat, geo_long, txt_descr_charact", "aero_gnd_lgt"), {{"id", id}});
    std::string lights;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        const db::TField& latitude = mWork1.FieldByName("geo_lat");
        const db::TField& longitude = mWork1.FieldByName("geo_long");
        // A light with one coordinate missing is listed without a position.
        const std::string position = latitude.IsNull() || longitude.IsNull()
                                         ? std::string()
                                         : CoordPairText(0, latitude.AsFloat(), longitude.AsFloat());
        lights += RtfText(dbcore::trimmed(mWork1.FieldByName("txt_name").AsString())) + " " + position + " " +
                  RtfText(dbcore::trimmed(mWork1.FieldByName("txt_descr_charact").AsString())) + "; ";
    }
    mWork1.Close();
    ReplaceTag(page, "$AEROLIGHT", SanitizeValue(lights));

    std::string russian, english;
    // Asks whether the aerodrome has a valid light system at the given taxiway position; the rows
    // themselves are not used. The query is closed before returning, so the next call can reuse
    // it.
    const auto taxiwayLights = [&](const char* position) {
        OpenSheetQuery(mWork1,
                       "SELECT txt_descr FROM SURFACE_LGT_SYS WHERE adhp=:adhp  AND valid<>'N' AND code_psn_twy=:code",
                       {{"adhp", id}, {"code", idOrNone(DomainId(position, TaxiwayTlofPositions))}});
        const bool found = !mWork1.IsEmpty();
        mWork1.Close();
        return found;
    };
    const bool centreLine = taxiwayLights("CL");
    russian = centreLine ? "Огни осевой РД: в наличии" : "Огни осевой РД: нет";
    english = centreLine ? "Centre line TWY: AVBL." : "Centre line TWY: nil";
    const bool edge = taxiwayLights("EDGE");
    russian += edge ? ", боковые огни РД: в наличии" : ", боковые огни РД: нет";
    english += edge ? ", боковые огни РД: AVBL." : ", Edge TWY: nil";
    ReplaceTag(page, "$LGT.TWYR", RtfText(russian));
    ReplaceTag(page, "$LGT.TWYE", RtfText(english));

    FillLightSystems(page);
}

// The result is sorted by designator, which lets one pending row collect the light systems of a
// direction. It is written out when the designator changes, and the last one after the loop.
void TAirportAIP::FillLightSystems(std::string& page) {
    const std::string tag = "$LIGHTSYS";
    OpenSheetQuery(mWork1, kLightSystems, {{"adhp", db::Variant(mAerodromeId)}});
    if (mWork1.IsEmpty()) {
        mWork1.Close();
        ReplaceTag(page, tag, "nil");
        return;
    }
    // The substitute for an empty designator is put in on output, so the grouping still compares
    // the value from the database.
    const auto withRunway = [](std::vector<std::string> cells) {
        if (cells.front().empty()) cells.front() = RtfText("ВПП");
        return cells;
    };
    std::optional<std::vector<std::string>> row;
    std::string designator;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        const std::string d = dbcore::trimmed(mWork1.Fields(0).AsString());
        // The test for a missing row matters when the first designator is empty, because it then
        // equals the initial value of designator.
        if (!row || d != designator) {
            if (row) PutRowBeforeTemplate(page, tag, withRunway(*row));
            row = std::vector<std::string>(10, "nil");
            row->front() = RtfText(d);
            designator = d;
        }
        std::vector<std::string>& cells = *row;
        const int k = CodeListIndex(mWork1.Fields(2).Value(), RunwayPositions, kLightPositions, -1);
        // A row whose position gives no cell number above zero adds just the VASIS type, and a
        // value already in cell 3 is kept.
        if (k < 1) {
            if (cells[3] == "nil") cells[3] = RtfText(DomainCode(mWork1.Fields(1).Value(), VasisTypes));
            continue;
        }
        std::string& cell = cells[std::size_t(k)];
        // The first entry replaces the "nil"; later ones follow after "; ", so several groups of
        // one system share a cell.
        cell = cell == "nil" ? std::string() : cell + "; ";
        cell += RtfText(dbcore::trimmed(mWork1.Fields(3).AsString())) + " ";
        // The length is the number of spacings times their size, rounded to whole metres. If it is
        // missing or zero, no length is printed.
        if (const long long length = roundHalfEven(FieldAsFloat(mWork1.Fields(4).Value(), 0)); length != 0)
            cell += std::to_string(length) + "m ";
        cell += RtfText(DomainName(mWork1.Fields(5).Value(), Reader.List(rlCodeColour))) + " " +
                RtfText(DomainName(mWork1.Fields(6).Value(), Reader.List(rlCodeIntstLgt))) + " ";
    }
    mWork1.Close();
    // The template row was the anchor for the rows put before it and can go now. The last
    // direction takes its place; row is set here because an empty result has already returned
    // above.
    if (const int position = RemoveRowTemplate(tag, page); position > 0) InsertTableRow(page, position, withRunway(*row));
}

// ---- Sheet 7 ------------------------------------------------------------------------------------

void TAirportAIP::FillControlZone(std::string& page) {
    OpenSheetQuery(mWork1, kControlZone,
                   {{"adhp", db::Variant(mAerodromeId)},
                    {"spc", idOrNone(DomainId("CTR", Reader.List(rlCodeTypeAs)))},
                    {"d1", db::Variant::fromDateTime(PublicationDate)}});
    // The first zone found is used. Id 0 stands for none, and the test of zone.id below then
    // answers for a missing row.
    const int id = mWork1.IsEmpty() ? 0 : mWork1.Fields(0).AsInteger();
    mWork1.Close();
    TAirspaceRec zone;
    TBaseMetric outline;
    Reader.ReadAirspace(id, zone, outline);
    // The tag $CTR.txt_name is the beginning of $CTR.txt_name_alt, so the longer one has to be
    // replaced first. The calls further down keep the same order.
    const std::vector<std::string> tags = {"$CTR.txt_name_alt", "$CTR.txt_name", "$CTR.metricR", "$CTR.metricE",
                                           "$CTR.level",        "$CTR.class",    "$CTR.callsignR", "$CTR.callsignE"};
    if (zone.id == 0) {
        for (const auto& tag : tags) ReplaceTag(page, tag, "nil");
        return;
    }
    ReplaceTag(page, "$CTR.txt_name_alt", rtfValue(RecordText(zone.nameAlt)));
    ReplaceTag(page, "$CTR.txt_name", rtfValue(RecordText(zone.name)));
    ReplaceTag(page, "$CTR.level",
               RtfText(dbcore::trimmed(RecordText(zone.limits.upperText)) + " / " +
                       dbcore::trimmed(RecordText(zone.limits.lowerText))));
    std::string russian, english;
    FormatBorderText(outline, russian, english);
    ReplaceTag(page, "$CTR.metricR", rtfValue(russian));
    ReplaceTag(page, "$CTR.metricE", rtfValue(english));
    ReplaceTag(page, "$CTR.class", rtfValue(RecordText(zone.spaceClass)));

    // The Russian call sign with the languages spoken, in a paragraph of their own.
    const TServiceRec& ru = zone.services[0];
    // A frequency other than zero in the first Russian or English service marks that language as
    // spoken.
    const TServiceRec& en = zone.servicesAlt[0];
    std::string r, e;
    if (ru.frequency != 0) r = "Рус.", e = "Rus.";
    if (en.frequency != 0) r += " Англ.", e += " Eng.";
    // "Рус. Англ." becomes "Рус.,Англ.".
    const auto languages = [](std::string text) {
        std::replace(text.begin(), text.end(), ' ', ',');
        return RtfText(text);
    };
    if (ru.frequency != 0) {
        // The call sign is escaped by itself, because the braces added after it are RTF: they
        // close the group around the tag, add a paragraph and open a new group for the languages.
        const std::string callSign = RtfText(dbcore::trimmed(RecordText(ru.callSigns[0].text)));
        ReplaceTag(page, "$CTR.callsignR", SanitizeValue(callSign + "}{\\par }{\\f1\\fs16\\ " + languages(dbcore::trimmed(r))));
        ReplaceTag(page, "$CTR.callsignE", SanitizeValue(callSign + "}{\\par }{\\f1\\fs16\\ " + languages(dbcore::trimmed(e))));
    } else {
        // Without a Russian service there is no call sign; the cell shows the English mark, or
        // "nil" when neither service has a frequency.
        ReplaceTag(page, "$CTR.callsignR", rtfValue(r));
        ReplaceTag(page, "$CTR.callsignE", rtfValue(e));
    }
}

void TAirportAIP::FillAtsUnits(std::string& page) {
    const std::string tag = "$UNITATS";
    OpenSheetQuery(mWork1, kAtsUnits, {{"id", db::Variant(mAerodromeId)}});
    if (mWork1.IsEmpty()) ReplaceTag(page, tag, "nil");
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next())
        PutRowBeforeTemplate(page, tag,
                             {rtfValue(DomainCode(mWork1.Fields(0).Value(), ServiceTypes)),
                              rtfValue(mWork1.Fields(1).AsString()),
                              FrequencyText(mWork1.Fields(2).Value(), mWork1.Fields(3).Value(), Reader.List(rlUomFreq)),
                              rtfValue(mWork1.Fields(4).AsString()), "nil"});
    // Asked before Close, while the result is still there. The template row is removed only when
    // rows were put before it; otherwise it holds the "nil" written above and has to stay.
    const bool listed = !mWork1.IsEmpty();
    mWork1.Close();
    if (listed) RemoveRowTemplate(tag, page);
}

void TAirportAIP::FillNavaids(std::string& page) {
    const std::string tag = "$ADNAVAID";
    OpenSheetQuery(mWork1, kNavaids,
                   {{"id", db::Variant(mAerodromeId)}, {"D1", db::Variant::fromDateTime(PublicationDate)}});
    if (mWork1.IsEmpty()) ReplaceTag(page, tag, "nil");
    // NavaidRow depends on the position of this loop and does not move the query.
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) PutRowBeforeTemplate(page, tag, NavaidRow());
    const bool listed = !mWork1.IsEmpty();
    mWork1.Close();
    if (listed) RemoveRowTemplate(tag, page);
}

// Builds the seven cells from the current row of mWork1. Cells start as "nil", so a missing
// position or elevation needs no branch.
std::vector<std::string> TAirportAIP::NavaidRow() {
    std::vector<std::string> cells(7, "nil");
    cells[0] = rtfValue(mWork1.Fields(0).AsString());
    if (cells[0].rfind("LOC_", 0) == 0) {
        // The bearing becomes a runway number in tens of degrees: 67 gives 6.7, rounded to 7 and
        // printed as "LOC 07".
        const double bearing = FieldAsFloat(db::Variant(cells[0].substr(4)), 0);
        cells[0] = "LOC " + zeroPadded(roundHalfEven(bearing / 10), 2);
    }
    cells[1] = rtfValue(mWork1.Fields(1).AsString());
    cells[2] = FrequencyText(mWork1.Fields(2).Value(), mWork1.Fields(3).Value(), Reader.List(rlUomFreq));
    cells[3] = rtfValue(mWork1.Fields(4).AsString());
    const db::TField& latitude = mWork1.Fields(5);
    const db::TField& longitude = mWork1.Fields(6);
    // Latitude has six whole digits and longitude seven, since its degrees can need three places.
    if (!latitude.IsNull() && !longitude.IsNull())
        cells[4] = packedWithLetter(latitude.AsFloat(), 6, "S N") + " " + packedWithLetter(longitude.AsFloat(), 7, "W E");
    if (!mWork1.Fields(7).IsNull()) {
        // Points give their elevation as a vertical distance, the landing system as an elevation.
        const db::Variant unit = mWork1.Fields(8).Value();
        std::string unitName = DomainName(unit, Reader.List(rlUomElev));
        // The unit id belongs to one of two lists depending on the branch of the union, so an
        // empty name from the first leads to the second.
        if (unitName.empty()) unitName = DomainName(unit, Reader.List(rlUomDistVer));
        cells[5] = "THR " + win::formatFixed(mWork1.Fields(7).AsFloat(), 1) + " " + RtfText(unitName);
    }
    // For a glide path the hours column held the packed values. They are read again from the
    // field, because the cell went through rtfValue, and move to the last cell, while the hours go
    // back to "nil". If one of the packed values is null, the joined text is null too and nothing
    // is unpacked.
    if (cells[0] == "GP" && cells[3] != "nil") {
        cells[6] = splitHours(dbcore::trimmed(mWork1.Fields(4).AsString()), Reader.List(rlUomElev), SplitList);
        cells[3] = "nil";
    }
    return cells;
}
