// The GEN generator: page list and page check of the GEN and ENR templates, the temporary site of
// the region's FIRs, and the GEN 2.4, 2.5, 3.3 and 3.5 tables.
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "DomainLoader.h"
#include "FieldText.h"
#include "RegionCache.h"
#include "Transliteration.h"
#include "uGevWindow.h"
#include "uTaskContext.h"

#include <array>
#include <cmath>
#include <filesystem>

using namespace aip;

namespace {

// Recognises page templates by the descriptor behind their marker and fills the tables of page
// numbers 24, 25, 33 and 35 from database rows. MakeGenPage runs FillDocument first and then picks
// a table by PageNumber, which LoadPage must have set. Each table method takes the template text,
// replaces a tagged row with finished rows and stores the text back. They share the queries mWork1
// and mWork2, so a result has to be read out before another step reuses its query. SetMap creates
// the temporary site that BuildFirSite fills and the location table searches.
constexpr std::int32_t kFirObjectCode = 10000001;
// BuildFirSite writes these semantics on each object it adds; kCodeSemantic is read back when
// aerodromes are matched to their FIR.
constexpr int kRegionSemantic = 54, kNameSemantic = 9, kCodeSemantic = 11, kNameAltSemantic = 19,
              kCodeAltSemantic = 10;

// The key is the section letter plus the two digits of the page number read as one value, so 24
// stands for section 2.4.
struct SectionName {
    char letter;
    int number;
    const char* name;
};
constexpr SectionName kSectionNames[] = {
    {'G', 24, "Индекс местоположения"}, {'G', 25, "Список РНС"},         {'G', 33, "Перечень органов ОВД"},
    {'G', 35, "Метеослужбы, метеосводки"}, {'E', 21, "Пространство ОВД"}, {'E', 31, "Маршруты ОВД НВП"},
    {'E', 32, "Маршруты ОВД ВВП"},       {'E', 36, "Маршруты ожидания"}, {'E', 41, "РНС на маршруте"},
    {'E', 42, "Специальные РНС"},        {'E', 44, "Основные точки"},    {'E', 51, "Запретные зоны"},
    {'E', 52, "Тренировочные зоны"},
};

// Gives nullptr for a pair that is not in the table, so the result must be tested before a string
// is built from it; ListPages then shows the descriptor itself.
const char* sectionName(char letter, int number) {
    for (const auto& s : kSectionNames)
        if (s.letter == letter && s.number == number) return s.name;
    return nullptr;
}

// The nine descriptor characters after the marker, trimmed and followed by nine blanks; empty
// without a marker.
std::string paddedDescriptor(const std::string& text) {
    const auto at = text.find(kPageMarker);
    if (at == std::string::npos) return {};
    // The nine added blanks make the result at least nine characters long even when the descriptor
    // is short or blank, so ListPages can index characters 0 and 6 and cut two from position 7
    // without a length check.
    return dbcore::trimmed(text.substr(at + kPageMarkerLength, 9)) + std::string(9, ' ');
}

// A point on the border or on a vertex counts as inside, so an aerodrome on a common border
// matches more than one FIR and the first one visited gets it.
bool insideResult(long result) { return result == kPointInside || result == kPointOnBorder || result == kPointOnVertex; }

// A text by the value rule as RTF text, "nil" when empty.
std::string nilOr(const std::string& utf8) { return rtfValue(utf8); }

// An empty fir means that no area has claimed the entry yet. The position starts as geodetic
// radians and is turned into map plane coordinates before the entry is stored.
struct LocationEntry {
    std::string icao, codeId, name, nameAlt;
    T3dPoint position;
    std::string fir;
};

} // namespace

// The drawer exists from the start, so other methods use it without a null test, but it has no map
// until SetMap attaches one.
TGeneralAIP::TGeneralAIP() : mAirspaceDrawer(std::make_unique<TSpaceObject>()) {}

// The drawer is attached to the temporary site, so it lets go before the site is closed. SetMap
// keeps the same order.
TGeneralAIP::~TGeneralAIP() {
    mAirspaceDrawer->Release();
    if (mTempSite) mapCloseMap(mTempSite);
}

