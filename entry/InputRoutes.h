#pragma once
// The rules of the routes page of the general entry form that need no window: the metric of a
// segment (length and the four tracks from the inverse geodesic problem and the ends' magnetic
// variations), the standard usage structure of a segment by level bands, the direction of a segment
// by its magnetic tracks and the region of a new segment.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Distance in metres from (b1, l1) to (b2, l2), radians; *azimuth the direction at the first point,
// radians.
using TInverseGeodesy = std::function<double(double b1, double l1, double b2, double l2, double* azimuth)>;
// On the map when one is open (the map library answers 0 without one), else on WGS 84.
TInverseGeodesy InverseOnMap(void* map);

// One end of a segment: position in radians, the magnetic variation in degrees there (east
// positive; below -90 means none).
struct TSegmentEnd {
    double latRad = 0, lonRad = 0;
    double variationDeg = 0;
};

enum class TLengthUnits { Metric, English };   // the items of "Единицы": KM or NM

struct TSegmentMetric {
    double length = 0;        // in the unit, rounded to 0.1
    std::string unitCode;     // "KM" or "NM"
    int trueTrack = 0, magTrack = 0, reverseTrueTrack = 0, reverseMagTrack = 0;   // whole degrees, 0..360
    friend bool operator==(const TSegmentMetric&, const TSegmentMetric&) = default;
};

// To a whole number, halves to even, as the stored metric rounds.
double RoundHalfEven(double value);
// The magnetic track of a true track, degrees in [0, 360); a variation below -90 leaves the true one.
double MagneticTrack(double trueTrackDeg, double variationDeg);
TSegmentMetric SegmentMetric(const TSegmentEnd& start, const TSegmentEnd& end, const TInverseGeodesy& inverse,
                             TLengthUnits units);

// The direction code of a segment: "F" with only the forward magnetic track, "B" with only the
// reverse one, "D" with both, none with neither.
std::optional<std::string> SegmentDirectionCode(bool hasMagTrack, bool hasReverseMagTrack);

// A limit of one band of the standard structure: a flight level, or the segment's own limit.
struct TBandLimit {
    bool own = false;
    int flightLevel = 0;
    friend bool operator==(const TBandLimit&, const TBandLimit&) = default;
};
struct TSegmentUseBand {
    std::string usageCode;    // CODE_RTE_AVBL
    TBandLimit lower, upper;
    friend bool operator==(const TSegmentUseBand&, const TSegmentUseBand&) = default;
};
// The usages of the standard structure for a segment between lowerM and upperM metres (a null upper
// limit is 30000 m), in the order they are inserted.
std::vector<TSegmentUseBand> StandardSegmentUses(int lowerM, int upperM);

// The region of a new segment: the last segment's, else the current region when not 0, else the
// region of world region "UU".
std::int32_t NewSegmentRegion(std::optional<std::int32_t> lastSegmentRegion, std::int32_t currentRegion,
                              std::int32_t defaultRegion);
