// Writes the shipped chart templates into a folder through the template builder: one dual-language
// frame per chart type and a Russian and an English aerodrome chart, each with the tagged objects
// its chart kind fills. Run by the build; the templates land in the host folder's Data.Qve/AIP
// beside the RTF templates (their list is in templates/aip/README.md).
//
// A sheet is laid out in millimetres of the page, X up and Y to the right of its centre, and
// written in plane units at the template's scale about the chart's origin, which lies in the
// middle of the map area (the generator moves the origin to the chosen point). Where a
// chart kind moves objects by fixed plane units (table rows, the approach profile, the terrain
// sheet), the template's scale is chosen so that those steps read well on paper.
#include "uAipChart.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kCaptionText = 1002020;   // fixed captions of the sheet
constexpr std::int32_t kValueText = 5100140;     // texts the generator and the kinds fill
constexpr std::int32_t kSheetLine = 1001050;
constexpr std::int32_t kTableLine = 1001051;
constexpr std::int32_t kScaleRuler = 1001010;
constexpr std::int32_t kProfileMark = 1001081;
constexpr std::int32_t kFlightPath = 3001000;
constexpr double kCaptionLine = 3.5;   // millimetres from one caption line to the next

// The frame's edges in millimetres of the page.
struct Edges {
    double top, bottom, left, right;
};
// A4 upright inside its margins, and the part of it below the title block and the information
// strip and above the footer, where the chart kinds draw the map about the origin.
constexpr Edges kPortrait = {130, -130, -90, 90};
constexpr double kTitleHeight = 22, kStripHeight = 26, kFooterHeight = 11;
constexpr double kMapTop = kPortrait.top - kTitleHeight - kStripHeight, kMapBottom = kPortrait.bottom + kFooterHeight;

// The middle of a map area, where the chart's origin goes.
constexpr DOUBLEPOINT middle(double top, double bottom, double left = kPortrait.left, double right = kPortrait.right) {
    return {(top + bottom) / 2, (left + right) / 2};
}

struct Words {
    const char* ru;
    const char* en;
};

class Sheet {
public:
    // The frame's edges and the chart's origin in millimetres of the page.
    Sheet(char language, char typeLetter, int scale, const Edges& edges, const DOUBLEPOINT& origin = {0, 0})
        : mLanguage(language), mScale(scale), mEdges(edges), mOrigin(origin) {
        mChart.scale = scale;
        mChart.identification = std::string{language, typeLetter};
        const DOUBLEPOINT low = at(edges.bottom, edges.left), high = at(edges.top, edges.right);
        mChart.box = DFRAME{low.X, low.Y, high.X, high.Y};
    }

    double units(double mm) const { return mm * mScale / 1000.0; }
    double mm(double planeUnits) const { return planeUnits * 1000.0 / mScale; }
    // The plane point of a point of the page, and back.
    DOUBLEPOINT at(double x, double y) const { return {units(x - mOrigin.X), units(y - mOrigin.Y)}; }
    DOUBLEPOINT page(const DOUBLEPOINT& plane) const { return {mm(plane.X) + mOrigin.X, mm(plane.Y) + mOrigin.Y}; }
    double top() const { return mEdges.top; }
    double bottom() const { return mEdges.bottom; }
    double left() const { return mEdges.left; }
    double right() const { return mEdges.right; }
    char language() const { return mLanguage; }

    // The words of the sheet's language; both, Russian first, on a dual sheet.
    std::string say(const Words& words) const {
        if (mLanguage == 'R') return words.ru;
        if (mLanguage == 'E') return words.en;
        return std::string(words.ru) + " / " + words.en;
    }

