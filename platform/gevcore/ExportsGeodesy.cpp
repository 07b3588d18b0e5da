// Exports: geodesy, picture coordinates, height matrices and the geoid.
#include "Exports.h"
#include "FileUtil.h"
#include "gevcore.h"

#include <GeographicLib/Geoid.hpp>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;
using namespace gev;

namespace {

// Both lengths are per inch of screen, which makes a pixel 0.0254 / 96 = 0.000264583 m wide before
// the map scale is applied.
constexpr double kMetresPerInch = 0.0254;
constexpr double kPixelsPerInch = 96;
// Converts in both directions: multiply radians for the matrices and the geoid, which take
// degrees, and divide to come back to the radians of the other calls.
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Ground metres under one pixel, with showScale as the denominator of the scale. At 1:10000 this
// gives 10000 * 0.0254 / 96, about 2.646 m.
double metresPerPixel(const Document& doc) { return doc.showScale * kMetresPerInch / kPixelsPerInch; }

// Latitude and longitude are radians. The slack of 1e-12 lets a pole that picked up rounding error
// still pass, and the finite tests are needed because NaN compares false with any limit. Longitude
// has no range limit here.
GeoPoint geoOf(double b, double l) {
    if (!std::isfinite(b) || !std::isfinite(l) || std::fabs(b) > std::numbers::pi / 2 + 1e-12)
        throw MapError("not a geodetic point");
    return {b, l};
}

// Asks the matrices in the order they were added and stops at the first that has a value, so where
// two overlap the earlier one decides. Empty means that none of them has a height there.
std::optional<double> heightAt(const Document& doc, GeoPoint g) {
    for (const auto& grid : doc.matrices)
        if (const auto v = grid->value(g.latRad * kDegPerRad, g.lonRad * kDegPerRad)) return v;
    return std::nullopt;
}

// Mode 0 and the read-only flag are accepted alike. The cast compares the mode as 32 unsigned
// bits, so a flag with its top bit set still matches when it arrives as a negative long.
std::shared_ptr<const HeightGrid> readGrid(const char* name, long mode) {
    if (mode != 0 && std::uint32_t(mode) != kOpenReadOnly) throw MapError("unknown access mode");
    return std::make_shared<const HeightGrid>(HeightGrid::read(pathFromCp1251(&required(name, "file name"))));
}

// Finds the grid by its stored type, so a handle of another kind is refused. The reference carries
// no share of ownership and must not be kept beyond mapCloseEgm2008.
GeographicLib::Geoid& geoidOf(HGEOID geoid) {
    auto* g = Registry::instance().find<std::shared_ptr<GeographicLib::Geoid>>(geoid);
    if (!g) throw MapError("not a geoid handle");
    return **g;
}

} // namespace

