// The aerodrome chart kinds: area and route frames with the MSA, the aerodrome, ground movement
// and parking charts with their runway, stand and taxiway tables, and the obstacle chart type A
// over the runway profile sheet; the call-sign and MSA texts the procedure charts share.
#include "uAipChart.h"

#include "AipMapText.h"
#include "Codec.h"
#include "DataSet.h"
#include "DbHelpers.h"
#include "FieldText.h"
#include "Number.h"
#include "uAipProfile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long kTagSemantic = 9;
// These count from 1 through kChartTypeLetters, so 7 is 'A', 8 is 'O', 9 is 'X' and 10 is 'G'.
constexpr int kAerodromeChart = 7, kMovementChart = 9, kParkingChart = 10, kObstacleChart = 8;
constexpr int kTagCallSign = 12, kTagAdElevation = 13, kTagArpPosition = 15, kTagRunwayId = 16;
// These numbers are what TagNumber returns for an object and also the index into TTagKeys. A
// border constant is only the first of four consecutive numbers: the stand table's borders take 24
// to 27 and the taxiway table's 35 to 38, so no other tag may be put in those ranges.
constexpr int kTagStandNumber = 20, kTagStandSurface = 21, kTagStandStrength = 22, kTagStandAircraft = 23,
              kTagStandBorders = 24;
constexpr int kTagTaxiwayName = 30, kTagTaxiwaySurface = 31, kTagTaxiwayStrength = 32, kTagTaxiwayWidth = 33,
              kTagTaxiwayClosed = 34, kTagTaxiwayBorders = 35;
constexpr int kTagRunwayTrue = 40, kTagRunwayThreshold = 41, kTagRunwayStrength = 42, kTagRunwayLights = 43;
// A table row per stand or taxiway, and the runway table's rows, in template plane units.
constexpr double kTableRowHeight = 85, kRunwayRowHeight = 120;
constexpr std::size_t kMaxRunwayRows = 6;
constexpr std::uint8_t kSurfaceClosed = 3;
const char* const kLineEnd = "\r\n";

// The service types a chart of each type names, each written ":" + code + " ".
const char* callSignTypes(int chartType) {
    // The colon and the blank around each code make the search in CallSignText match whole codes:
    // ":APP " is not found inside ":APP-DEP ". A chart type without a case gets an empty list and
    // so names no service.
    switch (chartType) {
    case 1: return ":ATC ";
    case 3: return ":APP :APP-DEP :TWR :ATIS-DEP ";
    case 4: return ":APP-ARR :TWR :ATIS-ARR :GCA ";
    case 5: return ":TWR ";
    case kAerodromeChart:
    case kMovementChart:
    case kParkingChart: return ":TWR :SMC :SMR ";
    default: return "";
    }
}

// True for the numbers whose object key is kept for the table code: 16, 20 to 27, 30 to 38 and 40
// to 43. All lie below 100, so FillAerodromeTag can index TTagKeys with them without a further
// check.
bool isTableTag(int number) {
    return number == kTagRunwayId || (number >= kTagStandNumber && number <= kTagStandBorders + 3) ||
           (number >= kTagTaxiwayName && number <= kTagTaxiwayBorders + 3) ||
           (number >= kTagRunwayTrue && number <= kTagRunwayLights);
}

void putValueText(HOBJ object, const std::string& utf8) {
    aip::PutObjectText(object, MapTextValue(utf8));
}


// The reference point's coordinates, latitude and longitude on lines of their own.
std::string referencePointText(const db::TDataSet& aerodromes, int language) {
    const db::TField* latitude = aerodromes.FindField("geo_lat");
    const db::TField* longitude = aerodromes.FindField("geo_long");
    if (!latitude || !longitude || latitude->IsNull() || longitude->IsNull()) return "nil";
    const std::string pair = CoordPairText(language == kLanguageRussian ? 1 : 0, latitude->AsFloat(), longitude->AsFloat());
    std::string text;
    // Every blank becomes a line end, not only the one between latitude and longitude, so this
    // relies on the coordinates having no blanks inside them.
    for (const char c : pair) text += c == ' ' ? std::string(kLineEnd) : std::string(1, c);
    return text;
}

