#pragma once
// A fresh chart on the program's classifier for the map output tests, with a point output and a
// route output attached to it, and small helpers to make and inspect objects.

#include "TestMap.h"
#include "uQveOutput.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace maptest {

inline constexpr double kRad = std::numbers::pi / 180;

// A point of the given type at degrees, with its ident and name.
TNavPoint navPoint(int id, int type, double latDeg, double lonDeg, const std::string& ident = "ABC",
                   const std::string& name = "Пункт");
// The point `metres` north of the given one.
T3dPoint movedNorth(HMAP map, const T3dPoint& point, double metres);

// A new chart with a point output and a route output on it; the route output draws its segment
// ends through the point output.
class ScratchChart {
public:
    ScratchChart();
    ~ScratchChart();
    ScratchChart(const ScratchChart&) = delete;
    ScratchChart& operator=(const ScratchChart&) = delete;

    // Keys of the site's objects of the code, in key order.
    std::vector<long> keysOf(long code) const;
    // The object of the key in a handle of its own.
    TMapObject load(long key) const;
    std::string sem(long key, int code, long number = 1) const;
    long semCount(long key, int code) const;
    // An object made by hand, carrying the database id (none for 0) and a status ("" for none).
    long commitRaw(long code, int local, int id, const std::string& status = "", double latDeg = 55.5,
                   double lonDeg = 37.5);
    double planeX(long key, long point) const;
    double planeY(long key, long point) const;

    gevtest::ScratchFolder folder;
    HMAP map = nullptr;
    TPointObject points;
    TRouteObject routes;
};

class MapSiteTest : public ::testing::Test, public ScratchChart {};

} // namespace maptest