    // A text from (x, y) along Y over its width, in millimetres.
    void text(const std::string& tag, double x, double y, double width, const std::string& value,
              std::int32_t code = kValueText) {
        mChart.objects.push_back({code, kLocalText, tag, {at(x, y), at(x, y + width)}, value});
    }
    // A text the generator fills, showing its tag until it is filled.
    void value(const std::string& tag, double x, double y, double width) { text(tag, x, y, width, tag); }
    void caption(double x, double y, double width, const Words& words) { text({}, x, y, width, say(words), kCaptionText); }
    // A caption for a narrow place: on a dual sheet the English words on a line under the Russian.
    void stackedCaption(double x, double y, double width, const Words& words) {
        if (mLanguage != 'D') return caption(x, y, width, words);
        text({}, x, y, width, words.ru, kCaptionText);
        text({}, x - kCaptionLine, y, width, words.en, kCaptionText);
    }
    // A line through points in millimetres.
    void line(std::int32_t code, const std::vector<DOUBLEPOINT>& mmPoints, const std::string& tag = {}) {
        std::vector<DOUBLEPOINT> points;
        for (const DOUBLEPOINT& p : mmPoints) points.push_back(at(p.X, p.Y));
        mChart.objects.push_back({code, kLocalLine, tag, points, {}});
    }
    // An object whose points a chart kind computes in plane units.
    void planeObject(std::int32_t code, std::int32_t local, const std::string& tag, const std::vector<DOUBLEPOINT>& points) {
        mChart.objects.push_back({code, local, tag, points, {}});
    }
    void across(double x) { line(kSheetLine, {{x, left()}, {x, right()}}); }

    const aip::TChartTemplate& chart() const { return mChart; }

private:
    char mLanguage;
    int mScale;
    Edges mEdges;
    DOUBLEPOINT mOrigin;
    aip::TChartTemplate mChart;
};

// ---- Frame: title block, information strip, footer ----------------------------------------------

constexpr Words kChartTitles[11] = {
    {"МАРШРУТНАЯ КАРТА", "ENROUTE CHART - ICAO"},
    {"КАРТА РАЙОНА", "AREA CHART - ICAO"},
    {"КАРТА СТАНДАРТНОГО ВЫЛЕТА ПО ПРИБОРАМ", "STANDARD DEPARTURE CHART - INSTRUMENT (SID) - ICAO"},
    {"КАРТА СТАНДАРТНОГО ПРИБЫТИЯ ПО ПРИБОРАМ", "STANDARD ARRIVAL CHART - INSTRUMENT (STAR) - ICAO"},
    {"КАРТА ЗАХОДА НА ПОСАДКУ ПО ПРИБОРАМ", "INSTRUMENT APPROACH CHART - ICAO"},
    {"КАРТА ВИЗУАЛЬНОГО ЗАХОДА НА ПОСАДКУ", "VISUAL APPROACH CHART - ICAO"},
    {"КАРТА АЭРОДРОМА", "AERODROME CHART - ICAO"},
    {"КАРТА АЭРОДРОМНЫХ ПРЕПЯТСТВИЙ ТИП А", "AERODROME OBSTACLE CHART - ICAO TYPE A"},
    {"КАРТА НАЗЕМНОГО ДВИЖЕНИЯ ПО АЭРОДРОМУ", "AERODROME GROUND MOVEMENT CHART - ICAO"},
    {"КАРТА СТОЯНОК ВОЗДУШНЫХ СУДОВ", "AIRCRAFT PARKING/DOCKING CHART - ICAO"},
    {"КАРТА МЕСТНОСТИ ДЛЯ ТОЧНОГО ЗАХОДА НА ПОСАДКУ", "PRECISION APPROACH TERRAIN CHART - ICAO"},
};

// Three rows under the top edge: region and page reference, the chart's title (two lines on a
// dual sheet), the aerodrome's name and code; a line below. Answers the line's X.
double titleBlock(Sheet& s, int chartType) {
    const double x = s.top() - 6;
    const Words& title = kChartTitles[chartType - 1];
    s.value("$REGION", x, s.left() + 6, 40);
    s.value("$AIRAC", x - 6, s.left() + 6, 40);
    if (s.language() == 'D') {
        s.text({}, x, s.left() + 50, 95, title.ru, kCaptionText);
        s.text({}, x - 6, s.left() + 50, 95, title.en, kCaptionText);
    } else {
        s.caption(x, s.left() + 50, 95, title);
    }
    s.value("$ADNAME", x - 12, s.left() + 50, 95);
    s.value("$PAGE", x, s.right() - 34, 28);
    s.value("$ADCODE", x - 6, s.right() - 34, 28);
    s.across(s.top() - kTitleHeight);
    return s.top() - kTitleHeight;
}