// Loads the object with the key and hands it to `use`; nothing for key 0 or a key not on the site.
void withObject(HMAP map, HSITE site, long key, const std::function<void(HOBJ)>& use) {
    // Key 0 stands for a tag the template does not have, which lets the table code run on
    // templates that lack some columns. The object handed to `use` is a working copy that is freed
    // on return, so `use` has to commit its own changes and must not keep the handle.
    if (key == 0) return;
    HOBJ object = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (object && mapSeekSiteObject(map, site, object, key) == 1) use(object);
    if (object) mapFreeObject(object);
}

// A table column keeps its empty cells at the top and between, so that every line stays beside its
// stand or taxiway; only the line ends after the last cell go, and a column without any text is "nil".
void setColumnText(HMAP map, HSITE site, long key, std::string column) {
    while (!column.empty() && static_cast<unsigned char>(column.back()) <= ' ') column.pop_back();
    // A column of two empty cells has lost both its line ends by now and becomes "nil". A column
    // "\r\nA1\r\n" has become "\r\nA1", and its leading line end holds A1 in the second row.
    if (dbcore::trimmed(column).empty()) column = "nil";
    withObject(map, site, key, [&](HOBJ object) {
        mapPutText(object, win::utf8ToCp1251(column).c_str(), 0);
        mapCommitObject(object);
    });
}

// The designator goes into the chart name from which the site file is named, where a slash would
// act as a folder separator: "09/27" becomes "09-27".
std::string withoutSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '-');
    std::replace(text.begin(), text.end(), '\\', '-');
    return text;
}

} // namespace

// ---- Shared by the chart kinds ------------------------------------------------------------------

bool TAirportAIPChart::ChartKindCanRun(std::initializer_list<int> ownTypes) {
    // Cleared before any check, so that a refused run does not leave the file of an earlier chart
    // looking like its result.
    ResultSiteFile.clear();
    std::error_code error;
    // The order matters: the null check guards the dataset calls after it. The error_code form
    // makes an unreadable folder count as missing instead of throwing.
    return Aerodromes && Aerodromes->Active() && !Aerodromes->IsEmpty() && !ResultDirectory.empty() &&
           std::filesystem::is_directory(ResultDirectory, error) &&
           std::find(ownTypes.begin(), ownTypes.end(), int(ChartType)) != ownTypes.end() && DocumentMap && TemplateMap;
}

int TAirportAIPChart::AerodromeId() const {
    // A missing table, a missing field and an empty value all give 0.
    const db::TField* field = Aerodromes ? Aerodromes->FindField("id") : nullptr;
    return field ? int(dbcore::valueInteger(field->Value()).value_or(0)) : 0;
}

std::string TAirportAIPChart::AerodromeElevationText() const {
    const db::TField* elevation = Aerodromes ? Aerodromes->FindField("val_elev") : nullptr;
    const db::TField* unit = Aerodromes ? Aerodromes->FindField("uom_dist_ver") : nullptr;
    const double metres =
        elevation && unit ? ToMetres(elevation->Value(), DomainCode(unit->Value(), Reader.List(rlUomDistVer)), false) : 0;
    return win::formatFixed(metres, 1);
}

// `fill` is also called for objects whose tag is not in the tag table, with number 0, and has to
// ignore them itself. One object is reused for the whole search and committed after each call, so
// `fill` changes it in place and must not free it or keep it. To come back to an object later,
// keep its key, as FillAerodromeTag does.
void TAirportAIPChart::ForEachTaggedObject(HMAP map, HSITE site,
                                           const std::function<void(HOBJ, int, const std::string&)>& fill) {
    HSELECT select = mapCreateSiteSelectContext(map, site);
    HOBJ object = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (select && object && mapSelectSemanticAppend(select, kCondPresent, kTagSemantic, ""))
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, object, select, flag) > 0; flag = kSeekNext) {
            std::string tag;
            const int number = TagNumber(object, tag);
            fill(object, number, tag);
            mapCommitObject(object);
        }
    if (object) mapFreeObject(object);
    if (select) mapDeleteSelectContext(select);
}

