// The routes page's rules without a window: segment metric, standard usage structure, direction
// and the region of a new segment.

#include "InputRoutes.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

double rad(double degrees) { return degrees * std::numbers::pi / 180; }

TSegmentEnd at(double latDeg, double lonDeg, double variationDeg = -100) {
    return {rad(latDeg), rad(lonDeg), variationDeg};
}

// An inverse that answers the same leg both ways: `forwardDeg` out, `reverseDeg` back.
TInverseGeodesy fixedLeg(double metres, double forwardDeg, double reverseDeg) {
    return [=](double b1, double, double, double, double* azimuth) {
        *azimuth = rad(b1 == 0 ? forwardDeg : reverseDeg);
        return metres;
    };
}

// The three points of the fixture route and the WGS 84 legs between them by GeodSolve -i
// (GeographicLib 2.1.2): azimuths -150.00641 and -64.98808 are 209.99359 and 295.01192.
TEST(SegmentMetric, LegsOfAFixtureRouteOnWgs84) {
    const TSegmentEnd a = at(55, 37, 10), b = at(56, 38, -100), c = at(56.5, 36, 8.4);
    const TInverseGeodesy wgs84 = InverseOnMap(nullptr);
    // 128015.134 m: 29.169 out, 209.994 back; the start's variation 10 E, the end's none.
    EXPECT_EQ(SegmentMetric(a, b, wgs84, TLengthUnits::Metric), (TSegmentMetric{128.0, "KM", 29, 19, 210, 210}));
    EXPECT_EQ(SegmentMetric(a, b, wgs84, TLengthUnits::English), (TSegmentMetric{69.1, "NM", 29, 19, 210, 210}));
    // 135898.554 m: 295.012 out, 113.349 back (113.349 - 8.4 = 104.949).
    EXPECT_EQ(SegmentMetric(b, c, wgs84, TLengthUnits::Metric), (TSegmentMetric{135.9, "KM", 295, 295, 113, 105}));
    EXPECT_EQ(SegmentMetric(b, c, wgs84, TLengthUnits::English), (TSegmentMetric{73.4, "NM", 295, 295, 113, 105}));
}

TEST(SegmentMetric, RoundsHalvesToEvenAndKeepsTheTrackInRange) {
    struct Case {
        double metres, forwardDeg, reverseDeg, startVariation, endVariation;
        TSegmentMetric stored;
    };
    const Case cases[] = {
        {250, 359.6, 179.6, -100, -100, {0.2, "KM", 360, 360, 180, 180}},   // north: 359.6 stores 360
        {350, 0.5, 180.5, -100, -100, {0.4, "KM", 0, 0, 180, 180}},
        {1000, 2.5, 182.5, 3.0, -3.0, {1.0, "KM", 2, 360, 182, 186}},      // -0.5 + 360 = 359.5 → 360
        {1000, 10, 190, -90, -91, {1.0, "KM", 10, 100, 190, 190}},        // -90 is a variation, -91 none
        {1000, 350, 170, -20, 175, {1.0, "KM", 350, 10, 170, 355}},       // wraps past 360 and below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forwardDeg);
        EXPECT_EQ(SegmentMetric(at(0, 0, c.startVariation), at(1, 0, c.endVariation),
                                fixedLeg(c.metres, c.forwardDeg, c.reverseDeg), TLengthUnits::Metric),
                  c.stored);
    }
}

TEST(StandardSegmentUses, BandsByTheSegmentsLimits) {
    const TBandLimit own{true, 0};
    auto fl = [](int level) { return TBandLimit{false, level}; };
    struct Case {
        int lowerM, upperM;
        std::vector<TSegmentUseBand> uses;
    };
    const Case cases[] = {
        {0, 30000, {{"VFR", fl(0), fl(90)}, {"OAT", fl(120), fl(150)}, {"GAT", fl(160), fl(300)},
                    {"CAT", fl(410), own}}},                          // ground to a null upper limit
        {3000, 6000, {{"OAT", fl(120), fl(150)}, {"GAT", fl(160), fl(300)}}},
        {900, 3650, {{"VFR", own, fl(90)}}},                           // the own lower limit; 3650 not above
        {2750, 4900, {{"OAT", fl(120), fl(150)}}},
        {12500, 30000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lowerM) + ".." + std::to_string(c.upperM));
        EXPECT_EQ(StandardSegmentUses(c.lowerM, c.upperM), c.uses);
    }
}

TEST(SegmentDirection, ByTheMagneticTracksSet) {
    EXPECT_EQ(SegmentDirectionCode(true, false), "F");
    EXPECT_EQ(SegmentDirectionCode(false, true), "B");
    EXPECT_EQ(SegmentDirectionCode(true, true), "D");
    EXPECT_EQ(SegmentDirectionCode(false, false), std::nullopt);
}

TEST(NewSegmentRegion, LastSegmentsThenTheCurrentThenTheDefault) {
    EXPECT_EQ(NewSegmentRegion(7, 5, 1), 7);
    EXPECT_EQ(NewSegmentRegion(std::nullopt, 5, 1), 5);
    EXPECT_EQ(NewSegmentRegion(std::nullopt, 0, 1), 1);
}

} // namespace
