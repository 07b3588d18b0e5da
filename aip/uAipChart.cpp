// The chart frame generator: templates, the chart site with its tags, finishing and sorting.
#include "uAipChart.h"

#include "AipMapText.h"
#include "Codec.h"
#include "DataSet.h"
#include "DomainLoader.h"
#include "FieldText.h"
#include "Library.h"
#include "Seam.h"
#include "uTaskContext.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

// Each entry is a two-digit number, the tag straight after it and one blank. TagNumber looks for
// the tag plus a blank and reads the two characters before the hit, so "$RWY" finds 17 and not the
// entries of "$RWYID" or "$RWYDIR". The last entry needs its blank as well, and a number must keep
// both digits.
const std::string TAirportAIPChart::kChartTags =
    "01$BOX 02$PAGE 03$MVAR 04$TRANSHGT 05$TRANSFL 06$ADNAME 07$ADCODE 08$ЗАНЯТ 10$RWYDIR 11$RTELIST "
    "12$CALLSIGN 13$ADELEV 14$THRELEV 15$ARPPOS 16$RWYID 17$RWY 20$STD.NUMB 21$STD.SURF 22$STD.PCN "
    "23$STD.ACFT 24$STD.BRD0 25$STD.BRD1 26$STD.BRD2 27$STD.BRD3 30$TWY.DESIG 31$TWY.SURF 32$TWY.PCN "
    "33$TWY.WID 34$TWY.CLS 35$TWY.BRD0 36$TWY.BRD1 37$TWY.BRD2 38$TWY.BRD3 40$RWYDIR.TRUE 41$RWYDIR.THR "
    "42$RWYDIR.PCN 43$RWYDIR.LGT 50$BASELINE 51$SLOPE 52$PROFILE 55$MSA 60$TAB.ROW1 61$TAB.OCAA "
    "62$TAB.OCAB 63$TAB.OCAC 64$TAB.OCAD 65$TAB.SPEED 66$TAB.LINE 70$PF.LOM 71$PF.LMM 72$PF.IF 73$PF.FAF "
    "74$PF.RTE 75$PF.RWY ";

