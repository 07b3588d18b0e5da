#pragma once
// What the aerodrome entry form's actions compute without a window: the metric taken from a map
// object, the packed coordinates written from it, the targets of "Загрузка с карты" by sub-page, the
// checks and the position of a locator before its threshold, and the code of a published direction
// finder.

#include "Seam.h"
#include "T3dPoint.h"
#include "dlgSelLightSys.h"
#include "uDataModule.h"
#include "uQveUtils.h"

#include <optional>
#include <string>
#include <vector>

// The metric of a picked map object: WGS 84 radians with the map's heights, in point order; the
// rounded plane distance from each point to the next (0 for the last); the object's name.
struct TMapMetric {
    T3dArray Points;
    std::vector<int> Distances;
    std::string Name;
};

// Reads the picked object's metric; false when it has no point.
bool ReadMapMetric(HOBJ object, TMapMetric& metric);

// An angle in radians as a packed coordinate through the map library's degrees, minutes and
// single-precision seconds; negative south and west.
double PackedFromMapRadians(double radians);

// What "Загрузка с карты" does on a sub-page of the infrastructure page.
struct TMapTarget {
    int PickType;          // 1 point, 2 line, 3 closed line
    int MinPoints;         // the points a pick must give
    const char* HintWord;
    const char* ReplaceWord;   // empty: nothing is replaced
    const char* DeleteSql;
    const char* InsertSql;     // per point; for a stand the update of its row
    bool HeightUnit, Distance;
};
// By the sub-page of _pkStruct (1..5); none for the others.
const TMapTarget* MapTargetOf(int subPage);

// The locator and its threshold as the checks see them.
struct TLocatorInput {
    bool HasLocator = false;          // a current locator point with its ndb row
    db::Variant RwyDir, DistDer;      // of the ndb row
    bool AerodromeHasDirections = false;
    bool DirectionFound = false;      // the ndb row's direction among the aerodrome's
    std::string DirectionDesig;
    db::Variant ThresholdLat, ThresholdLong, TrueBearing, MagBearing;
};
// The message of the first check that fails, none when the position can be computed.
std::optional<std::string> LocatorPositionCheck(const TLocatorInput& in);
// The bearing of the direction in radians: true, or magnetic plus the variation.
double LocatorBearing(const db::Variant& trueBearing, const db::Variant& magBearing, const db::Variant& magVar);
// The locator `distance` metres before the threshold (radians) on the approach side of `bearing`;
// none when the geodesic computation fails.
std::optional<T3dPoint> LocatorPosition(double thresholdLat, double thresholdLong, double bearing, double distance,
                                        const TDirectGeodesic& direct);

// The item of the obstacle lists' kind filter that shows an obstacle: 1 single unmarked, 2 single
// marked, 3 group unmarked, 4 group marked (0 shows all).
int ObstacleKindOf(bool group, bool marked);
// The filter of the obstacle lists: the name text within the current region (all regions for none).
TObstacleFilter ObstacleListFilter(const std::string& name, std::int32_t region);

// The designated-point code of an aerodrome's direction finder: the ICAO code without its first two
// characters ("ZZ" for a code shorter than four), "DF" and the number.
std::string DirectionFinderCode(const std::string& codeIcao, int count);