// Accepts the loaded template when its descriptor carries the wanted section letter, and takes
// PageNumber from the two digits behind that letter. On a mismatch the template is rejected and
// PageNumber stays as it was.
bool TGeneralAIP::CheckPageTag(char sectionLetter) {
    const std::string text = TemplateAsText();
    const auto at = text.find(kPageMarker);
    // Without a marker, at is npos and this unsigned sum wraps round, which is why the condition
    // below tests at before it uses letter.
    const std::size_t letter = at + kPageMarkerLength + 6;   // descriptor character 7
    if (at != std::string::npos && letter < text.size() && text[letter] == sectionLetter) {
        PageNumber = std::uint8_t(TwoDigitNumber(text.substr(letter + 1, 2)));
        return true;
    }
    RejectTemplate();
    return false;
}

bool TGeneralAIP::LoadPage(const std::string& fileName, char sectionLetter) {
    // The reset keeps the number of an earlier page from passing as success, because the result is
    // judged by PageNumber alone. A template numbered 00 therefore counts as not loaded.
    PageNumber = 0;
    if (LoadTemplate(fileName)) CheckPageTag(sectionLetter);
    return PageNumber != 0;
}

void TGeneralAIP::ListPages(TSelectPageAIP& list, bool clear) {
    // With clear false the new items are appended, so several template folders can be gathered in
    // one list.
    if (clear) list.clear();
    ListTemplates("rtf");
    for (const auto& path : TemplateFiles) {
        const std::string descriptor = paddedDescriptor(ReadWholeFile(path));
        if (descriptor.empty()) continue;
        const int number = TwoDigitNumber(descriptor.substr(7, 2));
        // The position in "DRE" is the language index: D gives 0, R gives 1 and E gives 2.
        // LanguageSuffix takes the same index.
        const auto language = std::string("DRE").find(descriptor[0]);
        const char letter = descriptor[6];
        // A template is passed over when its number is zero, its language letter is unknown or its
        // section letter is not A, E or G.
        if (number == 0 || language == std::string::npos || std::string("AEG").find(letter) == std::string::npos)
            continue;
        TAipPageItem item;
        item.language = std::uint8_t(language);
        // Number 21 gives "2.1: $data " and the language suffix. For letter E the prefix and the
        // section name then make it "ENR2.1: Пространство ОВД " and the suffix. Letter A items
        // keep $data in the caption.
        item.caption = std::to_string(number / 10) + "." + std::to_string(number % 10) + ": $data " +
                       LanguageSuffix(int(language));
        if (letter != 'A') {
            item.kind = letter == 'E' ? 2 : 1;
            const char* name = sectionName(letter, number);
            item.caption = (letter == 'E' ? "ENR" : "GEN") + item.caption;
            ReplaceTag(item.caption, "$data", name ? std::string(name) : descriptor);
        }
        item.fileName = dbcore::trimmed(std::filesystem::path(path).filename().string());
        item.checked = 0;
        item.pageNumber = std::uint8_t(number);
        list.push_back(item);
    }
}

void TGeneralAIP::SetMap(db::TPSQLDatabase* database, HMAP map, const std::string& classifierFile,
                         TDbPolitical* political) {
    SetDatabase(database);
    // The database is set on each call, but an unchanged map keeps its site and the FIRs already
    // drawn on it; a different classifier file has no effect in that case.
    if (map == mMap) return;
    mMap = map;
    // The old site belongs to the previous map and goes even when no new one can be created. The
    // pointer is cleared because the methods below take a null site as having no FIR data.
    if (mTempSite) {
        mAirspaceDrawer->Release();
        mapCloseMap(mTempSite);
        mTempSite = nullptr;
    }
    // The overload with an error code reports a bad path as false instead of throwing.
    std::error_code error;
    if (!map || classifierFile.empty() || !std::filesystem::is_regular_file(classifierFile, error)) return;
    mClassifierName = classifierFile;
    MAPREGISTEREX reg{};
    std::array<char, 1024> sheet{};
    // The site is created with the registration data of the map, because aerodrome points
    // converted by ToMapPlane are later tested against outlines stored on the site.
    mapGetMapInfoEx(map, 1, &reg, sheet.data());
    reg.Length = sizeof(MAPREGISTEREX);
    mTempSite = mapCreateTempSiteEx(win::utf8ToCp1251(mClassifierName).c_str(), &reg);
    mAirspaceDrawer->AttachMap(mTempSite, mTempSite, nullptr);
    mAirspaceDrawer->Borders = political;
}

