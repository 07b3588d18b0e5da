// The ENR generator's page run and its airspace tables: ENR 2.1 (ATS airspace by FIR) and ENR 5.1
// and 5.2 (prohibited, restricted and danger areas; training areas).
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"
#include "Number.h"

using namespace aip;

namespace {

// Heading for the group of airspaces whose code matches no FIR; MakeAirspaceTable gives it to the
// entry with id 0.
constexpr const char* kNoFirName = "НЕ ПРИНАДЛЕЖАЩИЕ РПИ";
// AirspaceRow compares the space type with this value to leave the $SPACCR and $SPACCE cells of a
// FIR's own row blank.
constexpr std::int32_t kFirSpaceType = 1;
// The working-hours code for which the row also gets the timetable from TimetableRtf; with other
// codes that cell is a blank.
constexpr std::int32_t kTimetableHours = 5;

// The working-hours text of the code, split at its colon; code numbers outside the list as 0.
std::pair<std::string, std::string> workHoursParts(std::int32_t code) {
    const std::string text = WorkHoursList[std::size_t(code >= 0 && code < std::int32_t(WorkHoursList.size()) ? code : 0)];
    // Without a colon `find` gives npos, and npos + 1 wraps to 0, so both parts are then the whole
    // text. Callers use the first part as Russian and the second as English.
    const auto colon = text.find(':');
    return {text.substr(0, colon), text.substr(colon + 1)};
}

// Takes hertz and writes three decimals: 118100000 gives "118.100 MHZ".
std::string megahertz(double hertz) { return win::formatFixed(hertz / 1000000.0, 3) + " MHZ"; }

std::string trimmedRtf(const std::string& utf8) { return RtfText(dbcore::trimmed(utf8)); }

} // namespace

// MakeGenPage runs with page number 0. The real number is put back before the result is tested, so
// it survives a failure as well.
bool TEnrouteAIP::MakeEnrPage() {
    const std::uint8_t page = PageNumber;
    PageNumber = 0;
    const bool filled = MakeGenPage();
    PageNumber = page;
    if (!filled) return false;
    // Some pages share a builder and differ by a flag: 52 calls the same method as 51 with
    // `training` set. A number without a case keeps what MakeGenPage filled in and still counts as
    // success.
    switch (PageNumber) {
    case 21: MakeAirspaceTable("Создание таблицы пространства ОВД"); break;
    case 31:
    case 32: MakeRouteList("Создание списка маршрутов ОВД ", PageNumber == 32); break;
    case 36: MakeHoldingList("Создание списка ожидания на маршрутах"); break;
    case 41: MakePointList("Создание списка маршрутных РНС", true); break;
    case 42: MakeSpecialNavList("Создание списка специальных РНС"); break;
    case 44: MakePointList("Формирование перечня основных точек", false); break;
    case 51:
    case 52: MakeRestrictedAreaList("Создание списка запретных зон", PageNumber == 52); break;
    default: break;
    }
    return true;
}

// ---- Airspace queries ---------------------------------------------------------------------------

std::string TEnrouteAIP::AirspaceTypeIds(const std::vector<std::string>& typeCodes) const {
    // Builds a PostgreSQL array literal such as "{3,7}" for the cast to integer[] in the queries.
    // An empty list gives "{}", which matches no row.
    std::string ids;
    for (const auto& code : typeCodes)
        ids += (ids.empty() ? "" : ",") + std::to_string(DomainId(code, Reader.List(rlCodeTypeAs)));
    return "{" + ids + "}";
}

// Leaves mWork1 open on the result, and the caller has to close it. Callers read by position:
// field 0 is the id, field 1 the code. FIRs and the other airspaces come through this one query,
// so their codes are from the same column and can be compared. Both end dates count as valid.
void TEnrouteAIP::PrepareAirspaceQuery(const std::vector<std::string>& typeCodes) {
    const bool english = Language == kLanguageEnglish;
    // An English page matches FIRs by the English code; the airspace table keeps it in code_id_alt.
    OpenWork(mWork1,
             std::string("SELECT id,") + (english ? "code_id_alt" : "code_id") +
                 " FROM airspace WHERE border=:brd AND valid<>'N' AND code_type = ANY(CAST(:types AS integer[])) AND "
                 ":DT between data_wef and data_til ORDER BY " + (english ? "txt_name_alt" : "txt_name"),
             {{"brd", db::Variant(RegionId)}, {"types", db::Variant(AirspaceTypeIds(typeCodes))},
              {"DT", PublicationDateValue()}});
}

