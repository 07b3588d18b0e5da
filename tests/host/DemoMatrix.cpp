/*
 * Samples one height formula at the centres of a fixed grid of 200 by 70 cells and writes the
 * results as text. The formula works in metres from threshold 09 and the grid in degrees, so the
 * writer turns each cell centre into metres with one flat scale per axis.
 */
#include "DemoMatrix.h"

#include "Number.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace maptest {

namespace {

constexpr double kWestDeg = 37.90, kSouthDeg = 55.80, kCellDeg = 0.001;
constexpr int kCols = 200, kRows = 70;
constexpr double kThresholdLatDeg = 55.0 + 50.0 / 60, kThresholdLonDeg = 37.0 + 58.0 / 60 + 40.0 / 3600;
constexpr double kMetresPerDeg = 111320;   // near enough for made-up terrain

} // namespace

double demoTerrainHeight(double eastM, double northM) {
    constexpr double kThresholdElevation = 148, kSlopePerMetre = 0.004, kRiseHeight = 50, kRiseOut = 600, kRiseRadius = 250;
    const double fromRise = std::hypot(eastM + kRiseOut, northM) / kRiseRadius;
    return kThresholdElevation + kSlopePerMetre * eastM + kRiseHeight * std::exp(-fromRise * fromRise);
}

void writeDemoMatrix(const std::string& file) {
    // A degree of longitude shrinks with the cosine of the latitude: about 62.5 km here.
    const double metresPerLonDeg = kMetresPerDeg * std::cos(kThresholdLatDeg * std::numbers::pi / 180);
    std::ofstream out(file);
    out << "ncols " << kCols << "\nnrows " << kRows << "\nxllcorner " << win::formatFixed(kWestDeg, 3) << "\nyllcorner "
        << win::formatFixed(kSouthDeg, 3) << "\ncellsize " << win::formatFixed(kCellDeg, 3) << "\nnodata_value -9999\n";
    for (int row = kRows - 1; row >= 0; --row) {   // the northern row first
        for (int col = 0; col < kCols; ++col) {
            const double east = (kWestDeg + (col + 0.5) * kCellDeg - kThresholdLonDeg) * metresPerLonDeg;
            const double north = (kSouthDeg + (row + 0.5) * kCellDeg - kThresholdLatDeg) * kMetresPerDeg;
            out << (col ? " " : "") << win::formatFixed(demoTerrainHeight(east, north), 1);
        }
        out << '\n';
    }
    // Checked once, at the end: a failed open or write leaves the stream failed, and the flush
    // brings out errors still held in the buffer.
    if (!out.flush()) throw std::runtime_error(file + " cannot be written");
}

} // namespace maptest
