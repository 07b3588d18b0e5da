#pragma once
// The chart frame generator: a chart template (a ".sitx" map drawn at its own scale around the
// plane origin, with objects tagged in semantic 9) copied into a new site of the open document or
// into a site the operator chose, its tags filled from the aerodrome row, rescaled to the
// document, moved to the anchor, rotated, ticked along its frame, sorted and saved. The chart
// kinds sit between CreateChartSite and FinishChart.

#include "uAipData.h"

#include "gevcore.h"
#include "uQveOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace db { class TDataSet; }

// Chart types 1 to 11, by the second letter of the identification value.
inline constexpr const char* kChartTypeLetters = "ESDRIVAOXGT";
inline constexpr const char* kChartLanguageLetters = "DRE";

// Progress of a listing in percent; may be empty.
using TChartGauge = std::function<void(int percent)>;

class TAirportAIPChart : public TCustomAIP {
public:
    // Language English, chart type 0, no maps; the dataset is the data module's aerodrome table,
    // not owned.
    explicit TAirportAIPChart(db::TDataSet* aerodromes);
    ~TAirportAIPChart() override;

    // The base's connection, and once the instrument approach kinds.
    void SetChartDatabase(db::TPSQLDatabase* connection);
    bool CheckPageTag(char) override { return false; }
    bool FillDocument(db::TDataSet*) override { return false; }
    void SaveDocument(QWidget*, const std::string&) override {}

    // One item per valid template of the template folder; language and chart type are kept.
    void ListCharts(TSelectPageAIP& pages, const TChartGauge& gauge);
    // The template of that name in the template folder, opened for reading; false (and none
    // loaded) for a missing file, a file that is no map or one without a valid identification.
    bool LoadChartTemplate(const std::string& fileName);
    void CloseTemplate();
    // Reads the identification object ("$ARP*" in semantic 9) into language and chart type.
    bool CheckChartTemplate(HMAP map);
    // The site the chart kinds draw on, the template's objects copied into it and the frame's key
    // in frameKey; null with an empty result site file when no site was made. `owner` parents
    // the question whether to replace an existing file.
    HSITE CreateChartSite(const std::string& chartName, long& frameKey, QWidget* owner = nullptr);
    // Rescales, moves and rotates the site's objects, ticks the frame, sorts and saves the site.
    // A site that cannot be saved leaves the result site file empty.
    void FinishChart(HSITE site, long frameKey, double rotation);
    void DrawGraticule(HMAP map, HSITE site, long frameKey);
    // Side 0 south, 1 north (longitude ticks), 2 west, 3 east (latitude ticks), from corner B to A.
    void DrawGraticuleSide(HMAP map, HSITE site, int side, const DOUBLEPOINT& a, const DOUBLEPOINT& b);

    // ---- Aerodrome kinds: area and route (1, 2), aerodrome, ground movement, parking (7, 9, 10),
    // obstacle chart type A (8). Each result says whether the kind could run; whether a chart
    // was made is told by ResultSiteFile.
    bool MakeAreaChart();
    bool MakeAerodromeChart();
    bool MakeObstacleChart(db::TDataSet& rwy);
    // Up to maxCount lines "call sign frequency MHz" of the services the chart type lists.
    void CallSignText(const TQveServiceList& list, int maxCount, std::string& text);
    // The aerodrome's MSA sectors as "bearing:altitude;..." ("(altitude)" for a height).
    void MsaText(int aerodromeId, std::string& text);

private:
    // Keys of the chart's table objects by tag number, 0 where the chart has none.
    using TTagKeys = std::array<long, 100>;
    // Empties the result site file; true when the aerodrome row, the result folder, both maps
    // and a chart type of `ownTypes` are there.
    bool ChartKindCanRun(std::initializer_list<int> ownTypes);
    // The map the chart kinds draw on: the document for a chosen site, else the site itself.
    HMAP ChartMap(HSITE site) const { return TargetSite ? DocumentMap : site; }
    int AerodromeId() const;
    // The aerodrome elevation in metres with one decimal ("0.0" without it).
    std::string AerodromeElevationText() const;
    // Every object with a tag in semantic 9, with its tag number, committed after `fill`.
    void ForEachTaggedObject(HMAP map, HSITE site, const std::function<void(HOBJ, int, const std::string&)>& fill);
    // The first object whose tag is `tag`, committed after `change`; nothing when there is none.
    void ChangeTaggedObject(HMAP map, HSITE site, const std::string& tag, const std::function<void(HOBJ)>& change);
    void FillAerodromeTag(HOBJ object, int number, const TQveServiceList& services, TTagKeys& keys);
    void FillStandTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra, bool parking);
    void FillTaxiwayTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra);
    // Lowers point 2 of each border (and point 3 of the first) by `length` plane units.
    static void StretchTableBorders(HMAP map, HSITE site, const std::array<long, 4>& borders, double length);
    // One row per runway direction, at most six, each row 120 plane units under the one above.
    void FillRunwayTable(HMAP map, HSITE site, const TTagKeys& keys, const TAirportInfraStruct& infra);
    static std::array<long, 4> BorderKeys(const TTagKeys& keys, int first);

