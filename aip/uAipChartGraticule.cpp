// The chart frame's graticule: ticks where meridians and parallels cross the four sides of the
// "$BOX" frame, every so many of them labelled with the angle.
#include "uAipChart.h"

#include "Codec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Finds the four corners of the stored frame object, picks tick spacing and length from the map
// scale, then works along each side in turn. For a side it steps through round angle values,
// intersects a temporary line for each value with the side, and commits a tick, and sometimes a
// text, at every hit. TickLength, TickInterval and LabelStep are members that DrawGraticule sets
// before it calls DrawGraticuleSide, which only reads them. Temporary lines are freed without
// being committed.
constexpr long kScratchLineCode = 10000001;
constexpr long kLongitudeTickCode = 1000700, kLatitudeTickCode = 1000600, kTickLabelCode = 1002020;
constexpr long kLabelHorizontalAlign = 6, kLabelVerticalAlign = 0x1018;
constexpr double kBandMargin = 0.001;   // radians beyond the side

// One row of spacing by scale; a label falls on each multiple of labelStep * interval, so {200,
// 60, 5} ticks every minute and labels every five.
struct GraticuleStep {
    long maxScaleThousands;   // s = scale / 1000 up to this
    std::int32_t interval;    // seconds of arc
    std::uint8_t labelStep;
};
// Rows must stay in ascending scale order because the first match wins; the LONG_MAX row
// guarantees a match.
constexpr GraticuleStep kSteps[] = {{50, 10, 6}, {200, 60, 5}, {500, 300, 6}, {1000, 600, 6}, {LONG_MAX, 3600, 1}};

struct Crossing {
    long value;   // seconds of arc
    DOUBLEPOINT point;
};

// The caller owns the returned handle and must free it; null when creation fails.
HOBJ scratchLine(HMAP map, HSITE site) {
    HOBJ line = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (line) mapRegisterObject(line, kScratchLineCode, kLocalLine);
    return line;
}

DOUBLEPOINT toWgs84(HMAP map, DOUBLEPOINT p) {
    mapPlaneToGeoWGS84(map, &p.X, &p.Y);
    return p;   // X latitude, Y longitude
}

// The crossing of the side with the meridian or parallel through `value`, when they cross.
bool crossingWith(HMAP map, HSITE site, HOBJ side, bool meridian, long value, double from, double to,
                  DOUBLEPOINT& point) {
    // `from` and `to` are latitudes for a meridian and longitudes for a parallel, in radians.
    HOBJ line = scratchLine(map, site);
    if (!line) return false;
    const double angle = ConvertArcSeconds(0, double(value));
    if (meridian) {
        mapAppendPointGeoWGS84(line, from, angle, 0);
        mapAppendPointGeoWGS84(line, to, angle, 0);
    } else {
        mapAppendPointGeoWGS84(line, angle, from, 0);
        mapAppendPointGeoWGS84(line, angle, to, 0);
    }
    bool crossed = false;
    if (HCROSS cross = mapCreateObjectCrossPoints(side, line)) {
        // Only the first intersection is taken; `point` has meaning only when true is returned.
        crossed = mapGetCrossPoint(cross, 1, &point) != 0;
        mapFreeCrossPoints(cross);
    }
    mapFreeObject(line);
    return crossed;
}

void commitLine(HMAP map, HSITE site, long code, const DOUBLEPOINT& first, const DOUBLEPOINT& second) {
    HOBJ tick = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (!tick) return;
    mapRegisterObject(tick, code, kLocalLine);
    mapAppendPointPlane(tick, first.X, first.Y, 0);
    mapAppendPointPlane(tick, second.X, second.Y, 0);
    mapCommitObject(tick);
    mapFreeObject(tick);
}

void commitLabel(HMAP map, HSITE site, const std::string& text, const DOUBLEPOINT& first, const DOUBLEPOINT& second) {
    HOBJ label = mapCreateSiteObject(map, site, kMetricDouble2D, 1);
    if (!label) return;
    mapRegisterObject(label, kTickLabelCode, kLocalText);
    mapAppendPointPlane(label, first.X, first.Y, 0);
    mapAppendPointPlane(label, second.X, second.Y, 0);
    // The text arrives as UTF-8 and has to be converted to the map's code page.
    mapPutText(label, win::utf8ToCp1251(text).c_str(), 0);
    mapPutTextHorizontalAlign(label, kLabelHorizontalAlign, 0);
    mapPutTextVerticalAlign(label, kLabelVerticalAlign, 0);
    mapCommitObject(label);
    mapFreeObject(label);
}

} // namespace