extern "C" {

// Converts in place: b enters as latitude in radians and leaves as plane x (north), l enters as
// longitude and leaves as plane y (east). The fourth argument is never read or written, which is
// why mapGeoToPlane can pass null for it.
long mapGeoWGS84ToPlane3D(HMAP map, double* b, double* l, double*) {
    return guarded(0L, [&] {
        double &lat = required(b, "latitude"), &lon = required(l, "longitude");
        // The result is held apart from the caller's two variables, so an error in the check or
        // the projection leaves both as they were.
        const PlaneXY xy = geoToPlane(documentOfAny(map)->projection, geoOf(lat, lon));
        lat = xy.x;
        lon = xy.y;
        return 1L;
    });
}

long mapGeoToPlane(HMAP map, double* b, double* l) { return mapGeoWGS84ToPlane3D(map, b, l, nullptr); }

// In place again, the other way: plane x becomes latitude and plane y longitude, both in radians.
long mapPlaneToGeoWGS84(HMAP map, double* x, double* y) {
    return guarded(0L, [&] {
        double &px = required(x, "x"), &py = required(y, "y");
        if (!std::isfinite(px) || !std::isfinite(py)) throw MapError("not a plane point");
        const GeoPoint g = planeToGeo(documentOfAny(map)->projection, {px, py});
        px = g.latRad;
        py = g.lonRad;
        return 1L;
    });
}

long mapPlaneToPicture(HMAP map, double* x, double* y) {
    return guarded(0L, [&] {
        auto doc = documentOfAny(map);
        double &px = required(x, "x"), &py = required(y, "y");
        // The plane values are copied first because px and py refer to the caller's variables: the
        // next line overwrites px, and the one after it still needs the old x. With m = 2 and the
        // origin at (1000, 2000), plane (900, 2200) becomes picture (100, 50).
        const double m = metresPerPixel(*doc), planeX = px, planeY = py;
        px = (planeY - doc->pictureOriginY) / m;   // picture x runs east
        py = (doc->pictureOriginX - planeX) / m;   // picture y runs south
        return 1L;
    });
}

// Undoes mapPlaneToPicture, provided the scale and the picture origin are the same for both calls.
// A mapSetShowScale in between changes m, and the round trip no longer returns to its start.
long mapPictureToPlane(HMAP map, double* x, double* y) {
    return guarded(0L, [&] {
        auto doc = documentOfAny(map);
        double &px = required(x, "x"), &py = required(y, "y");
        const double m = metresPerPixel(*doc), pictureX = px, pictureY = py;
        px = doc->pictureOriginX - pictureY * m;
        py = doc->pictureOriginY + pictureX * m;
        return 1L;
    });
}

double mapGetShowScale(HMAP map) {
    return guarded(0.0, [&] { return documentOfAny(map)->showScale; });
}

long mapSetShowScale(HMAP map, double scale) {
    return guarded(0L, [&] {
        // The lower limit keeps metresPerPixel above zero, which mapPlaneToPicture divides by.
        // Written as a negated range so that NaN is refused too.
        if (!(scale >= 1 && scale <= 1e9)) throw MapError("the scale must lie between 1 and 1e9");
        documentOfAny(map)->showScale = scale;
        return 1L;
    });
}

double mapInversePositionComputation(HMAP map, double b1, double l1, double b2, double l2, double* azimuth) {
    return guarded(0.0, [&] {
        // Called for its check of the handle; the result is dropped because the calculation runs
        // on the ellipsoid and needs no projection.
        documentOfAny(map);
        const GeodesicLeg leg = inverse(geoOf(b1, l1), geoOf(b2, l2));
        if (azimuth) *azimuth = leg.azimuthRad;
        return leg.distanceM;
    });
}

// Solves the forward problem: a start point, an azimuth and a distance give the end point. Angles
// are radians; b2 and l2 must be given, while azimuth2 may be null.
long mapDirectPositionComputation(HMAP map, double b1, double l1, double azimuth, double distance, double* b2, double* l2,
                                  double* azimuth2) {
    return guarded(0L, [&] {
        documentOfAny(map);
        if (!std::isfinite(azimuth) || !std::isfinite(distance)) throw MapError("not a direction and distance");
        const GeodesicEnd end = direct(geoOf(b1, l1), azimuth, distance);
        required(b2, "latitude") = end.point.latRad;
        required(l2, "longitude") = end.point.lonRad;
        if (azimuth2) *azimuth2 = end.azimuthRad;
        return 1L;
    });
}

// The points hold geodetic values in plane fields: X is latitude and Y longitude, in radians, on
// input and output. The caller's buffer needs room for count entries.
long mapLoxodrome(HMAP map, const DOUBLEPOINT* first, const DOUBLEPOINT* second, DOUBLEPOINT* points, long count) {
    return guarded(0L, [&] {
        documentOfAny(map);
        const DOUBLEPOINT &a = required(first, "first point"), &b = required(second, "second point");
        if (count < 2 || count > 1000000) throw MapError("a rhumb line needs 2 to 1000000 points");
        const auto line = rhumbPoints(geoOf(a.X, a.Y), geoOf(b.X, b.Y), int(count));
        DOUBLEPOINT* out = &required(points, "point buffer");
        for (const auto& p : line) *out++ = DOUBLEPOINT{p.latRad, p.lonRad};
        return count;
    });
}

// Splits the absolute value and reports the sign through the return value, since the record gets
// the magnitude alone. For -0.5 rad the record is 28 degrees, 38 minutes, about 52.4 seconds and
// the result is -1; zero returns 1.
long mapRadianToDegree(const double* radian, GEODEGREE* degree) {
    return guarded(0L, [&] {
        const double angle = required(radian, "angle");
        if (!std::isfinite(angle)) throw MapError("not an angle");
        const double totalSeconds = std::fabs(angle) * kDegPerRad * 3600;
        int d = int(std::floor(totalSeconds / 3600));
        int m = int(std::floor((totalSeconds - d * 3600.0) / 60));
        float s = float(totalSeconds - d * 3600.0 - m * 60.0);
        if (s >= 60.0f) {   // single precision rounds 59.99999 up to a full minute
            s = 0;
            // The carry can run through to the degrees: 29.9999999999 degrees splits into 29, 59
            // and a float that rounds to 60, and ends as 30, 0, 0.
            if (++m == 60) {
                m = 0;
                ++d;
            }
        }
        required(degree, "degree record") = GEODEGREE{d, m, s};
        return angle < 0 ? -1L : 1L;
    });
}

// Wraps a single matrix in a temporary document of its own, so the height calls that take a map
// handle work on it as well.
HMAP mapOpenMtr(const char* name, long mode) {
    return guarded<HMAP>(nullptr, [&] {
        auto grid = readGrid(name, mode);
        auto doc = std::make_shared<Document>();
        doc->temporary = true;
        // The axis meridian is put through the middle of the grid, and plane coordinates given
        // with this handle refer to that projection.
        doc->projection.axisMeridianRad = grid->centreLonDeg() / kDegPerRad;
        doc->sites.push_back(std::make_shared<Site>());
        doc->main().name = fs::path(grid->fileName()).stem().string();
        // Must follow the lines above, which still read the grid: the move leaves the local
        // pointer empty.
        doc->matrices.push_back(std::move(grid));
        return registerDocument(doc);
    });
}

void mapCloseMtr(HMAP matrix) {
    guardedVoid([&] {
        auto doc = documentOf(matrix);
        // Keeps a map without matrices from being closed through this call.
        if (doc->matrices.empty()) throw MapError("not a matrix handle");
        forgetDocument(matrix, *doc);
    });
}

long mapOpenMtrForMap(HMAP map, const char* name, long mode) {
    return guarded(0L, [&] {
        auto doc = documentOf(map);
        // The grid is read before the list changes, so a file that fails to load adds nothing and
        // leaves the version alone. Being last in the list, it answers where the earlier matrices
        // have no height.
        doc->matrices.push_back(readGrid(name, mode));
        ++doc->version;
        return long(doc->matrices.size());
    });
}

long mapGetMtrCount(HMAP map) {
    return guarded(0L, [&] { return long(documentOfAny(map)->matrices.size()); });
}

// x and y are metres in the map's own projection. kNoHeight, not zero, stands for a missing
// height, because zero is a valid one.
double mapGetHeightValue(HMAP map, double x, double y) {
    return guarded(kNoHeight, [&] {
        auto doc = documentOfAny(map);
        return heightAt(*doc, planeToGeo(doc->projection, {x, y})).value_or(kNoHeight);
    });
}

long mapGetHeightArray(HMAP map, double* heights, long count, const DOUBLEPOINT* first, const DOUBLEPOINT* last) {
    return guarded(0L, [&] {
        auto doc = documentOfAny(map);
        const DOUBLEPOINT &a = required(first, "first point"), &b = required(last, "last point");
        if (count < 1 || count > 10000000) throw MapError("the number of heights must lie between 1 and 10000000");
        double* out = &required(heights, "height buffer");
        long found = 0;
        // Evenly from the first point to the last, both included.
        for (long i = 0; i < count; ++i) {
            // A single point would divide 0 by 0, so it takes the first point. With count 5, t
            // runs 0, 0.25, 0.5, 0.75, 1.
            const double t = count == 1 ? 0.0 : double(i) / double(count - 1);
            const auto h = heightAt(*doc, planeToGeo(doc->projection, {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}));
            // Gaps are filled with kNoHeight, so the buffer holds count entries in step with the
            // points, while the result counts just those with a height.
            out[i] = h.value_or(kNoHeight);
            found += h.has_value();
        }
        return found;
    });
}

HGEOID mapOpenEgm2008(const char* name) {
    return guarded<HGEOID>(nullptr, [&] {
        // Made absolute so that a bare file name still has a parent directory; GeographicLib would
        // take an empty one as a request for its default directory.
        const fs::path file = fs::absolute(fs::path(pathFromCp1251(&required(name, "file name"))));
        if (file.extension() != ".pgm") throw MapError("a geoid grid is a \".pgm\" file");
        if (!fs::exists(file)) throw MapError("the geoid grid \"" + file.string() + "\" is not found");
        try {
            // The constructor wants the name without extension and the directory separately. The
            // flags select cubic interpolation and leave the library's thread-safe mode off, so
            // one grid must not be queried from several threads at once.
            auto geoid = std::make_shared<GeographicLib::Geoid>(file.stem().string(), file.parent_path().string(), true, false);
            return Registry::instance().add(std::move(geoid));
        } catch (const GeographicLib::GeographicErr& e) {
            throw MapError("the geoid grid \"" + file.string() + "\" is refused: " + e.what());
        }
    });
}

long mapReadEgm2008(HGEOID geoid, long mode, double b, double l, double* undulation) {
    return guarded(0L, [&] {
        auto& g = geoidOf(geoid);
        if (mode != 4 && mode != 1) throw MapError("unknown coordinate mode " + std::to_string(mode));
        // Mode 4 takes radians and mode 1 degrees; the grid is asked in degrees. In mode 4 a
        // latitude of 0.785398 becomes 45.
        const double factor = mode == 4 ? kDegPerRad : 1.0;
        const double lat = b * factor, lon = l * factor;
        if (!(std::fabs(lat) <= 90) || !std::isfinite(lon)) throw MapError("not a geodetic point");
        required(undulation, "undulation") = g(lat, lon);
        return 1L;
    });
}

void mapCloseEgm2008(HGEOID geoid) {
    guardedVoid([&] {
        // Checks the kind of handle first, so that an object or map handle passed by mistake is
        // not removed.
        geoidOf(geoid);
        Registry::instance().remove(geoid);
    });
}

} // extern "C"
