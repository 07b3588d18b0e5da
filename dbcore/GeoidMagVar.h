#pragma once
// The two optional data files of the task: the EGM2008 geoid, whose undulation the map output adds
// to heights, and the magnetic variation matrix, from which new points and aerodromes take their
// variation. Both are opened through the map access library and kept process-wide.

#include "T3dPoint.h"
#include "Variant.h"
#include "gevcore.h"

#include <cstdint>
#include <string>

struct TGeoidState {
    std::int32_t PointKind = 0;   // kind of the map's points, from its information record
    HGEOID Handle = nullptr;      // none when no geoid is open
    std::string FileName;         // at most 256 characters
    std::uint8_t Use = 0;         // add the undulation to heights
};
extern TGeoidState GeoidState;
extern HMAP MagVarMatrix;         // none when no matrix is open

// Magnetic variation in degrees (east positive) where the matrix has no value.
inline constexpr double kNoMagVar = -100;

// Opens the geoid file when it exists, otherwise closes the geoid. A geoid open before is not
// closed here (the settings close it first); the use flag is left as it is. False when the file
// exists but the library refuses it (the geoid is then closed).
bool OpenGeoid(HMAP map, const std::string& fileName);
// Closes an open geoid and empties GeoidState, its use flag included.
void CloseGeoid();
// The height plus the undulation at the point (radians) when a geoid is open and in use.
double AddGeoidHeight(double latitude, double longitude, double height);
double AddGeoidHeightAt(const T3dPoint& point);   // x latitude, y longitude, h height

// Opens the matrix file in place of the one open before; false, with no matrix open, when the
// library refuses it.
bool OpenMagVarMatrix(const std::string& fileName);
void CloseMagVarMatrix();
// The variation at a geodetic point (radians) in degrees; kNoMagVar without a matrix or a value.
double MagVarAt(HMAP matrix, const T3dPoint& point);
// The variation at packed coordinates as a double; null when either is null or there is no value.
db::Variant MagVarOfCoords(HMAP matrix, const db::Variant& latitude, const db::Variant& longitude);

// The path shortened by the map library to at most `length` characters, for display.
std::string ShortMapPath(const std::string& path, int length);
