// The table of meteorological minima: one row group per runway direction, one row per kind of
// minimum, one column per aircraft category A to D.
#include "uAipProfile.h"

#include <algorithm>
#include <array>

namespace aip {

namespace {

// Gathers pairs of height and visibility by runway designator and draws them as a ruled table on a
// sheet. DrawMeteoMinimaTable feeds each value through AddMeteoValue and hands the finished table
// to MinimaTable. The slot index of a value also selects its caption, so the name arrays must keep
// the order of the source arrays. In the drawing X falls from row to row and Y grows to the right.
constexpr int kTableLine = 1001051, kTableText = 5100140;
constexpr int kLeft = -1, kCentre = 0, kMiddle = 0;   // the drawer's modes 255 and 0
constexpr const char* kCategories = "ABCD";
constexpr double kRowHeight = 50;
// The caption column is 1300 wide and each category column 300. A value box 100 wide from 1400 is
// centred on 1450, the middle of the column from 1300 to 1600.
constexpr std::array<double, 6> kColumnLines = {0, 1300, 1600, 1900, 2200, 2500};

const std::array<const char*, 12> kLandingNames = {
    "Высота решения (DA H)", "Видимость на ВПП (RVR)", "Метеовидимость (VIS)", "ILS (ILS)", "ILS без ГРМ (LOC)",
    "РСП (PAR)", "ILS без огней ВПП (ILS-TDZ)", "ILS без огней ВПП и ГРМ( LOC-TDZ)", "РСП без огней ВПП (PAR-TDZ)",
    "ILS без огней подхода (ILS-ALS)", "ILS без огней подхода и ГРМ (LOC-ALS)", "РСП без огней подхода (PAR-ALS)"};
const std::array<const char*, 6> kTakeoffNames = {"c огнями ВПП (RL)", "c осевыми огнями (CL)", "с точками замера (RVR)",
                                                  "вылет днём (DAY)", "c огнями ВПП и осевыми (RL&CL)",
                                                  "по маркрировке ВПП днём (RLCM)"};

bool hasValue(const TMinimumPair& item) { return item.height > 0 || item.visibility > 0; }

// Serves for one drawing: mY moves down with each row and is not set back. The drawer is held by
// reference and must outlive the object.
class MinimaTable {
public:
    MinimaTable(TAirportStructObject& drawer, const DOUBLEPOINT& origin) : mDrawer(drawer), mOrigin(origin) {}

    void Draw(const TMeteoTable& table) {
        line({0, 0}, {0, 2500});
        line({-75, 0}, {-75, 2500});
        text(-37, 10, 200, "КУРС / ТИП МЕТЕОМИНИМУМА ", kLeft);
        const std::array<const char*, 4> letters = {"А", "B", "C", "D"};
        for (std::size_t c = 0; c < letters.size(); ++c) text(-37, 1400 + 300.0 * double(c), 100, letters[c], kCentre);
        for (const TMeteoTableRecord& record : table) {
            if (!record.landing && !record.takeoff) continue;
            // Leaves one row of space. The first designator stands at depth 75 + 50 = 125, and the
            // caption of its first section shares that line further to the right.
            mY += kRowHeight;
            text(-mY, 20, 100, record.rowText, kLeft);
            if (record.landing) Section("ПОСАДКА", record.landingValues, kLandingNames);
            if (record.takeoff) Section("ВЗЛЁТ", record.takeoffValues, kTakeoffNames);
        }
        // The column lines come last because the depth of the table is known once the rows are
        // drawn.
        for (const double c : kColumnLines) line({0, c}, {-mY, c});
        line({-mY, 0}, {-mY, 2500});
    }

private:
    template <std::size_t N>
    void Section(const char* caption, const std::array<std::array<TMinimumPair, 5>, N>& values,
                 const std::array<const char*, N>& names) {
        text(-mY, 100, 200, caption, kLeft);
        mY += kRowHeight;
        for (std::size_t kind = 0; kind < N; ++kind) {
            std::array<std::string, 5> columns;
            bool any = false;
            // The text is made on the left of the || so that each of the four columns is filled;
            // with any on the left, the columns after the first hit would stay empty.
            for (std::size_t c = 1; c <= 4; ++c) any = !(columns[c] = MinimumText(values[kind][c])).empty() || any;
            if (!any) continue;
            text(-mY, 150, 1000, names[kind], kLeft);
            // Column 1 lands on 1100 + 300 = 1400, under the letter A of the heading.
            for (std::size_t c = 1; c <= 4; ++c) text(-mY, 1100 + 300.0 * double(c), 100, columns[c], kCentre);
            mY += kRowHeight;
        }
    }
    void line(DOUBLEPOINT start, DOUBLEPOINT end) { SheetLine(mDrawer, mOrigin, kTableLine, 0, {}, 0, end, start); }
    void text(double dX, double dY, double width, const std::string& value, int horizontal) {
        mDrawer.SheetText(kTableText, {mOrigin.X + dX, mOrigin.Y + dY}, width, value, kMiddle, horizontal);
    }

    TAirportStructObject& mDrawer;
    DOUBLEPOINT mOrigin;
    double mY = 75;
};

} // namespace

// A height of 60 with a visibility of 550 gives "60x550"; if one of them is zero or negative, the
// other stands alone.
std::string MinimumText(const TMinimumPair& item) {
    if (item.height <= 0 && item.visibility <= 0) return {};
    if (item.height <= 0) return std::to_string(item.visibility);
    if (item.visibility <= 0) return std::to_string(item.height);
    return std::to_string(item.height) + "x" + std::to_string(item.visibility);
}

void AddMeteoValue(TMeteoTable& table, const std::string& designator, const std::string& category, int kind,
                   const TMinimumPair& item, int index) {
    // An empty pair creates no record, so a runway direction without minima does not appear.
    if (!hasValue(item)) return;
    auto record = std::find_if(table.begin(), table.end(), [&](const TMeteoTableRecord& r) { return r.rowText == designator; });
    if (record == table.end()) {
        table.push_back(TMeteoTableRecord{.rowText = designator});
        // push_back can invalidate the iterator from the search, so it is set again to the new
        // last record.
        record = table.end() - 1;
    }
    (kind == 0 ? record->landing : record->takeoff) = 1;
    for (std::size_t column = 1; column <= 4; ++column) {
        // Category "AB" fills columns 1 and 2; column 0 is not used. A later value for the same
        // slot and letter replaces the earlier one.
        if (category.find(kCategories[column - 1]) == std::string::npos) continue;
        if (kind == 1 && index >= 0 && index < 6) record->takeoffValues[std::size_t(index)][column] = item;
        if (kind == 0 && index >= 0 && index < 12) record->landingValues[std::size_t(index)][column] = item;
    }
}

void DrawMeteoMinimaTable(TAirportStructObject& drawer, const TAdHpMeteominimum& minima, const DOUBLEPOINT& origin) {
    TMeteoTable table;
    for (const TRwyMeteominimum& element : minima) {
        if (element.hasTakeoff)
            for (std::size_t i = 0; i < element.takeoff.size(); ++i)
                AddMeteoValue(table, element.designator, element.category, 1, element.takeoff[i], int(i));
        if (element.hasApproach)
            for (std::size_t i = 0; i < element.approach.size(); ++i)
                AddMeteoValue(table, element.designator, element.category, 0, element.approach[i], int(i));
    }
    if (drawer.IsReady()) MinimaTable(drawer, origin).Draw(table);
}

} // namespace aip