void TAirportAIPChart::ChangeTaggedObject(HMAP map, HSITE site, const std::string& tag,
                                          const std::function<void(HOBJ)>& change) {
    HSELECT select = mapCreateSiteSelectContext(map, site);
    HOBJ object = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    // The tag is converted because the map holds its texts in code page 1251 while this code works
    // in UTF-8. The comparison is for equality, so "$RWY" does not pick up a longer tag that
    // begins the same way.
    if (select && object && mapSelectSemanticAppend(select, kCondEqual, kTagSemantic, win::utf8ToCp1251(tag).c_str()) &&
        mapSeekSiteSelectObject(map, site, object, select, kSeekFirst) > 0) {
        change(object);
        mapCommitObject(object);
    }
    if (object) mapFreeObject(object);
    if (select) mapDeleteSelectContext(select);
}

// ---- Call signs and MSA -------------------------------------------------------------------------

void TAirportAIPChart::CallSignText(const TQveServiceList& list, int maxCount, std::string& text) {
    text.clear();
    const std::string types = callSignTypes(ChartType);
    int count = 0;
    for (const TServiceRec& service : list) {
        if (count >= maxCount) break;
        // An empty code searches for ": ", which none of the lists contains, so a service without
        // a type is skipped. Skipped services do not count towards maxCount.
        const std::string code = dbcore::trimmed(RecordText(service.typeCode));
        if (types.find(":" + code + " ") == std::string::npos) continue;
        // Only the first call sign of a service is shown. The frequency is divided by a million
        // and given three decimals: 118100000 is written as "118.100 MHz". Each line, the last one
        // too, ends with a line end.
        text += dbcore::trimmed(RecordText(service.callSigns[0].text)) + " " +
                win::formatFixed(double(service.frequency) / 1000000.0, 3) + " MHz" + kLineEnd;
        ++count;
    }
}

void TAirportAIPChart::MsaText(int aerodromeId, std::string& text) {
    text.clear();
    TSectorMSA msa;
    if (!Reader.ReadMsa(aerodromeId, msa)) return;
    // Stays 0, leaving the bearings as they were read, when the sectors have true bearings or the
    // aerodrome row has no readable variation. Otherwise it is rounded to whole degrees, halves
    // going to the even number, so 6.5 counts as 6.
    long long variation = 0;
    if (!msa.trueBearings && Aerodromes)
        if (const db::TField* field = Aerodromes->FindField("val_mag_var"))
            variation = roundHalfEven(win::parseDouble(dbcore::trimmed(field->Value().toString())).value_or(0));
    for (const TMsaSector& sector : msa.sectors) {
        const std::string altitude = std::to_string(sector.altitude);
        text += std::to_string(sector.bearing - variation) + ":" + (sector.isHeight ? "(" + altitude + ")" : altitude) + ";";
    }
    // Drops the semicolon after the last sector. Without sectors the text is empty, which
    // MakeAreaChart takes as the sign to leave the "$MSA" object alone.
    if (text.size() > 1) text.pop_back();
}

// ---- Area and route charts ----------------------------------------------------------------------

bool TAirportAIPChart::MakeAreaChart() {
    if (!ChartKindCanRun({1, 2})) return false;
    long frameKey = 0;
    HSITE site = CreateChartSite("brd" + AerodromeText("code_icao") + "_AREA", frameKey);
    // The kind could run, so the result is true even though no site was made; the empty
    // ResultSiteFile tells the caller so.
    if (!site) return true;
    std::string msa;
    MsaText(AerodromeId(), msa);
    if (!msa.empty())
        ChangeTaggedObject(ChartMap(site), site, "$MSA",
                           [&](HOBJ object) { aip::AppendTextSemantic(object, kTagSemantic, msa); });
    FinishChart(site, frameKey, Anchor.h);
    return true;
}

// ---- Aerodrome, ground movement and parking charts ----------------------------------------------