namespace {

using aip::PutObjectText;
using aip::AppendTextSemantic;

// Indexed by ChartType - 1, so the order must follow the letters of kChartTypeLetters, whose
// positions give ChartType.
constexpr const char* kChartTypeNames[11] = {
    "Маршрутная карта", "Карта района", "Убытие SID", "Прибытие STAR", "Инструментальная посадка",
    "Визуальная посадка", "Аэродром", "Препятствия класс А", "Аэрордромное движение", "Стоянки",
    "Поверхность посадки"};
constexpr const char* kForbiddenNameCharacters = ":\\|/?;!*<>";
constexpr const char* kColourMark = "\\cf6";
// These numbers repeat those in kChartTags and must change with them. The scale tags are not in
// that list; CopyTemplateObjects assigns them their number by their prefix.
constexpr int kTagBox = 1, kTagPage = 2, kTagMagVar = 3, kTagTransHeight = 4, kTagTransLevel = 5,
              kTagAdName = 6, kTagAdCode = 7, kTagScale = 8;
// Semantic 9 holds an object's tag and 11 the language and type letters of the template; 31002
// takes the colour of a text that carried the colour mark, and 50 the length of a scale ruler.
constexpr long kColourSemantic = 31002, kMarkedColour = 255, kTagSemantic = 9, kIdentSemantic = 11,
               kScaleBarSemantic = 50;
// Metres that correspond to FL100; lower values give no transition level.
constexpr int kTransitionLevelBase = 3050;

// Goes through QString so that Cyrillic letters are raised too, which an ASCII conversion would
// leave as they are.
std::string upperText(const std::string& utf8) { return QString::fromUtf8(utf8).toUpper().toStdString(); }

// The size covers the terminating zero: two letters need 3. The buffer starts zeroed and is read
// up to its first zero, so a semantic that writes nothing gives an empty string.
std::string semanticText(HOBJ object, long code, std::size_t size) {
    std::string buffer(size, '\0');
    mapSemanticCodeValue(object, code, buffer.data(), long(size), 1);
    return win::fromCp1251(buffer.c_str());
}


// Removes every colour mark, letters in any case, with the blank that ends the control word.
bool removeColourMarks(std::string& rtf) {
    bool found = false;
    const std::string mark = kColourMark;
    // The position stays where it is after a removal, because the following text has moved up to
    // it; marks that follow each other directly are therefore all found.
    for (std::size_t at = 0; at + mark.size() <= rtf.size();) {
        if (dbcore::upperAscii(rtf.substr(at, mark.size())) != dbcore::upperAscii(mark)) {
            ++at;
            continue;
        }
        // One blank after the mark belongs to the control word and goes with it: "\cf6 ABC"
        // becomes "ABC", while a second blank would stay as text.
        const std::size_t length = mark.size() + (at + mark.size() < rtf.size() && rtf[at + mark.size()] == ' ' ? 1 : 0);
        rtf.erase(at, length);
        found = true;
    }
    return found;
}

// The chart name as a file name: no character of the forbidden set nor of code 20 or less.
std::string siteFileStem(const std::string& chartName) {
    std::string stem;
    // Works on UTF-8 bytes. The cast to unsigned keeps the bytes of Cyrillic letters, which are
    // negative where char is signed and would fail the comparison. "AD 2/1" becomes "AD 21"; the
    // limit is decimal 20, so blanks stay.
    for (const char c : chartName)
        if (static_cast<unsigned char>(c) > 20 && !std::strchr(kForbiddenNameCharacters, c)) stem += c;
    return stem.empty() ? std::string("~noname") : stem;
}

// Positions count from 1 in the letter lists; 0 for a letter that is not in it.
int letterPosition(const char* letters, char c) {
    // The zero character is ruled out first, since strchr would find the list's terminator and
    // give a position one past the last letter.
    const char* found = c ? std::strchr(letters, c) : nullptr;
    return found ? int(found - letters) + 1 : 0;
}

// Owns a selection context without conditions, for walking through the objects of a site. It
// cannot be copied, as two owners would delete the same context twice. Creation can fail, so
// callers test get() before they seek.
class SelectAll {
public:
    SelectAll(HMAP map, HSITE site) : mSelect(mapCreateSiteSelectContext(map, site)) {}
    ~SelectAll() {
        if (mSelect) mapDeleteSelectContext(mSelect);
    }
    SelectAll(const SelectAll&) = delete;
    SelectAll& operator=(const SelectAll&) = delete;
    HSELECT get() const { return mSelect; }

private:
    HSELECT mSelect;
};

// A template is a sheet in plane units about the origin: its copy keeps those plane coordinates
// rather than its place on earth in the template's plane.
void KeepSheetPlane(HOBJ copy, HOBJ source) {
    // Subjects count from 0 and their points from 1. The copy must already have the source's
    // points and already belong to its new map, because the move there is what this corrects.
    for (long subject = 0; subject < mapPolyCount(source); ++subject)
        for (long n = 1; n <= mapPointCount(source, subject); ++n) {
            DOUBLEPOINT p{};
            mapGetPlanePoint(source, &p, n, subject);
            mapUpdatePointPlane(copy, p.X, p.Y, n, subject);
        }
}

} // namespace

// Mode 0 turns arc seconds into radians, mode 1 radians into whole arc seconds; any other mode
// gives 0. 648000 is 180 * 3600, the seconds in a half circle, so 3600 seconds become pi / 180.
// Mode 1 rounds, so fractions of a second do not survive a round trip.
double ConvertArcSeconds(int mode, double value) {
    switch (mode) {
    case 0: return value * std::numbers::pi / 648000.0;
    case 1: return std::round(value * 648000.0 / std::numbers::pi);
    default: return 0;
    }
}

// The dataset is only referred to, not owned, and may be null: the aerodrome texts then read
// "nil". The language set here holds until a template is checked.
TAirportAIPChart::TAirportAIPChart(db::TDataSet* aerodromes)
    : Drawer(std::make_unique<TAirportStructObject>()), Aerodromes(aerodromes) {
    Language = kLanguageEnglish;
}

// Closes the template map if one is open. The document map and the target site are not closed
// here.
TAirportAIPChart::~TAirportAIPChart() {
    ApproachKinds.clear();
    CloseTemplate();
    Drawer.reset();
}