struct Cell {
    Words caption;
    const char* tag;
    double width;
    const char* text = nullptr;   // the template's own text; the tag when none
};

// Captions over their values, left to right under the title block, with room for three lines
// of values; a line below. Answers the line's X.
double infoStrip(Sheet& s, double top, const std::vector<Cell>& cells) {
    double y = s.left() + 6;
    for (const Cell& cell : cells) {
        s.stackedCaption(top - 4, y, cell.width - 2, cell.caption);
        s.text(cell.tag, top - 12, y, cell.width - 2, cell.text ? cell.text : cell.tag);
        y += cell.width;
    }
    s.across(top - kStripHeight);
    return top - kStripHeight;
}

// A ruler of four centimetres: the generator gives it the length of one centimetre and labels
// its ticks at the document's scale.
void scaleBar(Sheet& s, double x, double y) {
    s.line(kScaleRuler, {{x, y}, {x, y + 40}}, "$SCALE.QK");
    for (int k = 0; k <= 4; ++k) s.line(kSheetLine, {{x, y + 10.0 * k}, {x + 1.5, y + 10.0 * k}});
    s.text({}, x + 2.5, y - 1, 5, "0");
    s.value("$SCALE.-K", x + 2.5, y + 9, 12);
    for (int k = 2; k <= 4; ++k) s.value("$SCALE." + std::to_string(k) + "K", x + 2.5, y + 10.0 * k - 1, 8);
}

// Author and publication date along the bottom edge, with the scale for a chart drawn to scale;
// a line above. Answers the line's X.
double footer(Sheet& s, bool toScale) {
    const double x = s.bottom() + 5;
    s.value("$AUTHOR", x, s.left() + 6, 50);
    s.value("$DATE", x, s.right() - 28, 22);
    if (toScale) {
        s.value("$SCALE.TX", x, s.left() + 60, 40);
        scaleBar(s, x - 1, s.left() + 105);
    }
    s.across(s.bottom() + kFooterHeight);
    return s.bottom() + kFooterHeight;
}

constexpr Words kCallSign = {"СВЯЗЬ", "COM"}, kAdElev = {"ПРЕВ. АЭР., м", "AD ELEV, m"},
                kThrElev = {"ПРЕВ. ПОРОГА, м", "THR ELEV, m"}, kMagVar = {"МАГН. СКЛ.", "VAR"},
                kTransHeight = {"ВЫС. ПЕР., м", "TA, m"}, kTransLevel = {"ЭШ. ПЕР.", "TL"}, kArpPos = {"КТА", "ARP"},
                kRouteList = {"СХЕМЫ", "PROCEDURES"}, kRunway = {"ВПП", "RWY"}, kSlope = {"УГОЛ ГЛИССАДЫ", "GP ANGLE"};

// The minimum sector altitudes: the generator appends the sectors to the object's names.
void msaMark(Sheet& s, double x) { s.text("$MSA", x, s.right() - 34, 28, s.say({"МБВ", "MSA"})); }

// ---- Tables ---------------------------------------------------------------------------------------

struct Column {
    Words caption;
    const char* tag;
    double width;
};

constexpr double kHeaderHeight = 8;

// Column captions in a header row from `top` down, each column's text on the first body line, and
// the table's lines: the top and the header's bottom, then the outer border (left, bottom, right)
// and the column separators from the top down to `bodyHeight` below the header. With a border
// prefix those four lines carry the tags prefix0 .. prefix3 (outer border first), which the kind
// stretches down as its rows come; they need four columns.
void table(Sheet& s, double top, double left, const std::vector<Column>& columns, double bodyHeight,
           const std::string& borderPrefix = {}) {
    double right = left;
    for (const Column& c : columns) right += c.width;
    const double header = top - kHeaderHeight, bottom = header - bodyHeight;
    s.line(kTableLine, {{top, left}, {top, right}});
    s.line(kTableLine, {{header, left}, {header, right}});
    const auto border = [&](int n) { return borderPrefix.empty() ? std::string() : borderPrefix + std::to_string(n); };
    s.line(kTableLine, {{top, left}, {bottom, left}, {bottom, right}, {top, right}}, border(0));
    double y = left;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) s.line(kTableLine, {{top, y}, {bottom, y}}, border(int(i)));
        s.stackedCaption(top - 3, y + 1, columns[i].width - 2, columns[i].caption);
        s.value(columns[i].tag, header - 3, y + 1, columns[i].width - 2);
        y += columns[i].width;
    }
}