// ---- Status line --------------------------------------------------------------------------------

void TGeneralAIP::ShowStatus(const std::string& text) const {
    if (mWindow) mWindow->ShowStatus(text);
}

// The product is formed in long long before the division, and 3 of 8 gives 37 because the fraction
// is dropped. A total of zero, as from an empty result, is skipped and so cannot divide.
void TGeneralAIP::ShowProgress(long long done, long long total, const std::string& text) const {
    if (mWindow && total > 0) mWindow->ShowProgress(int(done * 100 / total), text);
}

void TGeneralAIP::ClearStatus() const {
    if (mWindow) mWindow->ClearStatus();
}

// ---- Shared pieces ------------------------------------------------------------------------------

void TGeneralAIP::OpenWork(db::TPSQLQuery& query, const std::string& sql, const TSheetParams& params) {
    // The work queries are reused, so any open result is closed before the text changes. The
    // parameters are bound after setSql, since their names belong to the new text.
    query.Close();
    query.setSql(sql);
    for (const auto& [name, value] : params) query.ParamByName(name).setValue(value);
    query.Open();
}

// Converts in place: x and y must hold WGS84 radians on entry and hold plane coordinates
// afterwards, so a point may be passed just once. The height goes through a copy and keeps its
// value.
void TGeneralAIP::ToMapPlane(T3dPoint& point) const {
    double h = point.h;
    mapGeoWGS84ToPlane3D(mMap, &point.x, &point.y, &h);
}

std::string TGeneralAIP::PointNameText(const TNavPoint& point) const {
    // Both names are escaped before they are joined, so that the \par between them stays an RTF
    // control word.
    const std::string name = RtfText(dbcore::trimmed(RecordText(point.name)));
    const std::string alternative = RtfText(dbcore::trimmed(RecordText(point.nameAlt)));
    switch (Language) {
    case kLanguageDual: return name + " \\par " + alternative;
    case kLanguageRussian: return name;
    default: return alternative;
    }
}

// Visits the area objects of the temporary site and passes each with its index and the total.
// Without a site there are no visits, so callers need no check of their own.
void TGeneralAIP::ForEachFirObject(const std::function<void(HOBJ, int, int)>& visit) const {
    if (!mTempSite) return;
    HOBJ object = mapCreateSiteObject(mTempSite, mTempSite, kMetricDouble2D, 0);
    HSELECT select = mapCreateSiteSelectContext(mTempSite, mTempSite);
    // The first call switches off the whole set of object kinds and the second switches areas back
    // on, so the search meets areas alone.
    mapSelectLocal(select, -1, 0);
    mapSelectLocal(select, kLocalArea, 1);
    const int count = int(mapSeekSelectObjectCount(mTempSite, select));
    int index = 0;
    // One object handle is refilled on each step and freed after the loop, so a visitor must take
    // what it needs at once and must not keep the handle.
    for (long found = mapSeekSiteSelectObject(mTempSite, mTempSite, object, select, kSeekFirst); found;
         found = mapSeekSiteSelectObject(mTempSite, mTempSite, object, select, kSeekNext))
        visit(object, index++, count);
    mapDeleteSelectContext(select);
    mapFreeObject(object);
}

// The Russian and the Latin abbreviation are joined by a colon, and MakeNavaidList splits them
// there. A new case has to keep that form, as the default does.
std::string TGeneralAIP::NavaidTypeText(int pointType) {
    switch (pointType) {
    case ptVor: return "ВОР:VOR";
    case ptNdb: return "ОПРС:NDB";
    case ptTacan: return "РСБН:TACAN";
    case 9:
    case 10: return "ПОД:PNT";
    case ptDme: return "ДМЕ:DME";
    case ptVorDme: return "ВОРДМЕ:VORDME";
    case ptMarker: return "МРК:MKR";
    case ptNdbMarker: return "ДПРМ:LOM";
    default: return "nil:nil";
    }
}