// The approach kinds are read once, on the first call that has a connection. A later change of
// connection keeps the loaded list; an empty list is tried again.
void TAirportAIPChart::SetChartDatabase(db::TPSQLDatabase* connection) {
    SetDatabase(connection);
    if (ApproachKinds.empty() && mWork1.Database()) LoadDomain(mWork1, "CODE_TYPE_IAP", ApproachKinds, true);
}

// Opens every template found, one at a time, and lists those whose identification names both a
// language and a chart type. A file the map library cannot open is skipped.
void TAirportAIPChart::ListCharts(TSelectPageAIP& pages, const TChartGauge& gauge) {
    ListTemplates("sitx");
    // CheckChartTemplate overwrites both fields for each file, so the current choice is saved here
    // and put back after the loop.
    const std::uint8_t language = Language, chartType = ChartType;
    pages.clear();
    const std::size_t count = TemplateFiles.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Reports the share done before this file: four templates give 0, 25, 50 and 75, so the
        // gauge does not reach 100 here.
        if (gauge) gauge(int(roundHalfEven(double(i) / double(count) * 100.0)));
        HMAP map = mapOpenMap(win::utf8ToCp1251(TemplateFiles[i]).c_str(), long(kOpenReadOnly));
        if (!map) continue;
        if (CheckChartTemplate(map))
            pages.push_back(TAipPageItem{.caption = std::string(kChartTypeNames[ChartType - 1]) + " " +
                                                    aip::LanguageSuffix(Language),
                                         .fileName = TemplateFiles[i],
                                         .language = Language,
                                         .chartType = ChartType});
        mapCloseMap(map);
    }
    Language = language;
    ChartType = chartType;
}

// The previous template is closed first, so after a failure none is open. On success the map stays
// open for CreateChartSite and FinishChart, and Language and ChartType are those of the template.
bool TAirportAIPChart::LoadChartTemplate(const std::string& fileName) {
    CloseTemplate();
    const std::string path = TemplateDirectory + fileName;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    TemplateMap = mapOpenMap(win::utf8ToCp1251(path).c_str(), long(kOpenReadOnly));
    if (!TemplateMap) return false;
    if (CheckChartTemplate(TemplateMap)) return true;
    CloseTemplate();
    return false;
}

void TAirportAIPChart::CloseTemplate() {
    if (TemplateMap) mapCloseMap(TemplateMap);
    // Clearing the handle makes a repeated call harmless and lets other methods test whether a
    // template is open.
    TemplateMap = nullptr;
}

// Changes Language and ChartType as well as answering: both are reset, then read from the first
// object whose tag matches "$ARP*". The first letter of its identification is the language, the
// second the chart type; a letter missing from its list leaves that field unset and the template
// is refused.
bool TAirportAIPChart::CheckChartTemplate(HMAP map) {
    Language = kLanguageNone;
    ChartType = 0;
    HOBJ object = mapCreateObject(map, 1, kMetricPlain, 0);
    HSELECT select = mapCreateMapSelectContext(map);
    if (object && select && mapSelectSemanticAppend(select, kCondEqual, kTagSemantic, "$ARP*") &&
        mapSeekSelectObject(map, object, select, kSeekFirst)) {
        const std::string ident = semanticText(object, kIdentSemantic, 3);
        // Language counts from 0 and ChartType from 1, hence the subtraction here and none for the
        // type.
        if (const int language = letterPosition(kChartLanguageLetters, ident.size() > 0 ? ident[0] : '\0'))
            Language = std::uint8_t(language - 1);
        if (const int type = letterPosition(kChartTypeLetters, ident.size() > 1 ? ident[1] : '\0'))
            ChartType = std::uint8_t(type);
    }
    if (select) mapDeleteSelectContext(select);
    if (object) mapFreeObject(object);
    return Language != kLanguageNone && ChartType != 0;
}

// Also hands back the trimmed tag when the number is 0, because the standard texts and the scale
// tags are recognised by it.
int TAirportAIPChart::TagNumber(HOBJ object, std::string& tag) {
    tag = dbcore::trimmed(semanticText(object, kTagSemantic, 32));
    const auto at = tag.empty() ? std::string::npos : kChartTags.find(tag + " ");
    if (at == std::string::npos || at < 2) return 0;
    const std::string digits = kChartTags.substr(at - 2, 2);
    // The digit check rejects a tag that matches only the tail of an entry: "BOX" is found inside
    // "01$BOX ", but the two characters before it are "1$", so the answer is 0.
    return std::isdigit(static_cast<unsigned char>(digits[0])) && std::isdigit(static_cast<unsigned char>(digits[1]))
               ? std::stoi(digits)
               : 0;
}