bool TAirportAIPChart::MakeAerodromeChart() {
    // The site is made first, then one pass over the tagged objects fills the single texts and
    // collects the keys of the table objects. The infrastructure is drawn next and the tables are
    // filled through those keys. FinishChart has to come last: it rescales and moves the objects,
    // while the table code works in the template's own plane units.
    if (!ChartKindCanRun({kAerodromeChart, kMovementChart, kParkingChart})) return false;
    const char* suffix = ChartType == kAerodromeChart ? "_ADHP" : ChartType == kMovementChart ? "_MOVM" : "_STAND";
    long frameKey = 0;
    HSITE site = CreateChartSite("brd" + AerodromeText("code_icao") + suffix, frameKey);
    if (!site) return true;
    HMAP map = ChartMap(site);
    const int id = AerodromeId();
    TQveServiceList english, russian;
    Reader.ReadServices(id, {}, english, russian);
    TTagKeys keys{};
    // Both language lists were read above, and the template's language picks the one used. The
    // tables cannot be filled in this pass, because their rows come from the infrastructure, which
    // is read later.
    ForEachTaggedObject(map, site, [&](HOBJ object, int number, const std::string&) {
        FillAerodromeTag(object, number, Language == kLanguageRussian ? russian : english, keys);
    });
    Reader.ReadAerodrome(id, Aerodrome);
    Drawer->AttachMap(map, site, nullptr);
    TAirportInfraStruct infra;
    // When the infrastructure cannot be read, nothing is drawn and the tables keep the template's
    // texts, but the chart is still finished and saved.
    if (Reader.ReadInfrastructure(id, infra)) {
        Drawer->SetInfrastructure(Aerodrome, infra);
        if (ChartType == kMovementChart) {
            FillStandTable(map, site, keys, infra, false);
            FillTaxiwayTable(map, site, keys, infra);
        }
        // The else branch serves two kinds: the aerodrome chart, for which this is the only table,
        // and the movement chart, which has its stand and taxiway tables as well.
        if (ChartType == kParkingChart) FillStandTable(map, site, keys, infra, true);
        else FillRunwayTable(map, site, keys, infra);
    }
    // Called whether or not the read succeeded. The drawer is then detached, so that it holds no
    // map or site handle once the chart is done.
    FreeInfraStruct(infra);
    Drawer->AttachMap(nullptr, nullptr, nullptr);
    if (ChartType != kAerodromeChart) frameKey = 0;   // no graticule on the movement and parking charts
    FinishChart(site, frameKey, Anchor.h);
    return true;
}

// Runs inside ForEachTaggedObject, which commits the object afterwards, so nothing is committed
// here. For table tags only the key is noted and the text is left as it is; if two objects carry
// the same tag, the later one found wins.
void TAirportAIPChart::FillAerodromeTag(HOBJ object, int number, const TQveServiceList& services, TTagKeys& keys) {
    switch (number) {
    case kTagCallSign: {
        std::string text;
        CallSignText(services, 2, text);
        putValueText(object, text);
        break;
    }
    case kTagAdElevation: putValueText(object, AerodromeElevationText()); break;
    // Aerodromes is dereferenced without a check, which ChartKindCanRun has made possible by
    // refusing to run without the table.
    case kTagArpPosition: putValueText(object, referencePointText(*Aerodromes, Language)); break;
    default:
        if (isTableTag(number)) keys[std::size_t(number)] = mapObjectKey(object);
        break;
    }
}

std::array<long, 4> TAirportAIPChart::BorderKeys(const TTagKeys& keys, int first) {
    return {keys[std::size_t(first)], keys[std::size_t(first + 1)], keys[std::size_t(first + 2)],
            keys[std::size_t(first + 3)]};
}