// ---- FIR site -----------------------------------------------------------------------------------

void TGeneralAIP::BuildFirSite() {
    if (!mTempSite || !mAirspaceDrawer->IsReady()) return;
    // The text of mWork1 is put back at the end, but its result is not, so a caller must have
    // finished with its rows before this call.
    const std::string savedSql = mWork1.SQL();
    OpenWork(mWork1,
             "SELECT id FROM airspace WHERE border=:brd AND valid<>'N' AND code_type=:fir and :DT between data_wef "
             "and data_til",
             {{"brd", db::Variant(RegionId)},
              {"fir", db::Variant(DomainId("FIR", Reader.List(rlCodeTypeAs)))},
              {"DT", PublicationDateValue()}});
    TIntArray ids;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) ids.push_back(mWork1.Fields(0).AsInteger());
    mWork1.Close();
    mWork1.setSql(savedSql);

    // The site outlives a page, so FIRs drawn for an earlier one are still there. Their ids are
    // set to zero in the list and the loop below skips them, which prevents duplicates.
    ForEachFirObject([&](HOBJ object, int, int) {
        const long long onSite = roundHalfEven(mapSemanticCodeDoubleValue(object, DbIdSemantic, 1));
        for (auto& id : ids)
            if (id == onSite) id = 0;
    });

    const std::string region = RegionCode(db::Variant(RegionId));
    // One object serves the whole loop: it is cleared, registered as an area, given its semantics
    // and border, and then committed to the site.
    HOBJ work = mapCreateSiteObject(mTempSite, mTempSite, kMetricDouble2D, 0);
    TSpaceObject& drawer = *mAirspaceDrawer;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] == 0) continue;
        TAirspaceRec space;
        TBaseMetric outline;
        Reader.ReadAirspace(ids[k], space, outline);
        mapClearObject(work, 1, kMetricPlain);
        mapRegisterObject(work, kFirObjectCode, kLocalArea);
        drawer.SetDbId(work, ids[k]);
        drawer.SetSemPChar(work, kNameSemantic, space.name);
        drawer.SetSemPChar(work, kCodeSemantic, space.ident);
        drawer.SetSemPChar(work, kNameAltSemantic, space.nameAlt);
        drawer.SetSemPChar(work, kCodeAltSemantic, space.identAlt);
        drawer.SetSemText(work, kRegionSemantic, region);
        drawer.BuildBorder(work, outline, true);
        mapCommitObject(work);
        ShowProgress(static_cast<long long>(k), static_cast<long long>(ids.size()), "Проверка вхождения в РПИ");
    }
    mapFreeObject(work);
}

// ---- The page -----------------------------------------------------------------------------------

bool TGeneralAIP::MakeGenPage() {
    // FillDocument comes first because the table methods work on the text it leaves. Its result is
    // also the result for page numbers that have no table here.
    const bool result = FillDocument(nullptr);
    // Taken anew for each page; without a current task it is null and the status methods do
    // nothing.
    mWindow = CurrentTask ? CurrentTask->Window() : nullptr;
    if (RegionId == 0 || !result) return false;
    switch (PageNumber) {
    case 24: MakeLocationIndicators("Создание индексов местоположения"); break;
    case 25: MakeNavaidList("Создание списка радионавигационных средств"); break;
    case 33: MakeAtsUnitList("Создание перечня адресов органов ОВД"); break;
    case 35: MakeMeteoServices("Создание таблицы метеорологического наблюдения"); break;
    default: break;
    }
    return result;
}

// ---- GEN 2.4 ------------------------------------------------------------------------------------