// Needs a list that is not empty, with the catch-all entry last. That entry is left out of the
// comparison and returned when nothing matches: with codes A, B and UNK, "B" gives 1 and "X" gives
// 2. Of two equal codes the first wins.
int TEnrouteAIP::FirIndexByCode(const std::vector<FirEntry>& firs, const std::string& code) const {
    const int last = int(firs.size()) - 1;
    for (int k = 0; k < last; ++k)
        if (firs[std::size_t(k)].code == code) return k;
    return last;
}

// Target 1 fills `ctaLike`, 3 fills `withoutFir`, and other values fill `tmaLike`. It runs its own
// query on mWork1, so the caller must have finished reading that query.
void TEnrouteAIP::AssignToFirs(std::vector<FirEntry>& firs, TIntArray& withoutFir,
                               const std::vector<std::string>& typeCodes, int target) {
    PrepareAirspaceQuery(typeCodes);
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        const std::int32_t id = std::int32_t(mWork1.Fields(0).AsInteger());
        // These airspaces belong to no FIR by their type, so their code is not looked up.
        if (target == 3) {
            withoutFir.push_back(id);
            continue;
        }
        FirEntry& fir = firs[std::size_t(FirIndexByCode(firs, dbcore::trimmed(mWork1.Fields(1).AsString())))];
        (target == 1 ? fir.ctaLike : fir.tmaLike).push_back(id);
    }
    mWork1.Close();
}

void TEnrouteAIP::StripLastPar(std::string& text) {
    // The 6 characters are the separator " \par " with both its blanks, so "A \par B \par "
    // becomes "A \par B". The test only asks whether a \par occurs somewhere, so the text has to
    // end with that separator; a list of a single blank stays as it is.
    if (text.find("\\par") != std::string::npos && text.size() >= 6) text.erase(text.size() - 6);
}

// ---- ENR 2.1 ------------------------------------------------------------------------------------

std::string TEnrouteAIP::AirspaceRow(const std::string& rowTemplate, const TAirspaceRec& space,
                                     const TBaseMetric& outline) {
    const bool english = Language == kLanguageEnglish;
    std::string russianBorder, englishBorder;
    FormatBorderText(outline, russianBorder, englishBorder);
    const std::string spaceClass = dbcore::trimmed(RecordText(space.spaceClass));
    const auto [hoursRu, hoursEn] = workHoursParts(space.workHours);
    // The first entry of each list decides: a frequency other than 0 means that there is a unit in
    // that language. The $SPCLANG cell is made from these two flags.
    const bool russianUnit = space.services[0].frequency != 0;
    const bool englishUnit = space.servicesAlt[0].frequency != 0;

    // The lists start with a blank so that their cells are never empty.
    std::string signsRu = " ", signsEn = " ", frequenciesRu = " ", frequenciesEn = " ", serviceTypes = " ";
    // Call signs and frequencies are added in the same pass, so line n of one cell belongs to line
    // n of the other.
    for (const TServiceRec& unit : space.services) {
        signsRu += trimmedRtf(RecordText(unit.callSigns[0].text)) + " \\par ";
        frequenciesRu += megahertz(unit.frequency) + " \\par ";
    }
    for (const TServiceRec& unit : space.servicesAlt) {
        signsEn += trimmedRtf(RecordText(unit.callSigns[0].text)) + " \\par ";
        frequenciesEn += megahertz(unit.frequency) + " \\par ";
        serviceTypes += trimmedRtf(RecordText(unit.typeCode)) + ",";
    }
    // `serviceTypes` is left out because its entries are separated by commas, not by \par.
    for (std::string* list : {&signsRu, &signsEn, &frequenciesRu, &frequenciesEn}) StripLastPar(*list);
    const bool fir = space.spaceType == kFirSpaceType;

    std::string row = rowTemplate;
    ReplaceTag(row, "$SPNAMER", trimmedRtf(RecordText(space.name)));
    ReplaceTag(row, "$SPNAMEE", trimmedRtf(RecordText(space.nameAlt)));
    ReplaceTag(row, "$SPCOORD", RtfText(english ? englishBorder : russianBorder));
    ReplaceTag(row, "$SPCHMAX", trimmedRtf(RecordText(space.limits.upperText)));
    ReplaceTag(row, "$SPCHMIN", trimmedRtf(RecordText(space.limits.lowerText)));
    // Tests the class before the word is put in front, so an airspace without a class gets a blank
    // instead of a lone "Class".
    ReplaceTag(row, "$CLL", spaceClass.empty() ? " " : RtfText((english ? "Class " : "Класс ") + spaceClass));
    ReplaceTag(row, "$SPCRMKR", RtfText(english ? hoursEn : "Работает " + hoursRu));
    ReplaceTag(row, "$SPCWORK", space.workHours == kTimetableHours ? TimetableRtf(space.id) : " ");
    ReplaceTag(row, "$SPCLANG", RtfText(russianUnit && englishUnit ? "РУС.,АНГЛ."
                                        : russianUnit              ? "РУС."
                                        : englishUnit              ? "АНГЛ."
                                                                   : " "));
    // The lists are RTF by now and go in as they are; another RtfText call would escape their \par
    // and print it.
    ReplaceTag(row, "$SPCSIGNR", signsRu);
    ReplaceTag(row, "$SPCSIGNE", signsEn);
    // One cell holds both languages, the English frequencies on the lines below the Russian ones.
    ReplaceTag(row, "$SPCFREQ", frequenciesRu + " \\par " + frequenciesEn);
    ReplaceTag(row, "$SPACCR", fir ? " " : trimmedRtf(RecordText(english ? space.nameAlt : space.name)));
    ReplaceTag(row, "$SPACCE", fir ? " " : serviceTypes);
    return row;
}