// Mode 0 gives the sanitized value, mode 1 the same in capitals. A missing field or another mode
// leaves "nil".
void TAirportAIPChart::FieldText(db::TDataSet& dataset, const std::string& fieldName, int mode, std::string& text) {
    text = "nil";
    const db::TField* field = dataset.FindField(fieldName);
    if (!field || (mode != 0 && mode != 1)) return;
    text = SanitizeValue(field->Value());
    if (mode == 1) text = upperText(text);
}

std::string TAirportAIPChart::AerodromeText(const std::string& fieldName) const {
    std::string text = "nil";
    if (Aerodromes) FieldText(*Aerodromes, fieldName, 1, text);
    return text;
}

// An empty result file name marks the chart as failed.
void TAirportAIPChart::Fail() {
    ResultSiteFile.clear();
}

// Sets the result path and answers false only when the user declines to replace an existing file.
// Nothing is deleted or created here.
bool TAirportAIPChart::ChooseSiteFile(const std::string& chartName, QWidget* owner) {
    ResultSiteFile = ResultDirectory + siteFileStem(chartName) + ".sit";
    std::error_code error;
    if (ReplaceWithoutAsking || !fs::exists(ResultSiteFile, error)) return true;
    if (ui::messageBox(owner, "Заменить файл " + ResultSiteFile + " ?", ProductTitle.Ru, ui::Icon::Question,
                       ui::Buttons::YesNo) == ui::Answer::Yes)
        return true;
    Fail();
    return false;
}

// Fills the record by byte offsets, so the offsets must match the layouts of both structures, and
// CREATESITE must hold at least 80 bytes. Bytes not copied stay zero.
CREATESITE ChartSiteRecord(const SITEINFO& info, const std::string& chartName) {
    const auto* from = reinterpret_cast<const unsigned char*>(&info);
    std::array<unsigned char, sizeof(CREATESITE)> bytes{};
    // Cut after the conversion to code page 1251, where a character is one byte, so no letter is
    // split. Exactly 32 bytes fit between offsets 4 and 36; a name of full length has no
    // terminating zero.
    const std::string name = win::utf8ToCp1251(dbcore::trimmed(chartName)).substr(0, 32);
    std::memcpy(bytes.data() + 4, name.data(), name.size());
    std::memcpy(bytes.data() + 36, from + 72, 4);
    std::memcpy(bytes.data() + 40, from + 52, 4);
    std::memcpy(bytes.data() + 44, from + 36, 4);
    std::memcpy(bytes.data() + 48, from + 96, 32);
    CREATESITE create;
    std::memcpy(&create, bytes.data(), sizeof create);
    return create;
}

// The document map is passed as its own site, so the new site takes its settings from the
// document. Null when they cannot be read or the site is not created.
HSITE TAirportAIPChart::AppendChartSite(const std::string& chartName) {
    SITEINFO info{};
    std::array<char, 1024> second{};
    if (!mapGetSiteInfoEx(DocumentMap, DocumentMap, &info, second.data(), 1)) return nullptr;
    const CREATESITE create = ChartSiteRecord(info, chartName);
    return mapCreateAndAppendSite(DocumentMap, win::utf8ToCp1251(ResultSiteFile).c_str(),
                                  win::utf8ToCp1251(ClassifierName).c_str(), &create);
}

