// Writes the maps of the host's transcripts: host_test_map FOLDER CLASSIFIER writes FOLDER/demo.sit
// on the program's classifier, and FOLDER/topo.sit on a copy of it under a name of its own
// (FOLDER/topo.rsc), a map without aeronautical charts; the sites an earlier run kept for the maps
// (FOLDER/demo.sit.ini) go with them. Beside them FOLDER/demo.asc, the demo height matrix around
// Zorevsk (UXAA); host_test_map --matrix FILE writes that matrix alone.
#include "MapFixture.h"

#include "Number.h"

#include <filesystem>
#include <fstream>
#include <cmath>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// A classifier like the program's, but under a name that is not the program's.
void writeForeignClassifier(const std::filesystem::path& file, const std::string& ownClassifier) {
    std::ifstream in(ownClassifier);
    if (!in) throw std::runtime_error(ownClassifier + " cannot be read");
    std::ofstream out(file);
    for (std::string line; std::getline(in, line);) out << (line.rfind("NAME\t", 0) == 0 ? "NAME\tTopography" : line) << '\n';
    if (!out) throw std::runtime_error(file.string() + " cannot be written");
}

// The demo terrain, an ESRI ASCII grid of WGS 84 degrees: a gentle slope rising 4 m a kilometre to
// the east, through the elevation of threshold 09 (148 m), and a rise on the approach to 09 whose
// top, 600 m out on the centre line, stands 50 m above the slope (more than the terrain chart's
// band of 42 m above the threshold).
void writeDemoMatrix(const std::filesystem::path& file) {
    constexpr double kWestDeg = 37.90, kSouthDeg = 55.80, kCellDeg = 0.001;
    constexpr int kCols = 200, kRows = 70;
    constexpr double kThresholdLatDeg = 55.0 + 50.0 / 60, kThresholdLonDeg = 37.0 + 58.0 / 60 + 40.0 / 3600;
    constexpr double kThresholdElevation = 148, kSlopePerMetre = 0.004, kRiseHeight = 50, kRiseOut = 600,
                     kRiseRadius = 250;
    constexpr double kMetresPerDeg = 111320;
    const double metresPerLonDeg = kMetresPerDeg * std::cos(kThresholdLatDeg * std::numbers::pi / 180);
    std::ofstream out(file);
    out << "ncols " << kCols << "\nnrows " << kRows << "\nxllcorner " << win::formatFixed(kWestDeg, 3) << "\nyllcorner "
        << win::formatFixed(kSouthDeg, 3) << "\ncellsize " << win::formatFixed(kCellDeg, 3) << "\nnodata_value -9999\n";
    for (int row = kRows - 1; row >= 0; --row) {   // the northern row first
        for (int col = 0; col < kCols; ++col) {
            const double east = (kWestDeg + (col + 0.5) * kCellDeg - kThresholdLonDeg) * metresPerLonDeg;
            const double north = (kSouthDeg + (row + 0.5) * kCellDeg - kThresholdLatDeg) * kMetresPerDeg;
            const double fromRise = std::hypot(east + kRiseOut, north) / kRiseRadius;
            const double height = kThresholdElevation + kSlopePerMetre * east + kRiseHeight * std::exp(-fromRise * fromRise);
            out << (col ? " " : "") << win::formatFixed(height, 1);
        }
        out << '\n';
    }
    if (!out.flush()) throw std::runtime_error(file.string() + " cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: host_test_map FOLDER CLASSIFIER | host_test_map --matrix FILE" << std::endl;
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--matrix") {
            writeDemoMatrix(argv[2]);
            return 0;
        }
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / "demo.sit");
        std::filesystem::remove(folder / "demo.sit.ini");
        maptest::writeDemoSite((folder / "demo.sit").string(), argv[2]);
        writeDemoMatrix(folder / "demo.asc");
        std::filesystem::remove(folder / "topo.sit");
        writeForeignClassifier(folder / "topo.rsc", argv[2]);
        maptest::writePointSite((folder / "topo.sit").string(), (folder / "topo.rsc").string(), maptest::kNorth,
                                maptest::kEast);
    } catch (const std::exception& e) {
        std::cerr << "host_test_map: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
