/*
 * Works out a segment's metric, usage bands, direction code and region from plain values, with no
 * database or window. SegmentMetric solves the inverse problem in both directions through the
 * function it is handed, which InverseOnMap can supply, then takes off the variations and rounds
 * last.
 */
#include "InputRoutes.h"

#include "Geodesy.h"
#include "gevcore.h"

#include <cfenv>
#include <cmath>
#include <numbers>

namespace {

// The bound itself still counts as a variation: -90 is subtracted, -90.5 is ignored.
constexpr double kNoVariationBelow = -90;
constexpr double kMetresPerKm = 1000, kMetresPerNm = 1852;

double degrees(double radians) { return radians * 180 / std::numbers::pi; }

int wholeDegrees(double trackDeg) { return int(RoundHalfEven(trackDeg)); }

} // namespace

TInverseGeodesy InverseOnMap(void* map) {
    // The function keeps the bare map pointer, so the map must stay open for as long as the
    // function is in use.
    if (map) return [map](double b1, double l1, double b2, double l2, double* azimuth) {
        return mapInversePositionComputation(map, b1, l1, b2, l2, azimuth);
    };
    return [](double b1, double l1, double b2, double l2, double* azimuth) {
        const gev::GeodesicLeg leg = gev::inverse({b1, l1}, {b2, l2});
        *azimuth = leg.azimuthRad;
        return leg.distanceM;
    };
}

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, so the mode is set for the call and then put
    // back for other code. 2.5 becomes 2 and 3.5 becomes 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

double MagneticTrack(double trueTrackDeg, double variationDeg) {
    double track = variationDeg >= kNoVariationBelow ? trueTrackDeg - variationDeg : trueTrackDeg;
    // One turn either way is enough for a track within the circle and an ordinary variation: 5
    // less 10 is -5, which becomes 355.
    if (track < 0) track += 360;
    if (track >= 360) track -= 360;
    return track;
}

TSegmentMetric SegmentMetric(const TSegmentEnd& start, const TSegmentEnd& end, const TInverseGeodesy& inverse,
                             TLengthUnits units) {
    double forwardAzimuth = 0, reverseAzimuth = 0;
    const double forward = inverse(start.latRad, start.lonRad, end.latRad, end.lonRad, &forwardAzimuth);
    const double reverse = inverse(end.latRad, end.lonRad, start.latRad, start.lonRad, &reverseAzimuth);
    const double trueTrack = degrees(forwardAzimuth), reverseTrack = degrees(reverseAzimuth);
    const bool metric = units == TLengthUnits::Metric;
    TSegmentMetric result;
    // Averages both directions and rounds in tenths: 12345 m is 12.345 km, times ten 123.45,
    // rounded 123, stored as 12.3.
    result.length = RoundHalfEven((forward + reverse) / 2 / (metric ? kMetresPerKm : kMetresPerNm) * 10) / 10;
    result.unitCode = metric ? "KM" : "NM";
    result.trueTrack = wholeDegrees(trueTrack);
    // Starts from the unrounded track: 100.4 less 0.8 is 99.6 and gives 100, where the rounded 100
    // would give 99. Rounding comes after the wrap, so 359.7 is stored as 360.
    result.magTrack = wholeDegrees(MagneticTrack(trueTrack, start.variationDeg));
    result.reverseTrueTrack = wholeDegrees(reverseTrack);
    // The reverse track starts at the far end, hence that end's variation.
    result.reverseMagTrack = wholeDegrees(MagneticTrack(reverseTrack, end.variationDeg));
    return result;
}

std::optional<std::string> SegmentDirectionCode(bool hasMagTrack, bool hasReverseMagTrack) {
    if (hasMagTrack && hasReverseMagTrack) return "D";
    if (hasMagTrack) return "F";
    if (hasReverseMagTrack) return "B";
    return std::nullopt;
}

std::vector<TSegmentUseBand> StandardSegmentUses(int lowerM, int upperM) {
    const TBandLimit own{true, 0};
    auto level = [](int flightLevel) { return TBandLimit{false, flightLevel}; };
    // Both comparisons are strict, so a segment that ends exactly at the height misses the band.
    // From 0 to 5000 m the result is VFR, OAT and GAT, without CAT.
    auto spans = [&](int metres) { return lowerM < metres && upperM > metres; };
    std::vector<TSegmentUseBand> uses;
    // Only the lower limit decides here. A segment from 300 m keeps its own lower limit, one from
    // 0 gets flight level 0.
    if (lowerM < 2750) uses.push_back({"VFR", lowerM == 0 ? level(0) : own, level(90)});
    if (spans(3650)) uses.push_back({"OAT", level(120), level(150)});
    if (spans(4900)) uses.push_back({"GAT", level(160), level(300)});
    if (spans(12500)) uses.push_back({"CAT", level(410), own});
    return uses;
}

std::int32_t NewSegmentRegion(std::optional<std::int32_t> lastSegmentRegion, std::int32_t currentRegion,
                              std::int32_t defaultRegion) {
    // The last segment's region is taken even when it is 0; the zero test applies to the current
    // region alone.
    if (lastSegmentRegion) return *lastSegmentRegion;
    return currentRegion != 0 ? currentRegion : defaultRegion;
}
