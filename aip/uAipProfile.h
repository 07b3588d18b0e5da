#pragma once
// The runway profile sheet with the declared distances and the table of meteorological minima:
// the AIP drawings of the aerodrome infrastructure drawer, written over its public members into
// its site in plane coordinates. Offsets (dX up, dY right) count from a sheet origin.

#include "AerodromeLists.h"
#include "uQveOutput.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aip {

// A line of the code from origin + start to origin + end; the text under the text semantic when
// both are given; a colour other than 0 as semantic 31002. Its key, 0 when refused.
int SheetLine(TAirportStructObject& drawer, const DOUBLEPOINT& origin, int code, long colour, const std::string& text,
              int textSemantic, const DOUBLEPOINT& end, const DOUBLEPOINT& start = {0, 0});
// The same through every point (offsets from the origin).
int SheetPolyline(TAirportStructObject& drawer, const DOUBLEPOINT& origin, int code, long colour, const std::string& text,
                  int textSemantic, const std::vector<DOUBLEPOINT>& points);

// Draws one sheet per runway with more than one direction and at least 50 m long, the first at
// the reference point (converted from WGS 84 unless its kind is -1) moved by xOffset in X and
// -1500 in Y, each further one 3000 lower; origin returns the point for the next sheet.
void DrawRunwayProfile(TAirportStructObject& drawer, const TProfileObstacles& obstacles, double xOffset,
                       T3dPoint& origin);
// The first obstacle list of the direction, null when none.
const TAdHpObstacles* FindObstacleList(const TProfileObstacles& obstacles, std::int32_t directionId);

// ---- Meteorological minima -----------------------------------------------------------------------

// One runway direction's row group: values per kind and category A to D (columns 1 to 4, index 0
// unused), zero when none.
struct TMeteoTableRecord {
    std::string rowText;
    std::uint8_t takeoff = 0;
    std::uint8_t landing = 0;
    std::array<std::array<TMinimumPair, 5>, 6> takeoffValues = zeroPairs<6>();
    std::array<std::array<TMinimumPair, 5>, 12> landingValues = zeroPairs<12>();

private:
    template <std::size_t N> static std::array<std::array<TMinimumPair, 5>, N> zeroPairs() {
        std::array<std::array<TMinimumPair, 5>, N> pairs{};
        for (auto& row : pairs) row.fill(TMinimumPair{0, 0});
        return pairs;
    }
};
using TMeteoTable = std::vector<TMeteoTableRecord>;

// "" when both are 0 or less, the one above 0 alone, else "60x550".
std::string MinimumText(const TMinimumPair& item);
// Kind 0 landing, 1 take-off; an item without values is left out.
void AddMeteoValue(TMeteoTable& table, const std::string& designator, const std::string& category, int kind,
                   const TMinimumPair& item, int index);
// The table of the minima at the origin (plane X0, Y0).
void DrawMeteoMinimaTable(TAirportStructObject& drawer, const TAdHpMeteominimum& minima, const DOUBLEPOINT& origin);

} // namespace aip