// Aerodrome (7), ground movement (9) and parking (10) charts at 1:25 000, where a runway row of
// 120 plane units is 4.8 mm and a stand or taxiway line of 85 is 3.4 mm.
constexpr int kAerodromeScale = 25000;
constexpr double kRunwayRowsHeight = 6 * 120 * 1000.0 / kAerodromeScale + 1.5;
constexpr double kRunwayTableHeight = kHeaderHeight + kRunwayRowsHeight;

// The runway directions, at most six rows, under a fixed border.
void runwayTable(Sheet& s, double top) {
    table(s, top, s.left() + 3,
          {{kRunway, "$RWYID", 16},
           {{"ИСТИННЫЙ ПУТЬ", "TRUE BRG"}, "$RWYDIR.TRUE", 24},
           {{"КООРДИНАТЫ ПОРОГА", "THR COORDINATES"}, "$RWYDIR.THR", 54},
           {{"ПРОЧНОСТЬ", "STRENGTH"}, "$RWYDIR.PCN", 46},
           {{"ОГНИ", "LIGHTING"}, "$RWYDIR.LGT", 34}},
          kRunwayRowsHeight);
}

// Stands and taxiways: one line 85 plane units high each, their borders stretched by the kind.
void standTable(Sheet& s, double top) {
    table(s, top, s.left() + 3,
          {{{"МС", "STAND"}, "$STD.NUMB", 12},
           {{"ПОКРЫТИЕ", "SURFACE"}, "$STD.SURF", 22},
           {{"ПРОЧНОСТЬ", "STRENGTH"}, "$STD.PCN", 25},
           {{"ОГРАНИЧЕНИЯ", "RESTRICTIONS"}, "$STD.ACFT", 27}},
          1, "$STD.BRD");
}

void taxiwayTable(Sheet& s, double top) {
    table(s, top, 1,
          {{{"РД", "TWY"}, "$TWY.DESIG", 14},
           {{"ПОКРЫТИЕ", "SURFACE"}, "$TWY.SURF", 25},
           {{"ПРОЧНОСТЬ", "STRENGTH"}, "$TWY.PCN", 31},
           {{"ШИРИНА, м", "WIDTH, m"}, "$TWY.WID", 16}},
          1, "$TWY.BRD");
}

// ---- The charts -----------------------------------------------------------------------------------

// Route and area charts (1, 2): the frame, the transition and the minimum sector altitudes.
aip::TChartTemplate areaChart(int chartType, int scale) {
    Sheet s('D', kChartTypeLetters[chartType - 1], scale, kPortrait, middle(kMapTop, kMapBottom));
    const double strip = infoStrip(s, titleBlock(s, chartType),
                                   {{kMagVar, "$MVAR", 40}, {kTransHeight, "$TRANSHGT", 40}, {kTransLevel, "$TRANSFL", 40}});
    msaMark(s, strip - 6);
    footer(s, true);
    return s.chart();
}

// The tags every procedure chart shares: the runway direction and the sheet text beside the
// title, then services, elevations, transition and the procedures listed.
void procedureFrame(Sheet& s, int chartType) {
    const double title = titleBlock(s, chartType);
    s.value("$RWYDIR", title + 4, s.right() - 34, 28);
    const double strip = infoStrip(s, title,
                                   {{kCallSign, "$CALLSIGN", 38},
                                    {kAdElev, "$ADELEV", 20},
                                    {kThrElev, "$THRELEV", 20},
                                    {kMagVar, "$MVAR", 20},
                                    {kTransHeight, "$TRANSHGT", 20},
                                    {kTransLevel, "$TRANSFL", 20},
                                    {kRouteList, "$RTELIST", 35}});
    msaMark(s, strip - 6);
}