public:

    // ---- Precision approach terrain chart (11).
    bool MakeTerrainChart(db::TDataSet& runways);

private:
    // Where the terrain sheet draws: the base line's first point is the origin of the profile
    // (heights up X, distance out from the threshold along Y) and its length the scale t; the
    // "$PROFILE" point the origin of the plan strip; terrain heights every 10 m from the threshold.
    struct TTerrainSheet {
        HMAP map = nullptr;
        HSITE site = nullptr;
        std::optional<DOUBLEPOINT> base;
        double t = 0;
        std::optional<DOUBLEPOINT> strip;
        double thresholdElevation = 0;
        std::vector<double> heights;   // kNoHeight where the matrices have none
    };
    // A navaid (its point type), a localizer (70), a ground light (71) or a light group (72).
    struct TTerrainEntry {
        std::int32_t kind = 0;
        std::string ident;
        T3dPoint position;   // height: elevation in metres
        TLightGroup lights;  // kind 72
    };
    void FillTerrainTags(TTerrainSheet& sheet, const TRwyDirectionRec& direction);
    void ReadTerrainHeights(TTerrainSheet& sheet, const TRwyDirectionRec& direction) const;
    std::vector<TTerrainEntry> TerrainEntries(const TRwyDirectionRec& direction);
    void DrawTerrainEntries(TTerrainSheet& sheet, const TRwyDirectionRec& direction);
    // Draws the entry when it lies within 40 m of the centre line and 1101 m of the threshold;
    // delta is its bearing off the centre line (radians), s its distance (metres).
    void TerrainObject(TTerrainSheet& sheet, const TTerrainEntry& entry, long code1, long code2, double delta, double s);
    // A vector from `height` (absolute, or -1000 - r for r metres above the terrain) down to the
    // terrain v metres out.
    void TerrainMark(TTerrainSheet& sheet, long code, double v, double height);

public:

    // ---- Procedure kinds: departure, arrival, visual approach (3, 4, 6) and instrument
    // approach (5), on the procedure table's current row with the operator's sheet text.
    bool MakeProcedureChart(db::TDataSet& procedures, const std::string& sheetText);
    bool MakeApproachChart(db::TDataSet& approaches, const std::string& sheetText);
    // The keys of the approach chart's table objects ("$TAB.ROW1" .. "$TAB.LINE") and profile
    // objects ("$PF.LOM" .. "$PF.RWY") in tag order; 0 for one the template lacks.
    using TApproachTableKeys = std::array<long, 7>;
    using TApproachProfileKeys = std::array<long, 6>;
    // The procedure chart's site with the tags every procedure kind shares filled, and for the
    // instrument approach the keys of its table and profile objects; null when no site was made.
    HSITE ProcedureChartSite(db::TDataSet& procedures, const std::string& nameText, long& frameKey,
                             TApproachProfileKeys& profileKeys, TApproachTableKeys& tableKeys,
                             const TRwyDirectionRec& direction);