// With a target site the objects go into it and its handle is returned. Otherwise a new site file
// is made, filled while it is part of the document, and returned as a map of its own, which
// FinishChart must save and close. Null means failure or the user's refusal, with the result file
// name empty; frameKey stays 0 when the template has no "$BOX".
HSITE TAirportAIPChart::CreateChartSite(const std::string& chartName, long& frameKey, QWidget* owner) {
    frameKey = 0;
    if (!DocumentMap || !TemplateMap) {
        Fail();
        return nullptr;
    }
    HSITE site = TargetSite;
    if (!site) {
        if (!ChooseSiteFile(chartName, owner)) return nullptr;
        site = AppendChartSite(chartName);
        if (!site) {
            Fail();
            return nullptr;
        }
    }
    CopyTemplateObjects(site, frameKey);
    if (TargetSite) {
        std::array<char, 1024> file{};
        mapGetSiteFileName(DocumentMap, TargetSite, file.data(), long(file.size()));
        ResultSiteFile = dbcore::trimmed(win::fromCp1251(file.data()));
        return TargetSite;
    }
    // The site leaves the document before its file is opened as a separate map. If either step
    // fails, the new file is removed so that no half-made chart remains.
    const bool closed = mapCloseSiteForMap(DocumentMap, site) != 0;
    HMAP own = closed ? mapOpenMap(win::utf8ToCp1251(ResultSiteFile).c_str(), 0) : nullptr;
    if (!own) {
        std::error_code error;
        fs::remove(ResultSiteFile, error);
        Fail();
    }
    return own;
}

void TAirportAIPChart::CopyTemplateObjects(HSITE site, long& frameKey) {
    HOBJ source = mapCreateObject(TemplateMap, 1, kMetricPlain, 0);
    const SelectAll all(TemplateMap, TemplateMap);
    for (long flag = kSeekFirst; source && all.get() && mapSeekSiteSelectObject(TemplateMap, TemplateMap, source, all.get(), flag) > 0;
         flag = kSeekNext) {
        HOBJ copy = mapCreateObject(TemplateMap, 1, kMetricPlain, 0);
        // The order matters: duplicate the object, move it to the document's site, then restore
        // the sheet coordinates that the move may have changed. An object that fails a step is
        // left out and the loop goes on.
        if (copy && mapCopyObjectAsNew(copy, source) && mapChangeObjectMap(copy, DocumentMap, site)) {
            KeepSheetPlane(copy, source);
            std::string tag;
            int number = TagNumber(copy, tag);
            // A scale tag has exactly two characters after the seven of "$SCALE."; the length test
            // is what lets FillScaleTag read positions 7 and 8.
            if (tag.size() == 9 && tag.rfind("$SCALE.", 0) == 0) number = kTagScale;
            FillTag(copy, number, tag, frameKey);
            mapCommitObject(copy);
        }
        if (copy) mapFreeObject(copy);
    }
    if (source) mapFreeObject(source);
}

// Fills the tags common to all chart types; number 0 means a tag outside the list, which may still
// be a standard text. Changes stay in the copy until the caller commits it.
void TAirportAIPChart::FillTag(HOBJ copy, int number, const std::string& tag, long& frameKey) {
    switch (number) {
    case 0: FillStandardText(copy, tag); break;
    case kTagBox:
        // Committed before the key is read, as the key is to identify the stored object;
        // FinishChart later finds the frame by it to draw the graticule.
        mapCommitObject(copy);
        frameKey = mapObjectKey(copy);
        break;
    case kTagPage:
        if (Language == kLanguageRussian) PutObjectText(copy, "АД 2.1 " + AerodromeText("code_id"));
        else if (Language != kLanguageNone) PutObjectText(copy, "AD 2.1 " + AerodromeText("code_icao"));
        break;
    case kTagMagVar: {
        std::string text = "nil";
        if (Aerodromes) {
            // The swapped display handler lasts to the end of this block, so the field's display
            // text has to be read inside it.
            const aip::DisplayHandlerSwap magVar(Aerodromes, "val_mag_var",
                                                 db::TFieldGetTextEvent(static_cast<TCustomAIP*>(this), &TCustomAIP::MagVarGetText));
            if (const db::TField* field = Aerodromes->FindField("val_mag_var")) text = MapTextValue(field->DisplayText());
        }
        AppendTextSemantic(copy, kTagSemantic, text);
        PutObjectText(copy, text);
        break;
    }
    case kTagTransHeight: FillTransition(copy, false); break;
    case kTagTransLevel: FillTransition(copy, true); break;
    case kTagAdName:
        if (Language == kLanguageRussian) PutObjectText(copy, AerodromeText("txt_name"));
        else if (Language == kLanguageEnglish) PutObjectText(copy, AerodromeText("txt_name_alt"));
        else if (Language == kLanguageDual) PutObjectText(copy, AerodromeText("txt_name") + " / " + AerodromeText("txt_name_alt"));
        break;
    case kTagAdCode:
        if (Language == kLanguageRussian) PutObjectText(copy, AerodromeText("code_id"));
        else if (Language != kLanguageNone) PutObjectText(copy, AerodromeText("code_icao"));
        break;
    case kTagScale: FillScaleTag(copy, tag); break;
    default: break;   // the chart kinds' tags
    }
}

