#pragma once
// The demo height matrix around Zorevsk (UXAA): an ESRI ASCII grid of WGS 84 degrees written beside
// the demo map, the terrain under the terrain chart of runway 09.

#include <string>

namespace maptest {

// The terrain in metres at a point east and north of threshold 09 (55°50'00"N 037°58'40"E, 148 m):
// a gentle slope rising 4 m a kilometre to the east, through the threshold's elevation, and a rise
// on the approach to 09 whose top, 600 m out on the centre line, stands 50 m above the slope (more
// than the terrain chart's band of 42 m above the threshold).
double demoTerrainHeight(double eastM, double northM);
// Writes the grid; throws std::runtime_error when the file cannot be written.
void writeDemoMatrix(const std::string& file);

} // namespace maptest