private:
    // Reads the runway direction, makes the site and finishes the chart; with the approach's type
    // letter its tables and profile too.
    void DrawProcedureChart(db::TDataSet& procedures, const std::string& nameText, std::optional<char> approachLetter);
    // The instrument approach's tables and profile, on a site with all thirteen objects.
    void FillApproachSheet(HSITE site, db::TDataSet& approaches, char typeLetter, const TRwyDirectionRec& direction,
                           const TApproachTableKeys& tableKeys, const TApproachProfileKeys& profileKeys);
    // The strip length in metres of the runway of the direction; nothing when it has none.
    std::optional<double> RunwayStripLength(const db::Variant& directionId);

public:

    // "nil" unless the dataset has the field: mode 0 its value text, 1 the same upper-cased.
    static void FieldText(db::TDataSet& dataset, const std::string& fieldName, int mode, std::string& text);
    // The number of the object's tag (semantic 9) in the chart tag table, 0 when it has none.
    static int TagNumber(HOBJ object, std::string& tag);
    // Every entry: two digits and the tag, each followed by one blank.
    static const std::string kChartTags;

    // The fields in their order; the output form sets the document, anchor, classifier, target
    // site and graticule flag before a run.
    HMAP DocumentMap = nullptr;
    HMAP TemplateMap = nullptr;
    std::uint8_t ChartType = 0;
    // Plane X and Y of the chart's origin; the rotation in degrees in the height place.
    T3dPoint Anchor;
    std::string ClassifierName;
    // The chart's ".sit" file, or the chosen site's file; empty when nothing was made.
    std::string ResultSiteFile;
    std::uint8_t LabelStep = 0;
    std::int32_t TickLength = 0;
    std::int32_t TickInterval = 0;
    // The chart kinds draw the aerodrome's infrastructure with it.
    std::unique_ptr<TAirportStructObject> Drawer;
    TAdHpRec Aerodrome;
    db::TDataSet* Aerodromes = nullptr;
    TZevuDomain ApproachKinds;
    std::uint8_t Graticule = 0;
    HSITE TargetSite = nullptr;

private:
    // The new site's file from the chart name, asked about when it exists; false: no site.
    bool ChooseSiteFile(const std::string& chartName, QWidget* owner);
    HSITE AppendChartSite(const std::string& chartName);
    void CopyTemplateObjects(HSITE site, long& frameKey);
    void FillTag(HOBJ copy, int number, const std::string& tag, long& frameKey);
    void FillStandardText(HOBJ copy, const std::string& tag);
    void FillTransition(HOBJ copy, bool level);
    void FillScaleTag(HOBJ copy, const std::string& tag);
    std::string AerodromeText(const std::string& fieldName) const;
    void TransformSiteObjects(HMAP map, HSITE site, double rotation);
    // Sorts with the sorting library when the host folder has it.
    static void SortMap(HMAP map);
    void Fail();
};

// The creation record of a chart's site: the chart name (at most 32 bytes) and the kind of plane,
// point kind, scale and projection of the document's main site.
CREATESITE ChartSiteRecord(const SITEINFO& info, const std::string& chartName);

// Mode 0 seconds of arc to radians, 1 radians to whole seconds of arc; 0 otherwise.
double ConvertArcSeconds(int mode, double value);

// The chart templates: a ".sitx" map written through the map access library, the fixtures of the
// generator's tests and the source of the shipped templates.
namespace aip {

struct TChartTemplateObject {
    std::int32_t code = 0;
    std::int32_t local = kLocalText;
    std::string tag;                  // semantic 9; empty: none
    std::vector<DOUBLEPOINT> points;  // plane, around the origin
    std::string text;                 // of a text object
};

struct TChartTemplate {
    std::int32_t scale = 100000;
    // Semantic 11 of the "$ARP" object: language and type letter; empty: no "$ARP" object.
    std::string identification = "DA";
    std::optional<DFRAME> box = DFRAME{-1000, -1000, 1000, 1000};   // the "$BOX" frame, closed
    std::vector<TChartTemplateObject> objects;
};

// Writes the template (code page 1251 inside, UTF-8 here) on the classifier; false when the map
// library refuses it, with no file left.
bool WriteChartTemplate(const std::string& fileName, const std::string& rscFile, const TChartTemplate& chart);

// The object codes of the chart template's fixed objects.
inline constexpr std::int32_t kTemplateIdentCode = 5000301;   // the "$ARP" point
inline constexpr std::int32_t kTemplateBoxCode = 1001050;     // the "$BOX" frame line

} // namespace aip