// Departure, arrival and visual approach (3, 4, 6).
aip::TChartTemplate procedureChart(int chartType, int scale) {
    Sheet s('D', kChartTypeLetters[chartType - 1], scale, kPortrait, middle(kMapTop, kMapBottom));
    procedureFrame(s, chartType);
    footer(s, true);
    return s.chart();
}

// The approach profile in plane units, as the approach kind draws it: 5 units per metre of
// distance from the threshold to the left, 15 per metre of height up, the threshold at the page
// point. The template's points are those of a 3 km runway, a final approach fix at 9 km and
// 600 m, an intermediate fix at 10 km and 900 m and locators at 7 km and 1 km.
void approachProfile(Sheet& s, double x, double y) {
    const double u = s.at(x, y).X, v = s.at(x, y).Y;
    const auto distance = [&](double metres) { return v - 5 * metres; };
    const auto height = [&](double metres) { return u + 15 * metres; };
    s.planeObject(kSheetLine, kLocalLine, {}, {{u, distance(11500)}, {u, v + 5 * 3400}});
    s.planeObject(kSheetLine, kLocalLine, "$PF.RWY", {{u, v}, {u - 450, v}, {u - 450, v + 15000}, {u, v + 15000}});
    s.planeObject(kSheetLine, kLocalLine, "$PF.LOM", {{u, distance(7000)}, {u + 16000, distance(7000)}});
    s.planeObject(kSheetLine, kLocalLine, "$PF.LMM", {{u, distance(1000)}, {u + 16000, distance(1000)}});
    s.planeObject(kProfileMark, kLocalVector, "$PF.IF", {{height(900), distance(10000)}, {height(900), distance(10000) + 100}});
    s.planeObject(kProfileMark, kLocalVector, "$PF.FAF", {{height(600), distance(9000)}, {height(600), distance(9000) + 100}});
    const DOUBLEPOINT faf{height(600), distance(9000)}, mapt{height(60), distance(1000)};
    const DOUBLEPOINT middle{(faf.X + mapt.X) / 2, (faf.Y + mapt.Y) / 2};
    s.planeObject(kFlightPath, kLocalLine, "$PF.RTE",
                  {{height(600), distance(11000)}, faf, middle, {(middle.X + mapt.X) / 2, (middle.Y + mapt.Y) / 2}, mapt});
}

// The OCA/OCH table (further rows 2500 plane units lower) and the timing row (ten more cells
// 5000 plane units to the right of the first), with the distance line above it.
void approachTables(Sheet& s, double top) {
    const double rowName = s.left() + 3, firstCategory = rowName + 44, categoryWidth = 26;
    s.line(kTableLine, {{top, rowName}, {top, firstCategory + 4 * categoryWidth}});
    s.text({}, top - 5, rowName + 1, 42, "OCA (OCH)", kCaptionText);
    const char* categories[4] = {"A", "B", "C", "D"};
    const char* cells[4] = {"$TAB.OCAA", "$TAB.OCAB", "$TAB.OCAC", "$TAB.OCAD"};
    for (int k = 0; k < 4; ++k) s.text({}, top - 5, firstCategory + k * categoryWidth + 1, 10, categories[k], kCaptionText);
    s.line(kTableLine, {{top - kHeaderHeight, rowName}, {top - kHeaderHeight, firstCategory + 4 * categoryWidth}});
    const double row = top - kHeaderHeight - 3.5;
    s.value("$TAB.ROW1", row, rowName + 1, 42);
    for (int k = 0; k < 4; ++k) s.value(cells[k], row, firstCategory + k * categoryWidth + 1, categoryWidth - 2);

    const double cellWidth = s.mm(5000), timing = top - 34;
    const double firstCell = s.right() - 3 - 11 * cellWidth;
    s.value("$TAB.LINE", timing + 6, firstCell, 60);
    s.line(kTableLine, {{timing + 3, rowName}, {timing + 3, s.right() - 3}});
    s.caption(timing - 1, rowName + 1, firstCell - rowName - 3, {"Путевая скорость, км/ч", "Ground speed, km/h"});
    s.caption(timing - 5, rowName + 1, firstCell - rowName - 3, {"Время, мин:с", "Time, min:s"});
    s.value("$TAB.SPEED", timing - 1, firstCell + 1, cellWidth - 2);
    s.line(kTableLine, {{timing - 8, rowName}, {timing - 8, s.right() - 3}});
}