std::string TEnrouteAIP::TimetableRtf(std::int32_t airspaceId) {
    TWorkTime rows;
    std::string lines;
    Reader.WorkHoursText(db::Variant(airspaceId), rows, lines);
    std::string text;
    std::size_t from = 0;
    // Each line is converted alone and the \par added afterwards, since RtfText would write the
    // breaks as \line and escape a \par. Two lines "a" and "b" become "a \par b", with no
    // separator after the last.
    for (auto at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", from)) {
        text += RtfText(lines.substr(from, at - from)) + " \\par ";
        from = at + 2;
    }
    return text + RtfText(lines.substr(from));
}

// Works in two stages: first it sorts the airspace ids under their FIRs, then it reads each record
// and writes its row. The ids are gathered beforehand because the output runs FIR by FIR, an order
// the queries don't give.
void TEnrouteAIP::MakeAirspaceTable(const std::string& status) {
    ShowStatus(status);
    std::vector<FirEntry> firs;
    PrepareAirspaceQuery({"FIR", "UIR"});
    const int rows = mWork1.RecordCount();
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        firs.push_back({std::int32_t(mWork1.Fields(0).AsInteger()), dbcore::trimmed(mWork1.Fields(1).AsString()), {}, {}});
        ShowProgress(static_cast<long long>(firs.size()), rows, status);
    }
    mWork1.Close();
    // Has to come after the real FIRs and before the AssignToFirs calls, because FirIndexByCode
    // takes the last entry as the place for codes without a match. Id 0 marks it as having no
    // database record.
    firs.push_back({0, "UNK", {}, {}});
    TIntArray withoutFir;
    AssignToFirs(firs, withoutFir, {"CTA", "CTA-P", "FIR-P", "UIR-P"}, 1);
    AssignToFirs(firs, withoutFir, {"TMA", "TMA-P"}, 2);
    AssignToFirs(firs, withoutFir, {"NO-FIR"}, 3);
    mWork1.setSql("");

    std::string text = TemplateAsText();
    std::string rowTemplate;
    // Position 0 means that the template has no such row; the text is then put back without a
    // table.
    int position = ExtractRowTemplate("$SPNAMER", text, rowTemplate);
    if (position > 0 && !rowTemplate.empty()) {
        const auto addRow = [&](std::int32_t id) {
            TAirspaceRec space;
            TBaseMetric outline;
            // Id 0 has no record to read, so its row is made from an otherwise default record that
            // gets only the fixed name.
            if (id != 0) Reader.ReadAirspace(id, space, outline);
            else PutText(space, space.name, sizeof space.name - 1, kNoFirName);
            insertRow(text, position, AirspaceRow(rowTemplate, space, outline));
        };
        // Each FIR's own row comes first, then its `ctaLike` and its `tmaLike` airspaces. The
        // catch-all entry gets its heading row even when nothing was assigned to it.
        for (std::size_t k = 0; k < firs.size(); ++k) {
            addRow(firs[k].id);
            for (const std::int32_t id : firs[k].ctaLike) addRow(id);
            for (const std::int32_t id : firs[k].tmaLike) addRow(id);
            ShowProgress(static_cast<long long>(k), static_cast<long long>(firs.size()), "Формирование результата");
        }
        // Airspaces without a FIR close the table and have no heading of their own.
        for (const std::int32_t id : withoutFir) addRow(id);
    }
    SetTemplateText(text);
    ClearStatus();
}