void TGeneralAIP::MakeLocationIndicators(const std::string& status) {
    ShowStatus(status);
    // The fields are read by number below, so the order of this select list matters.
    OpenWork(mWork1, "SELECT txt_name,txt_name_alt,code_icao,code_id,geo_lat,geo_long FROM ad_hp  WHERE border=:reg "
                     "AND valid<>'N'",
             {{"reg", db::Variant(RegionId)}});
    std::vector<LocationEntry> entries;
    const int rows = mWork1.RecordCount();
    int row = 0;
    // The row counter advances in the loop header, so aerodromes skipped by continue still move
    // the progress.
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next(), ++row) {
        ShowProgress(row, rows, status);
        const db::TField& latitude = mWork1.Fields(4);
        const db::TField& longitude = mWork1.Fields(5);
        // An aerodrome without both coordinates cannot be placed in a FIR and is left out of the
        // table.
        if (latitude.IsNull() || longitude.IsNull()) continue;
        LocationEntry entry;
        entry.icao = dbcore::trimmed(mWork1.Fields(2).AsString());
        entry.codeId = dbcore::trimmed(mWork1.Fields(3).AsString());
        entry.name = dbcore::trimmed(mWork1.Fields(0).AsString());
        entry.nameAlt = dbcore::trimmed(mWork1.Fields(1).AsString());
        entry.position = T3dPoint{9, 0, DmsToRadians(latitude.Value()), DmsToRadians(longitude.Value()), 0};
        ToMapPlane(entry.position);
        entries.push_back(std::move(entry));
    }
    // The rows were copied into entries because BuildFirSite runs its own select on mWork1.
    mWork1.Close();
    mWork1.setSql("");

    BuildFirSite();
    ForEachFirObject([&](HOBJ object, int, int) {
        const std::string code = win::utf8Left(TBaseObject::GetSemText(object, kCodeSemantic), 15);
        for (auto& entry : entries) {
            // The first FIR that contains the point keeps the entry; later ones are not tested
            // against it.
            if (!entry.fir.empty()) continue;
            const DOUBLEPOINT point{entry.position.x, entry.position.y};
            if (insideResult(mapCheckInsidePoint(object, 0, &point))) entry.fir = dbcore::trimmed(code);
        }
    });

    std::string text = TemplateAsText();
    // The tagged row is cut out and its place returned. A result that is not positive means there
    // is no place for rows, and the text is stored without them.
    int position = RemoveRowTemplate("$ACCNR", text);
    if (position > 0) {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const LocationEntry& e = entries[k];
            const std::string firLatin = Transliterate(e.fir, 1);
            std::vector<std::string> cells;
            switch (Language) {
            // The number of cells follows the language: six for a dual page, three otherwise. The
            // template row must have as many columns.
            case kLanguageDual: cells = {e.name, e.codeId, e.fir, e.nameAlt, e.icao, firLatin}; break;
            case kLanguageRussian: cells = {e.name, e.codeId, e.fir}; break;
            default: cells = {e.nameAlt, e.icao, firLatin}; break;
            }
            for (auto& cell : cells) cell = nilOr(cell);
            // The returned position is where the next row goes, which keeps the rows in the order
            // of entries.
            position = InsertTableRow(text, position, cells);
            ShowProgress(static_cast<long long>(k), static_cast<long long>(entries.size()), "Создание документа");
        }
    }
    SetTemplateText(text);
    ClearStatus();
}

// ---- GEN 2.5 ------------------------------------------------------------------------------------

