#pragma once
// Tiny maps for the host's tests, written with the map access library on the program's classifier:
// one object of each local at known plane points.

#include <string>

namespace maptest {

// The plane (metres, x north, y east) of the demo objects: all lie in a square of 2 km from here.
inline constexpr double kNorth = 6100000, kEast = 500000;

// Keys of the demo site's objects, in the order they are committed.
inline constexpr long kAreaKey = 1, kLineKey = 2, kPointKey = 3, kTextKey = 4, kVectorKey = 5;

// Where they lie: the area is the square [kNorth, kNorth + 1000] x [kEast, kEast + 1000]; the line
// runs east at kNorth + 1500 from kEast to kEast + 1000; the point, text and vector start at these.
inline constexpr double kPointNorth = kNorth + 500, kPointEast = kEast + 1500;
inline constexpr double kTextNorth = kNorth + 1800, kTextEast = kEast + 1800;
inline constexpr double kVectorNorth = kNorth + 1200, kVectorEast = kEast + 1200;

// A site file holding the area, the line, the point, the text "Ручей" and the vector. Throws
// std::runtime_error with the library's reason when it cannot be written.
void writeDemoSite(const std::string& file, const std::string& rscFile);
// A site file holding one point object (key 1) at that plane point.
void writePointSite(const std::string& file, const std::string& rscFile, double north, double east);

} // namespace maptest