// ---- ENR 5.1, 5.2 -------------------------------------------------------------------------------

void TEnrouteAIP::MakeRestrictedAreaList(const std::string& status, bool training) {
    // Reads and writes in a single pass, unlike MakeAirspaceTable, because the rows follow the
    // order of the query. If the row template is missing, no query is made and the text stays as
    // it was.
    ShowStatus(status);
    std::string text = TemplateAsText();
    std::string rowTemplate;
    int position = ExtractRowTemplate("$SPCODEE", text, rowTemplate);
    if (position > 0 && !rowTemplate.empty()) {
        const bool english = Language == kLanguageEnglish;
        const std::vector<std::string> types = training ? std::vector<std::string>{"T"}
                                                        : std::vector<std::string>{"R", "P", "D"};
        // Sorting by type first keeps the areas of one type together. The order of the groups
        // follows the stored type ids, not the order of the codes in `types`.
        OpenWork(mWork1,
                 std::string("SELECT id FROM airspace WHERE valid<>'N' AND border=:brd AND code_type = "
                             "ANY(CAST(:types AS integer[])) AND :DT between data_wef and data_til ORDER BY code_type, ") +
                     (english ? "code_id_alt" : "code_id"),
                 {{"brd", db::Variant(RegionId)}, {"types", db::Variant(AirspaceTypeIds(types))},
                  {"DT", PublicationDateValue()}});
        const int rows = mWork1.RecordCount();
        int done = 0;
        for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
            TAirspaceRec space;
            TBaseMetric outline;
            // The query supplies only ids in the right order; the texts, limits and outline of
            // each area come from its full record.
            Reader.ReadAirspace(mWork1.Fields(0).AsInteger(), space, outline);
            std::string russianBorder, englishBorder;
            FormatBorderText(outline, russianBorder, englishBorder);
            const auto [hoursRu, hoursEn] = workHoursParts(space.workHours);
            std::string row = rowTemplate;
            ReplaceTag(row, "$SPCODEE", trimmedRtf(RecordText(space.ident)));
            ReplaceTag(row, "$SPNAMER", trimmedRtf(RecordText(space.name)));
            ReplaceTag(row, "$SPNAMEE", trimmedRtf(RecordText(space.nameAlt)));
            ReplaceTag(row, "$SPCOORD", RtfText(english ? englishBorder : russianBorder));
            ReplaceTag(row, "$SPCHMAX", trimmedRtf(RecordText(space.limits.upperText)));
            ReplaceTag(row, "$SPCHMIN", trimmedRtf(RecordText(space.limits.lowerText)));
            ReplaceTag(row, "$SPCRMKR", RtfText(english ? hoursEn : "Работает " + hoursRu));
            ReplaceTag(row, "$SPCWORK", space.workHours == kTimetableHours ? TimetableRtf(space.id) : " ");
            // Only the training page fills in units; on the other page these two tags are not
            // touched.
            if (training) {
                // Puts each call sign on one line and its frequency on the next, where AirspaceRow
                // keeps them in separate cells. The parameter is a reference to an array of
                // exactly three, so the loop knows its length.
                const auto units = [](const TServiceRec (&list)[3]) {
                    std::string text;
                    for (const TServiceRec& unit : list)
                        text += trimmedRtf(RecordText(unit.callSigns[0].text)) + " \\par " +
                                megahertz(unit.frequency) + " \\par ";
                    StripLastPar(text);
                    return text;
                };
                std::string russian = units(space.services);
                // The leading \par moves the English units below the Russian ones when a dual page
                // shows both.
                std::string englishUnits = " \\par " + units(space.servicesAlt);
                // A page in one language gets a blank in place of the other language's units, so
                // its tag doesn't stay visible; a dual page keeps both texts.
                if (Language == kLanguageRussian) englishUnits = " ";
                if (english) russian = " ";
                ReplaceTag(row, "$SPCSIGNR", russian);
                ReplaceTag(row, "$SPCSIGNE", englishUnits);
            }
            // Leaves the loop instead of the method, so the query is still closed and the rows
            // made so far reach the template.
            if (!insertRow(text, position, row)) break;
            ShowProgress(++done, rows, status);
        }
        mWork1.Close();
        mWork1.setSql("");
    }
    SetTemplateText(text);
    ClearStatus();
}