// Instrument approach (5) at 1:500 000, where the profile's 11 km span 110 mm; the profile and
// the tables under the map.
aip::TChartTemplate approachChart() {
    constexpr double profileTop = -14;
    Sheet s('D', 'I', 500000, kPortrait, middle(kMapTop, profileTop));
    procedureFrame(s, 5);
    footer(s, true);
    s.across(profileTop);
    s.caption(profileTop - 4, s.left() + 6, 60, {"ПРОФИЛЬ", "PROFILE"});
    approachProfile(s, profileTop - 38, 50);
    approachTables(s, profileTop - 44);
    return s.chart();
}

std::vector<Cell> aerodromeCells(bool withPosition) {
    std::vector<Cell> cells = {{kCallSign, "$CALLSIGN", 60}, {kAdElev, "$ADELEV", 30}, {kMagVar, "$MVAR", 30}};
    if (withPosition) cells.push_back({kArpPos, "$ARPPOS", 40});
    return cells;
}

// The runway table above the footer.
aip::TChartTemplate aerodromeChart(char language) {
    constexpr double tableTop = kMapBottom + 3 + kRunwayTableHeight;
    Sheet s(language, 'A', kAerodromeScale, kPortrait, middle(kMapTop, tableTop));
    infoStrip(s, titleBlock(s, 7), aerodromeCells(true));
    footer(s, true);
    runwayTable(s, tableTop);
    return s.chart();
}

// The runway table under the map, the stand and taxiway tables side by side under it with room
// to grow down to the footer, the closed taxiways in the map's corner.
aip::TChartTemplate movementChart() {
    constexpr double runwaysTop = -10, standsTop = runwaysTop - kRunwayTableHeight - 4;
    Sheet s('D', 'X', kAerodromeScale, kPortrait, middle(kMapTop, runwaysTop));
    infoStrip(s, titleBlock(s, 9), aerodromeCells(true));
    footer(s, true);
    s.value("$TWY.CLS", runwaysTop + 8, s.right() - 50, 44);
    runwayTable(s, runwaysTop);
    standTable(s, standsTop);
    taxiwayTable(s, standsTop);
    return s.chart();
}

// Parking chart (10): the stands and their restrictions in a column on the right.
aip::TChartTemplate parkingChart() {
    constexpr double tableLeft = kPortrait.right - 58, tableTop = kMapTop - 2;
    Sheet s('D', 'G', kAerodromeScale, kPortrait, middle(kMapTop, kMapBottom, kPortrait.left, tableLeft));
    infoStrip(s, titleBlock(s, 10), aerodromeCells(false));
    footer(s, true);
    table(s, tableTop, tableLeft, {{{"МС", "STAND"}, "$STD.NUMB", 13}, {{"ОГРАНИЧЕНИЯ", "RESTRICTIONS"}, "$STD.ACFT", 42}},
          tableTop - kHeaderHeight - kMapBottom - 2);
    return s.chart();
}

// Obstacle chart type A (8) at 1:40 000: the kind draws one profile sheet per runway about the
// origin, one plane unit per metre, from 2700 left of it to 500 right of the runway's end and from
// 1000 under it to 1300 over it, the next runway 3000 units lower.
aip::TChartTemplate obstacleChart() {
    Sheet s('D', 'O', 40000, {92, -92, -90, 90}, {20, -15});
    const double title = titleBlock(s, 8);
    s.caption(title + 4, s.right() - 66, 12, kRunway);
    s.value("$RWY", title + 4, s.right() - 52, 16);
    footer(s, false);
    return s.chart();
}