void TAirportAIPChart::DrawGraticule(HMAP map, HSITE site, long frameKey) {
    HOBJ frame = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (!frame) return;
    const bool loaded = mapSeekSiteObject(map, site, frame, frameKey) == 1;
    const long points = loaded ? mapPointCount(frame, 0) : 0;
    DFRAME box{};
    // Four corners are needed, with a fifth point allowed for a closed contour; the loop below
    // reads just the first four.
    if (points < 4 || points > 5 || !mapObjectFrame(frame, &box)) {
        mapFreeObject(frame);
        return;
    }
    const double cx = (box.X1 + box.X2) / 2, cy = (box.Y1 + box.Y2) / 2;
    DOUBLEPOINT ne{}, nw{}, se{}, sw{};
    for (long n = 1; n <= 4; ++n) {
        DOUBLEPOINT p{};
        // Plane X grows north and Y east, so comparing with the centre names each corner whatever
        // order the contour was drawn in.
        mapGetPlanePoint(frame, &p, n, 0);
        (p.X >= cx ? (p.Y >= cy ? ne : nw) : (p.Y >= cy ? se : sw)) = p;
    }
    mapFreeObject(frame);
    // A frame with no extent in X has no north and south sides to tell apart.
    if (cx == box.X2) return;

    const long s = roundHalfEven(double(mapGetMapScale(map)) / 1000.0);
    // At 1:100000 s is 100, giving a tick 120 plane units long.
    TickLength = std::int32_t(roundHalfEven(30.0 * double(s) / 25.0));
    const auto step = std::find_if(std::begin(kSteps), std::end(kSteps),
                                   [s](const GraticuleStep& g) { return s <= g.maxScaleThousands; });
    TickInterval = step->interval;
    LabelStep = step->labelStep;
    DrawGraticuleSide(map, site, 1, ne, nw);
    DrawGraticuleSide(map, site, 0, se, sw);
    DrawGraticuleSide(map, site, 3, ne, se);
    DrawGraticuleSide(map, site, 2, nw, sw);
}

// Sides are 0 south, 1 north, 2 west, 3 east. `a` must be the east or north end, since the angle
// range runs from `b` up to `a`.
void TAirportAIPChart::DrawGraticuleSide(HMAP map, HSITE site, int side, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
    // A zero interval would divide by zero below and keep the loop from advancing.
    if (TickInterval <= 0) return;
    HOBJ sideLine = scratchLine(map, site);
    if (!sideLine) return;
    // Going from `b` to `a` fixes the sign of the direction; the reverse order would turn the
    // ticks outward.
    mapAppendPointPlane(sideLine, b.X, b.Y, 0);
    mapAppendPointPlane(sideLine, a.X, a.Y, 0);
    const double direction = mapSideDirection(sideLine, 1, 0);
    const double cosD = std::cos(direction), sinD = std::sin(direction);
    const DOUBLEPOINT geoA = toWgs84(map, a), geoB = toWgs84(map, b);
    const bool longitudes = side == 0 || side == 1;
    const long interval = TickInterval;

    double from = 0, to = 0;
    long first = 0, last = 0;
    if (longitudes) {
        // A parallel can bow against a straight side, so the middle's latitude may lie outside
        // that of both ends and has to widen the band.
        const DOUBLEPOINT middle = toWgs84(map, DOUBLEPOINT{(a.X + b.X) / 2, (a.Y + b.Y) / 2});
        from = std::min({geoA.X, geoB.X, middle.X}) - kBandMargin;
        to = std::max({geoA.X, geoB.X, middle.X}) + kBandMargin;
        // Limits snap to multiples of the interval. With 60, ends at 108025 and 108130 seconds
        // give 108000 to 108180; the outer two values miss the side and are dropped by
        // crossingWith.
        first = long(std::trunc(ConvertArcSeconds(1, geoB.Y) / double(interval))) * interval;
        last = long(std::ceil(ConvertArcSeconds(1, geoA.Y) / double(interval))) * interval;
    } else {
        from = std::min(geoA.Y, geoB.Y) - kBandMargin;
        to = std::max(geoA.Y, geoB.Y) + kBandMargin;
        first = long(std::trunc(ConvertArcSeconds(1, geoB.X) / double(interval))) * interval;
        last = long(std::ceil(ConvertArcSeconds(1, geoA.X) / double(interval))) * interval;
    }
    std::vector<Crossing> crossings;
    for (long value = first; value <= last; value += interval) {
        DOUBLEPOINT point{};
        if (crossingWith(map, site, sideLine, longitudes, value, from, to, point)) crossings.push_back({value, point});
    }
    mapFreeObject(sideLine);

    const double length = double(TickLength);
    for (const Crossing& c : crossings) {
        // The signs point into the frame: north from the south side, south from the north side,
        // and likewise east and west.
        double dX = side == 0 ? length : side == 1 ? -length : 0;
        double dY = side == 2 ? length : side == 3 ? -length : 0;
        // Multiples count from zero, not from the corner, so opposite sides label the same angles.
        // With interval 60 and step 5, 108300 is labelled and 108360 is not.
        const bool labelled = LabelStep > 0 && c.value % (long(LabelStep) * interval) == 0;
        if (labelled) {
            dX *= 1.5;
            dY *= 1.5;
        }
        const DOUBLEPOINT& p = c.point;
        // The offset is perpendicular to the side's direction, keeping ticks square to a tilted
        // frame.
        const DOUBLEPOINT end = longitudes ? DOUBLEPOINT{p.X + dX * sinD, p.Y - dX * cosD}
                                           : DOUBLEPOINT{p.X - dY * sinD, p.Y + dY * cosD};
        commitLine(map, site, longitudes ? kLongitudeTickCode : kLatitudeTickCode, p, end);
        if (!labelled) continue;
        const std::string text = AngleText(0, double(c.value) / 3600.0);
        // dX and dY already include the factor 1.5, so a label starts 1.7 * 1.5 = 2.55 plain tick
        // lengths in, clear of its own tick.
        if (longitudes)
            commitLabel(map, site, text, DOUBLEPOINT{p.X + 1.7 * dX * sinD, p.Y + 0.5 * dX * cosD},
                        DOUBLEPOINT{p.X + 1.7 * dX * sinD, p.Y - 0.5 * dX * cosD});
        else
            commitLabel(map, site, text, DOUBLEPOINT{p.X - dY * sinD, p.Y + 2 * dY * cosD},
                        DOUBLEPOINT{p.X - dY * sinD, p.Y + 1.7 * dY * cosD});
    }
}