void TGeneralAIP::MakeNavaidList(const std::string& status) {
    ShowStatus(status);
    std::string text = TemplateAsText();
    int position = RemoveRowTemplate("$NAVSR", text);
    // These point types must stay in step with NavaidTypeText, which answers "nil:nil" for a type
    // it does not know.
    OpenWork(mWork1, "SELECT id FROM significant_point WHERE border=:brd  AND valid<>'N' AND point_type in "
                     "(1,2,4,16,17,32,34) and :DT between data_wef and data_til",
             {{"brd", db::Variant(RegionId)}, {"DT", PublicationDateValue()}});
    const int rows = mWork1.RecordCount();
    int done = 0;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        TNavPoint point;
        if (!Reader.ReadPoint(mWork1.Fields(0).AsInteger(), point)) continue;
        const bool aerodromeKind = point.pointType == ptTacan || point.pointType == ptMarker ||
                                   point.pointType == ptNdbMarker;
        // A point without an aerodrome gets "E". With one, a TACAN, a marker or an NDB with marker
        // gets "AE" and the other kinds "A", for example a VOR.
        const std::string purpose = point.adhp == 0 ? "E" : aerodromeKind ? "AE" : "A";
        const std::string type = NavaidTypeText(point.pointType);
        // "ВОР:VOR" is cut at the colon into "ВОР" and "VOR".
        const std::string typeRu = RtfText(type.substr(0, type.find(':')));
        const std::string typeEn = RtfText(type.substr(type.find(':') + 1));
        const std::string ident = dbcore::trimmed(RecordText(point.ident));
        const std::string identRu = RtfText(Transliterate(ident, 0));
        const std::string name = RtfText(RecordText(point.name));
        const std::string alternative = RtfText(RecordText(point.nameAlt));
        std::vector<std::string> cells;
        switch (Language) {
        // The rows have seven cells for a dual page, five for a Russian one and four for an
        // English one.
        case kLanguageDual: cells = {identRu, name, typeRu, purpose, RtfText(ident), alternative, typeEn}; break;
        case kLanguageRussian: cells = {identRu, name, typeRu, purpose, typeEn}; break;
        default: cells = {RtfText(ident), alternative, purpose, typeEn}; break;
        }
        if (position > 0) position = InsertTableRow(text, position, cells);
        ShowProgress(++done, rows, status);
    }
    mWork1.Close();
    mWork1.setSql("");
    SetTemplateText(text);
    ClearStatus();
}

// ---- GEN 3.3 ------------------------------------------------------------------------------------

void TGeneralAIP::MakeAtsUnitList(const std::string& status) {
    const db::Variant ats = QueryDomainId(mWork2, "CODE_TYPE_ORG", "ATS");
    const db::Variant acc = QueryDomainId(mWork2, "CODE_TYPE_UNIT", "ATCC");
    mWork2.setSql("");
    // Both codes are needed as filters, so the method leaves before it touches the status line or
    // the template.
    if (ats.isNull() || acc.isNull()) return;
    ShowStatus(status);
    std::string text = TemplateAsText();
    std::string rowTemplate;
    // The row is kept as text with its own tags, because its fields are filled by name and not as
    // a list of cells.
    int position = ExtractRowTemplate("$CTANAMER", text, rowTemplate);
    if (position > 0) {
        // The conditions on O also drop units without an organisation, although the join is an
        // outer one. Column 0 is the id of the organisation, so the address printed is that of the
        // organisation and not of the unit.
        OpenWork(mWork1, "SELECT O.id, U.txt_name FROM unit U  LEFT OUTER JOIN org_auth O on O.id=U.org_auth WHERE "
                         "U.border=:brd  AND U.valid<>'N' AND O.valid<>'N' AND O.code_type=:ats AND U.code_type=:acc",
                 {{"brd", db::Variant(RegionId)}, {"ats", ats}, {"acc", acc}});
        const int rows = mWork1.RecordCount();
        int inserted = 0;
        for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
            TQveAddress address;
            Reader.ReadAddress(mWork1.Fields(0).Value(), address);
            const std::string name = dbcore::trimmed(mWork1.Fields(1).AsString());
            std::string row = rowTemplate;
            ReplaceTag(row, "$CTANAMER", nilOr(name));
            ReplaceTag(row, "$CTAPOSTR", RtfText(address.postal));
            ReplaceTag(row, "$CTATEL", RtfText(address.phone));
            ReplaceTag(row, "$CTAFAX", RtfText(address.fax));
            ReplaceTag(row, "$CTAAFTNR", RtfText(address.afs));
            ReplaceTag(row, "$CTANAMEE", nilOr(Transliterate(name, 1)));
            ReplaceTag(row, "$CTAPOSTE", RtfText(Transliterate(address.postal, 1)));
            ReplaceTag(row, "$CTAAFTNE", RtfText(Transliterate(address.afs, 1)));
            // Progress counts the rows that were really inserted.
            if (insertRow(text, position, row)) ShowProgress(++inserted, rows, status);
        }
        mWork1.Close();
        mWork1.setSql("");
    }
    SetTemplateText(text);
    ClearStatus();
}