// Stands in the reader's order (by designator); the parking chart shows numbers and restrictions
// only and keeps its borders.
void TAirportAIPChart::FillStandTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra,
                                      bool parking) {
    std::string numbers, surfaces, strengths, restrictions;
    // Each stand adds exactly one line to all four texts, even where its value is empty, because
    // the columns are separate text objects whose rows match only by line number. A stand without
    // an apron gets empty surface and strength cells.
    for (const TGate& gate : infra.gates) {
        const TApron* apron = ElementAt(infra.aprons, gate.apron);
        numbers += gate.designator + kLineEnd;
        surfaces += (apron ? RecordText(apron->surface.composition) : std::string()) + kLineEnd;
        strengths += (apron ? apron->strength : std::string()) + kLineEnd;
        restrictions += gate.restrictions + kLineEnd;
    }
    setColumnText(map, site, keys[kTagStandNumber], numbers);
    setColumnText(map, site, keys[kTagStandAircraft], restrictions);
    if (parking) return;
    setColumnText(map, site, keys[kTagStandSurface], surfaces);
    setColumnText(map, site, keys[kTagStandStrength], strengths);
    // The borders grow by one row height per stand: three stands lower them by 3 * 85 = 255 plane
    // units.
    StretchTableBorders(map, site, BorderKeys(keys, kTagStandBorders), double(infra.gates.size()) * kTableRowHeight);
}

void TAirportAIPChart::FillTaxiwayTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra) {
    std::string names, surfaces, strengths, widths, closed;
    for (const TTaxyway& taxiway : infra.taxiways) {
        names += taxiway.designator + kLineEnd;
        surfaces += RecordText(taxiway.surface.composition) + kLineEnd;
        strengths += taxiway.strength + kLineEnd;
        widths += std::to_string(taxiway.width) + kLineEnd;
        // Closed taxiways stay in the table and are also gathered here, so A and C give "A; C; "
        // under the heading.
        if (taxiway.surface.status == kSurfaceClosed) closed += taxiway.designator + "; ";
    }
    setColumnText(map, site, keys[kTagTaxiwayName], names);
    setColumnText(map, site, keys[kTagTaxiwaySurface], surfaces);
    setColumnText(map, site, keys[kTagTaxiwayStrength], strengths);
    setColumnText(map, site, keys[kTagTaxiwayWidth], widths);
    // With no closed taxiway the note's object is deleted, since its template text would otherwise
    // stay on the chart.
    if (!closed.empty()) SetTextObject(map, site, keys[kTagTaxiwayClosed], std::string("CLOSED TAXIWAY: ") + kLineEnd + closed);
    else withObject(map, site, keys[kTagTaxiwayClosed], [](HOBJ object) { mapDeleteObject(object); });
    StretchTableBorders(map, site, BorderKeys(keys, kTagTaxiwayBorders), double(infra.taxiways.size()) * kTableRowHeight);
}

// Works in template plane units, so it must run before FinishChart rescales the site. Plane X
// points up the sheet, which is why the length is subtracted from X and Y is kept.
void TAirportAIPChart::StretchTableBorders(HMAP map, HSITE site, const std::array<long, 4>& borders, double length) {
    for (std::size_t i = 0; i < borders.size(); ++i)
        withObject(map, site, borders[i], [&](HOBJ object) {
            // Map points count from 1. The first border moves points 2 and 3 together, which keeps
            // the side between them in its direction, while the others move point 2 only. The test
            // against the point count leaves out points that a shorter line does not have.
            for (long point = 2; point <= (i == 0 ? 3 : 2) && point <= mapPointCount(object, 0); ++point)
                mapUpdatePointPlane(object, mapXPlane(object, point, 0) - length, mapYPlane(object, point, 0), point, 0);
            mapCommitObject(object);
        });
}