void TAirportAIPChart::FillStandardText(HOBJ copy, const std::string& tag) {
    // The position plus 1 is the number passed to StandardTagValue: "$REGION" is 1 and "$AIRAC" 4.
    // Reordering the list would exchange the texts.
    static const std::array<std::string, 4> standard = {"$REGION", "$DATE", "$AUTHOR", "$AIRAC"};
    if (mapObjectLocal(copy) != kLocalText) return;
    const auto found = std::find(standard.begin(), standard.end(), tag);
    if (found == standard.end()) return;
    std::string value = StandardTagValue(int(found - standard.begin()) + 1);
    // The mark has to be taken out while the value is still RTF; it survives as a colour semantic
    // on the object. An empty text leaves the object's own text in place.
    if (removeColourMarks(value)) mapAppendSemanticLong(copy, kColourSemantic, kMarkedColour);
    const std::string text = dbcore::trimmed(aip::PlainText(value));
    if (!text.empty()) PutObjectText(copy, text);
}

// The transition altitude in metres from its own unit, the aerodrome's vertical unit when it has
// none.
void TAirportAIPChart::FillTransition(HOBJ copy, bool level) {
    // Zero stands for every missing piece, be it the dataset, the altitude or a unit, and is
    // written as "by ATC".
    long long metres = 0;
    if (Aerodromes) {
        const db::TField* value = Aerodromes->FindField("val_transition_alt");
        const db::TField* own = Aerodromes->FindField("uom_transition_alt");
        const db::TField* common = Aerodromes->FindField("uom_dist_ver");
        const db::TField* unit = own && !own->IsNull() ? own : common;
        if (value && unit)
            metres = roundHalfEven(ToMetres(value->Value(), DomainCode(unit->Value(), Reader.List(rlUomDistVer)), false));
    }
    // The level rises by 10 for each full 300 m above 3050 m. The integer division comes first and
    // rounds down: 3350 m gives 300 / 300 * 10 + 100 = FL110, while 3340 m still gives FL100.
    if (metres == 0 || (level && metres < kTransitionLevelBase)) PutObjectText(copy, "by ATC");
    else if (!level) PutObjectText(copy, std::to_string(metres));
    else PutObjectText(copy, "FL" + zeroPadded((metres - kTransitionLevelBase) / 300 * 10 + 100, 3));
}

// The character after the dot picks the part of the scale bar, the last one kilometres (K) or
// nautical miles (N). The tag must have nine characters.
void TAirportAIPChart::FillScaleTag(HOBJ copy, const std::string& tag) {
    const char x = tag[7], y = tag[8];
    const double s = double(mapGetMapScale(DocumentMap));
    const long templateScale = mapGetMapScale(TemplateMap);
    // w is the kilometres in one centimetre of paper: 5 at 1:500 000, so "-K" reads "5км(km)" and
    // "3K" reads "15". Below 1 the labels turn to metres: 1:25 000 gives 250 and 750. r is the
    // document's scale against the template's.
    const double w = s / 100000.0, r = templateScale > 0 ? s / double(templateScale) : 1.0;
    if (x == '-' || (x >= '1' && x <= '4')) {
        const long long m = x == '-' ? 0 : x - '0';
        long long d = w >= 1 ? roundHalfEven(w) : roundHalfEven(w * 1000);
        if (y == 'N') d = x == '-' ? roundHalfEven(2 * r) : roundHalfEven(5 * r);
        if (m != 0) PutObjectText(copy, std::to_string(d * m));
        else if (y == 'K') PutObjectText(copy, std::to_string(d) + (w >= 1 ? "км(km)" : "м(m)"));
        else if (y == 'N') PutObjectText(copy, std::to_string(d) + (w >= 1 ? "м.м(NM)" : ".NM"));
    } else if (x == 'M' || x == 'Q') {
        // The ruler's length in metres on the ground: at 1:500 000 "QK" gets 5000, one centimetre
        // of paper, and "MK" a fifth of it, 1000.
        if (y == 'K') mapAppendSemanticLong(copy, kScaleBarSemantic, roundHalfEven(x == 'M' ? w * 1000 / 5 : w * 1000));
        else if (y == 'N') mapAppendSemanticLong(copy, kScaleBarSemantic, roundHalfEven(1852 * r));
    } else if (x == 'T') {
        const std::string scale = std::to_string(roundHalfEven(s));
        if (Language == kLanguageDual) PutObjectText(copy, "SCALE/МАСШТАБ 1:" + scale);
        else if (Language == kLanguageRussian) PutObjectText(copy, "МАСШТАБ 1:" + scale);
        else if (Language == kLanguageEnglish) PutObjectText(copy, "SCALE 1:" + scale);
    }
}