// ---- GEN 3.5 ------------------------------------------------------------------------------------

void TGeneralAIP::MakeMeteoServices(const std::string& status) {
    ShowStatus(status);
    std::string text = TemplateAsText();
    std::string rowTemplate;
    int position = ExtractRowTemplate("$MTNAMER", text, rowTemplate);
    const db::Variant met = QueryDomainId(mWork2, "CODE_TYPE_UNIT", "MET");
    mWork2.setSql("");
    // Without the code there is no meteorological unit to list.
    if (position > 0 && !met.isNull()) {
        OpenWork(mWork1, "SELECT A.txt_name, A.code_id, A.txt_name_alt, A.code_icao, U.id, U.txt_time FROM unit U "
                         "LEFT OUTER JOIN ad_hp A ON a.id = U.adhp WHERE U.adhp IS NOT NULL AND U.valid<>'N' AND "
                         "A.valid<>'N' and U.code_type=:U ORDER BY A.txt_name ",
                 {{"U", met}});
        const int units = mWork1.RecordCount();
        int done = 0;
        for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
            // This select runs once for each unit while mWork1 stays open on the unit list, so
            // nothing inside the loop may reuse mWork1.
            OpenWork(mWork2, "SELECT W.observation, W.observ_freq_min, K1.txt_code, K2.txt_name, K.txt_code FROM "
                             "meteo_work W LEFT OUTER JOIN \"CATALOG\" K on K.id=W.climat_info LEFT OUTER JOIN "
                             "\"CATALOG\" K1 on K1.id=W.code_report LEFT OUTER JOIN \"CATALOG\" K2 on "
                             "K2.id=W.observ_locate WHERE W.unit=:id AND W.valid<>'N'",
                     {{"id", db::Variant(mWork1.Fields(4).AsInteger())}});
            std::string period, type, place, climate;
            for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
                const std::string every = dbcore::trimmed(mWork2.Fields(1).AsString());
                // A frequency of "30" gives " каждые 30 мин "; without one the observation stands
                // alone.
                const std::string frequency = every.empty() ? std::string() : " каждые " + every + " мин ";
                // Period, type and place each get one paragraph per observation, even for an empty
                // value, so their lines stay level across the three cells.
                period += RtfText(dbcore::trimmed(mWork2.Fields(0).AsString()) + frequency) + " \\par ";
                type += RtfText(dbcore::trimmed(mWork2.Fields(2).AsString())) + " \\par ";
                place += RtfText(dbcore::trimmed(mWork2.Fields(3).AsString())) + " \\par ";
                // One observation with climate information is enough for the whole unit; without
                // any the cell reads "nil".
                if (dbcore::trimmed(mWork2.Fields(4).AsString()) == "Y") climate = "имеется";
            }
            mWork2.Close();
            std::string row = rowTemplate;
            const auto unitText = [this](int column) { return nilOr(dbcore::trimmed(mWork1.Fields(column).AsString())); };
            ReplaceTag(row, "$MTNAMER", unitText(0));
            ReplaceTag(row, "$MTNAMEE", unitText(2));
            ReplaceTag(row, "$MTFR", unitText(1));
            ReplaceTag(row, "$MTFE", unitText(3));
            // These three texts were escaped piece by piece and already hold \par, so they go in
            // as they are.
            ReplaceTag(row, "$MTPERIOD", period);
            ReplaceTag(row, "$MTTYPE", type);
            ReplaceTag(row, "$MTLOCATE", place);
            ReplaceTag(row, "$MTTIME", unitText(5));
            ReplaceTag(row, "$MTCLM", nilOr(climate));
            insertRow(text, position, row);
            ShowProgress(++done, units, status);
        }
        mWork2.setSql("");
        mWork1.Close();
        mWork1.setSql("");
    }
    SetTemplateText(text);
    ClearStatus();
}
