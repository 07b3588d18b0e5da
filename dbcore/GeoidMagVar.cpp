/*
 * Holds one geoid and one magnetic variation matrix for the whole process and reads values from
 * them. The geoid counts only when GeoidState has both a handle and its use flag set, while the
 * variation readers take the matrix as an argument instead of using MagVarMatrix. Paths are
 * converted to code page 1251 for the map library.
 */
#include "GeoidMagVar.h"

#include "Codec.h"
#include "uQveUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

TGeoidState GeoidState;
HMAP MagVarMatrix = nullptr;

namespace {

constexpr std::size_t kMaxFileName = 256;
constexpr long kRadiansMode = 4;

std::int32_t mapPointKind(HMAP map) {
    MAPREGISTEREX reg{};
    reg.Length = sizeof reg;
    return mapGetMapInfo(map, 1, &reg, nullptr) ? reg.PointKind : 0;
}

} // namespace

bool OpenGeoid(HMAP map, const std::string& fileName) {
    std::error_code error;
    // An empty name or a missing file is no error, as the geoid is optional: the old one is closed
    // and the answer is true.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) {
        CloseGeoid();
        return true;
    }
    GeoidState.PointKind = mapPointKind(map);
    GeoidState.Handle = mapOpenEgm2008(win::utf8ToCp1251(fileName).c_str());
    GeoidState.FileName = win::utf8Left(fileName, kMaxFileName);
    if (GeoidState.Handle) return true;
    // Drops the point kind and file name stored above, together with the use flag.
    CloseGeoid();
    return false;
}

void CloseGeoid() {
    if (GeoidState.Handle) mapCloseEgm2008(GeoidState.Handle);
    GeoidState = TGeoidState{};
}

double AddGeoidHeight(double latitude, double longitude, double height) {
    if (!GeoidState.Handle || !GeoidState.Use) return height;
    double undulation = 0;
    // A failed reading returns the height unchanged, just as a geoid not in use does.
    if (!mapReadEgm2008(GeoidState.Handle, kRadiansMode, latitude, longitude, &undulation)) return height;
    return height + undulation;
}

double AddGeoidHeightAt(const T3dPoint& point) { return AddGeoidHeight(point.x, point.y, point.h); }

bool OpenMagVarMatrix(const std::string& fileName) {
    CloseMagVarMatrix();
    MagVarMatrix = mapOpenMtr(win::utf8ToCp1251(fileName).c_str(), 0);
    return MagVarMatrix != nullptr;
}

void CloseMagVarMatrix() {
    if (MagVarMatrix) mapCloseMtr(MagVarMatrix);
    MagVarMatrix = nullptr;
}

double MagVarAt(HMAP matrix, const T3dPoint& point) {
    if (!matrix) return kNoMagVar;
    // Copies, because mapGeoToPlane converts in place and the point is const.
    double x = point.x, y = point.y;
    if (!mapGeoToPlane(matrix, &x, &y)) return kNoMagVar;
    const double value = mapGetHeightValue(matrix, x, y);
    return value < kNoHeightBelow ? kNoMagVar : value;
}

db::Variant MagVarOfCoords(HMAP matrix, const db::Variant& latitude, const db::Variant& longitude) {
    if (!matrix || latitude.isNull() || longitude.isNull()) return {};
    T3dPoint point;
    point.kind = kValidPointKind;
    point.x = DmsToRadians(latitude);
    point.y = DmsToRadians(longitude);
    const double variation = MagVarAt(matrix, point);
    // Exact comparison works here, as MagVarAt returns the constant itself.
    return variation == kNoMagVar ? db::Variant() : db::Variant(variation);
}

std::string ShortMapPath(const std::string& path, int length) {
    std::vector<char> buffer(256, '\0');
    // The limit of 255 leaves the last byte of the zeroed buffer for the terminator.
    if (!mapPathToShort(win::utf8ToCp1251(path).c_str(), buffer.data(), long(std::min<std::size_t>(std::size_t(length), buffer.size() - 1))))
        return {};
    return dbcore::trimmed(win::fromCp1251(buffer.data()));
}