void TAirportAIPChart::FillRunwayTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra) {
    constexpr std::array<int, 5> columns = {kTagRunwayId, kTagRunwayTrue, kTagRunwayThreshold, kTagRunwayStrength,
                                            kTagRunwayLights};
    const int coordStyle = Language == kLanguageRussian ? 1 : 0;
    std::vector<std::array<std::string, 5>> rows;
    for (const TRunway& runway : infra.runways) {
        // The limit is tested per runway, but a runway adds a row for each of its directions and
        // may overshoot. With five rows present, a runway with two directions makes seven, and the
        // resize after the loop cuts them back to six.
        if (rows.size() >= kMaxRunwayRows) break;
        for (const TRwyDirectionRec& direction : runway.directions)
            rows.push_back({dbcore::trimmed(RecordText(direction.designator)), AngleText(1, direction.trueBearing),
                            PointCoordText(direction.threshold, coordStyle),
                            runway.sections.empty() ? std::string() : runway.sections.front().strength, "nil"});
    }
    if (rows.size() > kMaxRunwayRows) rows.resize(kMaxRunwayRows);
    // An aerodrome without runway directions still gets one row, so that no template text is left
    // in the table.
    if (rows.empty()) rows.push_back({"nil", "nil", "nil", "nil", "nil"});
    std::array<long, 5> rowKeys{};
    // A working copy, because `keys` is read-only here and the rows below are made from the row
    // above. A column the template lacks has key 0.
    for (std::size_t c = 0; c < columns.size(); ++c) rowKeys[c] = keys[std::size_t(columns[c])];
    const T3dPoint down{.x = -kRunwayRowHeight};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The first row goes into the template's own text objects and each further row into
            // copies of them. The offset is the same for every copy and counts from the row above,
            // so the third row lies 240 plane units under the first.
            if (r == 0) SetTextObject(map, site, rowKeys[c], rows[r][c]);
            else CopyTextObject(map, site, rowKeys[c], down, rows[r][c]);
        }
}

// ---- Obstacle chart type A ----------------------------------------------------------------------

bool TAirportAIPChart::MakeObstacleChart(db::TDataSet& rwy) {
    // ChartKindCanRun is called first, so ResultSiteFile is emptied even when the runway dataset
    // is what stops the run.
    if (!ChartKindCanRun({kObstacleChart}) || !rwy.Active() || rwy.IsEmpty()) return false;
    const db::TField* designatorField = rwy.FindField("txt_desig");
    const std::string designator = designatorField ? dbcore::trimmed(designatorField->Value().toString()) : std::string();
    long frameKey = 0;
    HSITE site = CreateChartSite(AerodromeText("code_icao") + "_RWY" + withoutSlashes(designator) + "_OBSTA", frameKey);
    if (!site) return true;
    HMAP map = ChartMap(site);
    // The sheet shows the designator as stored, slash included; only the file name has it
    // replaced.
    ChangeTaggedObject(map, site, "$RWY", [&](HOBJ object) { putValueText(object, designator); });
    const int id = AerodromeId();
    Reader.ReadAerodrome(id, Aerodrome);
    Drawer->AttachMap(map, site, nullptr);
    TAirportInfraStruct infra;
    if (Reader.ReadInfrastructure(id, infra)) {
        // A sheet origin in plane units, not a place on earth.
        Aerodrome.reference.kind = -1;
        Aerodrome.reference.x = 0;
        Aerodrome.reference.y = 400.0;
        // Has to follow the changed reference point, since the drawer takes the aerodrome from
        // this call. The member Aerodrome keeps the sheet origin after the run, so a method that
        // needs the real place must read the aerodrome again first, as MakeAerodromeChart does.
        Drawer->SetInfrastructure(Aerodrome, infra);
        const db::TField* runwayId = rwy.FindField("id");
        const long long chosen = runwayId ? dbcore::valueInteger(runwayId->Value()).value_or(0) : 0;
        // One list per direction of the chosen runway, in the order of the directions. A list is
        // added before its read, so a direction whose read fails still holds its position. If no
        // runway has the chosen id, the profile is drawn with no lists at all.
        TProfileObstacles obstacles;
        for (const TRunway& runway : infra.runways)
            if (runway.id == chosen)
                for (const TRwyDirectionRec& direction : runway.directions)
                    Reader.ReadRwyObstacles(direction, obstacles.emplace_back());
        T3dPoint next;
        aip::DrawRunwayProfile(*Drawer, obstacles, 0, next);
        // The lists belong to this method and are freed one by one, after the profile that uses
        // them has been drawn.
        for (TAdHpObstacles& list : obstacles) FreeAdHpObstacles(list);
    }
    FreeInfraStruct(infra);
    Drawer->AttachMap(nullptr, nullptr, nullptr);
    // The zero key replaces the frame key that CreateChartSite returned and leaves the sheet
    // without a graticule, as on the movement and parking charts. The rotation is 0 whatever the
    // anchor holds, because a profile sheet has no bearing to follow.
    FinishChart(site, 0, 0);
    return true;
}