// Fits the sheet to the document's scale, moves its origin to the anchor and turns it there by the
// rotation in degrees. The template must still be open, otherwise no scaling is done.
void TAirportAIPChart::TransformSiteObjects(HMAP map, HSITE site, double rotation) {
    const double angle = rotation * std::numbers::pi / 180.0;
    const long templateScale = TemplateMap ? mapGetMapScale(TemplateMap) : 0;
    const double r = templateScale > 0 ? double(mapGetMapScale(DocumentMap)) / double(templateScale) : 1.0;
    const DOUBLEPOINT anchor{Anchor.x, Anchor.y};
    HOBJ object = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    const SelectAll all(map, site);
    for (long flag = kSeekFirst; object && all.get() && mapSeekSiteSelectObject(map, site, object, all.get(), flag) > 0;
         flag = kSeekNext) {
        // Scaling multiplies coordinates counted from the sheet's origin, so it must come before
        // the move; afterwards it would multiply the anchor too. A 1:25 000 template in a 1:50 000
        // document has r = 2, and the point (100, 50) becomes (200, 100).
        if (r != 1.0)
            for (long subject = 0; subject < mapPolyCount(object); ++subject)
                for (long n = 1; n <= mapPointCount(object, subject); ++n) {
                    DOUBLEPOINT p{};
                    mapGetPlanePoint(object, &p, n, subject);
                    mapUpdatePointPlane(object, p.X * r, p.Y * r, n, subject);
                }
        mapRelocateObjectPlane(object, &anchor);
        mapRotateObject(object, &anchor, &angle);
        mapCommitObject(object);
    }
    if (object) mapFreeObject(object);
}

// Sorting is optional: without the library or its function the map stays unsorted and nothing is
// reported. The folder is joined to the file name directly, so it must end with a separator.
void TAirportAIPChart::SortMap(HMAP map) {
    std::string folder = CurrentTask ? CurrentTask->HostFolder() : std::string();
    if (folder.empty()) {
        std::array<char, 1024> shell{};
        mapGetPathShell(shell.data(), long(shell.size()));
        folder = win::fromCp1251(shell.data());
    }
    using MapSortProcessFn = long (*)(HMAP, long, long);
    HMODULE library = win::LoadLibrary(folder + "gevsort.dll");
    if (!library) return;
    if (auto sort = reinterpret_cast<MapSortProcessFn>(win::GetProcAddress(library, "MapSortProcess"))) sort(map, 0, 1);
    win::FreeLibrary(library);
}

// Takes the handle and frame key from CreateChartSite. The objects are placed first, so that the
// graticule is drawn in the frame's final position, and sorting comes before saving. A target site
// is left open and unsaved here; a separate chart map is closed, and its handle must not be used
// again.
void TAirportAIPChart::FinishChart(HSITE site, long frameKey, double rotation) {
    if (!site) return;
    // A target site lies inside the document map, whereas a chart of its own is both the map and
    // the site.
    HMAP map = TargetSite ? DocumentMap : site;
    TransformSiteObjects(map, site, rotation);
    if (frameKey != 0 && Graticule) DrawGraticule(map, site, frameKey);
    SortMap(TargetSite ? DocumentMap : site);
    if (TargetSite) return;
    // The result is kept because the map has to be closed before a file that failed to save can be
    // removed.
    const bool saved = mapSaveSite(site, site, 1) != 0;
    mapCloseMap(site);
    if (!saved) {
        std::error_code error;
        fs::remove(ResultSiteFile, error);
        Fail();
    }
}