// Precision approach terrain chart (11), landscape at 1:50 000: the base line spans 1100 m at
// 5·t plane units per metre with t = 1.5 (165 mm), heights at 30·t per metre, the plan strip
// below it at 10·t per metre across.
aip::TChartTemplate terrainChart() {
    Sheet s('D', 'T', 50000, {85, -85, -100, 100});
    const double t = 1.5;
    const double title = titleBlock(s, 11);
    s.value("$RWYDIR", title + 4, s.right() - 34, 28);
    // The kind formats the glide path angle with the slope's own text.
    infoStrip(s, title, {{kRunway, "$RWYID", 30}, {kThrElev, "$THRELEV", 40}, {kSlope, "$SLOPE", 40, "%.1f°"}});
    footer(s, false);

    // Plane points: the threshold at the base line's start, heights from -12 to +42 m above it.
    const DOUBLEPOINT threshold = s.at(-6, -82.5);
    const double x0 = threshold.X, y0 = threshold.Y, length = 5500 * t;
    const auto level = [&](double metres) { return x0 + 30 * t * metres; };
    s.planeObject(kSheetLine, kLocalLine, "$BASELINE", {{x0, y0}, {x0, y0 + length}});
    for (const double metres : {42.0, -12.0}) s.planeObject(kSheetLine, kLocalLine, {}, {{level(metres), y0}, {level(metres), y0 + length}});
    for (const auto& [metres, label] : {std::pair{42.0, "+42 m"}, {0.0, "0 m"}, {-12.0, "-12 m"}}) {
        const DOUBLEPOINT end = s.page({level(metres), y0 + length});
        s.text({}, end.X + 1, end.Y + 1, 12, label, kCaptionText);
    }
    for (int hundred = 0; hundred <= 11; ++hundred) {
        const double y = y0 + 5 * t * 100 * hundred;
        s.planeObject(kSheetLine, kLocalLine, {}, {{x0, y}, {x0 - s.units(1.5), y}});
        const DOUBLEPOINT under = s.page({level(-12), y});
        s.text({}, under.X - 4, under.Y - 2, 8, std::to_string(hundred * 100), kCaptionText);
    }
    const DOUBLEPOINT profileCorner = s.page({level(42), y0});
    s.caption(profileCorner.X + 1, profileCorner.Y + 2, 80, {"ПРОФИЛЬ МЕСТНОСТИ", "TERRAIN PROFILE"});

    // The plan strip, 40 m either side of the centre line, its first point on the centre line at
    // the threshold.
    const double xp = s.at(-40, 0).X, half = 10 * t * 40;
    s.planeObject(kSheetLine, kLocalLine, "$PROFILE",
                  {{xp, y0}, {xp + half, y0}, {xp + half, y0 + length}, {xp - half, y0 + length}, {xp - half, y0}, {xp, y0}});
    const DOUBLEPOINT planCorner = s.page({xp + half, y0});
    s.caption(planCorner.X + 2, planCorner.Y, 80, {"ПЛАН", "PLAN"});
    return s.chart();
}

struct ShippedTemplate {
    const char* fileName;
    aip::TChartTemplate (*make)();
};

const ShippedTemplate kShipped[] = {
    {"CHART_01_ENRC_D.sitx", [] { return areaChart(1, 1000000); }},
    {"CHART_02_ARC_D.sitx", [] { return areaChart(2, 500000); }},
    {"CHART_03_SID_D.sitx", [] { return procedureChart(3, 500000); }},
    {"CHART_04_STAR_D.sitx", [] { return procedureChart(4, 500000); }},
    {"CHART_05_IAC_D.sitx", approachChart},
    {"CHART_06_VAC_D.sitx", [] { return procedureChart(6, 250000); }},
    {"CHART_07_ADC_D.sitx", [] { return aerodromeChart('D'); }},
    {"CHART_07_ADC_R.sitx", [] { return aerodromeChart('R'); }},
    {"CHART_07_ADC_E.sitx", [] { return aerodromeChart('E'); }},
    {"CHART_08_AOC_D.sitx", obstacleChart},
    {"CHART_09_GMC_D.sitx", movementChart},
    {"CHART_10_APDC_D.sitx", parkingChart},
    {"CHART_11_PATC_D.sitx", terrainChart},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <template folder> <classifier>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const ShippedTemplate& shipped : kShipped)
            if (!aip::WriteChartTemplate((folder / shipped.fileName).string(), argv[2], shipped.make())) {
                std::fprintf(stderr, "%s: the map library refused the template\n", shipped.fileName);
                return 1;
            }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
