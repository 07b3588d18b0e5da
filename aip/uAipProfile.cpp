// The runway profile sheet: declared distances, rulers and grid, the plan of the runway with its
// strip, protection areas and obstacle surfaces, the centre-line elevation profile and the
// obstacles found in the approach sectors.
#include "uAipProfile.h"

#include "AipMapText.h"
#include "Codec.h"
#include "uQveTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace aip {

namespace {

// Object codes handed to newObject. The ruler codes are computed: SheetRuler adds 10 * k to
// kRulerBase, so k from 0 to 3 takes 1001010, 1001020, 1001030 and 1001040.
constexpr int kBaseLine = 1001050, kProtection = 1001052, kExtendedCentre = 5200130, kLevelLine = 5200110,
              kProfileLine = 5200100, kRunwayLine = 5100200, kRulerBase = 1001010, kArrow = 1001070,
              kProfilePoint = 1001080, kElevationTick = 1001081, kProfileObstacle = 6000600;
constexpr int kRunwayText = 5100130, kNameText = 5100140, kSizeText = 5100160, kNumberText = 1002010,
              kCaptionText = 1002020, kProfileText = 1001060;
constexpr int kSearchSector = 10000002;
constexpr long kRunwayColour = 8421504;
// Heights are drawn twenty times larger than distances along the runway, so the 1000 units of the
// grid's height hold 50 m. DrawFrameAndGrid and DrawScales write the matching 200 units per 10 m
// as plain numbers, which must change together with this factor.
constexpr double kHeightScale = 20;        // plane units per metre of height
constexpr int kMinimumLength = 50;
constexpr double kNextSheet = 3000;
constexpr int kLeft = -1, kMiddle = 0;     // the drawer's text modes 255 and 0

// The format must consume exactly one double. Text longer than 63 characters is cut by snprintf,
// not written past the buffer.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
std::string oneDecimal(double value) { return formatted("%.1f", value); }
std::string percent(double value) { return oneDecimal(value) + "%"; }

// Creates and registers an object without storing it: the caller appends points and semantics and
// then passes it to commit. A null result means creation failed, and the callers then leave that
// object out.
HOBJ newObject(TAirportStructObject& drawer, int code, int local) {
    HOBJ object = mapCreateSiteObject(drawer.Map(), drawer.Site(), kMetricDouble2D, local == kLocalText ? 1 : 0);
    if (object) mapRegisterObject(object, code, local);
    return object;
}

// Ends the life of the handle: the key is read first, then the object is freed, so the handle must
// not be used after this call.
int commit(HOBJ object) {
    const int key = int(mapCommitObject(object));
    mapFreeObject(object);
    return key;
}


// One runway's sheet.
class ProfileSheet {
public:
    // Everything is held by reference, so the drawer, the obstacle lists and the counter must
    // outlive the sheet. The shared counter lets obstacle numbers run on from one runway's sheet
    // to the next. An instance serves one Draw, because mProfile is only appended to.
    ProfileSheet(TAirportStructObject& drawer, const TProfileObstacles& obstacles, DOUBLEPOINT origin, int& obstacleNumber)
        : mDrawer(drawer), mObstacles(obstacles), mOrigin(origin), mNumber(obstacleNumber) {}

    void Draw(const TRunway& runway);

private:
    DOUBLEPOINT at(double dX, double dY) const { return {mOrigin.X + dX, mOrigin.Y + dY}; }
    // Turns an elevation into an upward offset from the sheet's base level. With mH0 = 120 an
    // elevation of 134.5 gives 14.5 * 20 = 290. It depends on mH0, which Draw sets before the
    // first drawing step.
    double heightX(double h) const { return (h - mH0) * kHeightScale; }
    void text(int code, double dX, double dY, double width, const std::string& value) {
        mDrawer.SheetText(code, at(dX, dY), width, value, kMiddle, kLeft);
    }
    void textBetween(int code, DOUBLEPOINT first, DOUBLEPOINT second, const std::string& value) {
        mDrawer.SheetTextBetween(code, at(first.X, first.Y), at(second.X, second.Y), value, kMiddle, kLeft);
    }
    // Takes the start before the end, while SheetLine takes the end first; the swap happens in
    // this call.
    void line(int code, DOUBLEPOINT start, DOUBLEPOINT end, long colour = 0, const std::string& value = {},
              int semantic = 0) {
        SheetLine(mDrawer, mOrigin, code, colour, value, semantic, end, start);
    }
    // The points come by value so that the first can be appended again to close the outline. The
    // list must not be empty.
    void closed(int code, std::vector<DOUBLEPOINT> points) {
        points.push_back(points.front());
        SheetPolyline(mDrawer, mOrigin, code, 0, {}, 0, points);
    }
    void SheetArrow(DOUBLEPOINT offset, double length);
    void SheetRuler(DOUBLEPOINT offset, int k, int count, int majorCount, double majorStep, double step, double dY,
                    double dX);
    void DeclaredDistanceRow(const std::string& caption, int left, int right, double halfSpacing, double rowX,
                             double middleY);
    void DrawDeclaredDistances(double middleY);
    void DrawFrameAndGrid();
    void DrawScales();
    void DrawPlan(const TRunway& runway);
    void DrawProfile(const TRunway& runway);
    void DrawSurfaceProfile(const TRwyDirectionRec& direction, double near, double far, int length);
    void DrawDirectionObstacles(const TRwyDirectionRec& direction, bool rightEnd);

    struct ProfilePoint {
        // Distance to the next collected point, in the walking direction of DrawProfile; the
        // position is the sum of these distances over the earlier points.
        double horzDist;
        double position;
        double elevation;
    };
    // horzDist: from the point to the next one collected.
    void AddProfilePoint(const TClinePoint& point, std::int32_t horzDist);
    void DrawProfilePoint(const ProfilePoint& point, const ProfilePoint* before);

    TAirportStructObject& mDrawer;
    const TProfileObstacles& mObstacles;
    DOUBLEPOINT mOrigin;
    int& mNumber;
    // Both point into the directions of the runway given to Draw. mA has the smaller magnetic
    // bearing and is drawn at Y = 0, mB at Y = mL. DrawProfile relies on their being elements of
    // that vector.
    const TRwyDirectionRec* mA = nullptr;
    const TRwyDirectionRec* mB = nullptr;
    double mL = 0;
    double mH0 = 0;
    int mLengthA = 0, mWidthA = 0, mLengthB = 0, mWidthB = 0;
    std::vector<ProfilePoint> mProfile;
};

// The sign of the length gives the direction: positive points to greater Y, negative back towards
// smaller Y.
void ProfileSheet::SheetArrow(DOUBLEPOINT offset, double length) {
    line(kArrow, offset, {offset.X, offset.Y + length});
}

// The ruler runs from the offset by (dX, dY); note that dY comes before dX in the parameters. The
// count and step describe its divisions: 50 divisions of 20 fill the 1000 units of a vertical grid
// edge.
void ProfileSheet::SheetRuler(DOUBLEPOINT offset, int k, int count, int majorCount, double majorStep, double step,
                              double dY, double dX) {
    HOBJ ruler = newObject(mDrawer, kRulerBase + 10 * k, kLocalLine);
    if (!ruler) return;
    const DOUBLEPOINT from = at(offset.X, offset.Y);
    mapAppendPointPlane(ruler, from.X, from.Y, 0);
    mapAppendPointPlane(ruler, from.X + dX, from.Y + dY, 0);
    mapAppendSemanticDouble(ruler, 50, step);
    mapAppendSemanticLong(ruler, 53, count);
    // Only the ruler codes for k = 2 and 3 carry major divisions; callers with a smaller k pass
    // zeros, which are not stored.
    if (k >= 2) {
        mapAppendSemanticDouble(ruler, 51, majorStep);
        mapAppendSemanticLong(ruler, 52, majorCount);
    }
    commit(ruler);
}

// The caption and both numbers are centred on their positions by starting half a text width
// earlier: 200 for the caption of width 400, 50 for the numbers of width 100. The left value
// belongs to mA, the right one to mB.
void ProfileSheet::DeclaredDistanceRow(const std::string& caption, int left, int right, double halfSpacing,
                                       double rowX, double middleY) {
    text(kNameText, rowX, middleY - 200, 400, caption);
    text(kNameText, rowX, middleY - halfSpacing - 50, 100, std::to_string(left));
    text(kNameText, rowX, middleY + halfSpacing - 50, 100, std::to_string(right));
}

void ProfileSheet::DrawDeclaredDistances(double ym) {
    text(kNameText, 1200, ym - 100, 200, "РАСПОЛАГАЕМЫЕ ДИСТАНЦИИ");
    text(kNameText, 1100, ym - 1000, 100, "ВПП " + RecordText(mA->designator));
    text(kNameText, 1100, ym + 900, 100, "ВПП " + RecordText(mB->designator));
    DeclaredDistanceRow("Дистанция разбега (РДР)", mA->tora, mB->tora, 1000, 1000, ym);
    DeclaredDistanceRow("Дистанция взлета (РДВ)", mA->toda, mB->toda, 1000, 920, ym);
    DeclaredDistanceRow("Дистанция прерваного взлета (РДПВ)", mA->asda, mB->asda, 1000, 840, ym);
    DeclaredDistanceRow("Посадочная дистанция (РПД)", mA->lda, mB->lda, 1000, 760, ym);
}

// Draws two square panels of 1000 units outside the thresholds, one from Y = -1000 to 0 and one
// from L to L + 1000, joined by the base line. Grid lines stand every 200 units, which is 200 m
// along the runway and 10 m in height.
void ProfileSheet::DrawFrameAndGrid() {
    const double L = mL;
    line(kBaseLine, {0, 0}, {0, L});
    SheetRuler({0, 0}, 0, 50, 0, 0, 20, 0, 1000);
    SheetRuler({0, -1000}, 0, 20, 0, 0, 50, 1000, 0);
    SheetRuler({0, -1000}, 1, 50, 0, 0, 20, 0, 1000);
    SheetRuler({0, L}, 0, 20, 0, 0, 50, 1000, 0);
    SheetRuler({0, L}, 1, 50, 0, 0, 20, 0, 1000);
    SheetRuler({0, L + 1000}, 0, 50, 0, 0, 20, 0, 1000);
    // Two rows of numbers count in opposite directions. The row at X = 0 starts with 0 at the left
    // threshold and goes on at the right one with L; the row at X = -50 starts at the right
    // threshold and goes on at the left one. With L = 2500 the outer numbers run from 2500 to
    // 3500.
    text(kNumberText, 0, -25, 50, "0");
    text(kNumberText, -50, L - 25, 50, "0");
    for (int i = 0; i <= 5; ++i) {
        // The lines for i = 0 and 5 are left out because the vertical rulers above already draw
        // those edges.
        if (i >= 1 && i <= 4) {
            line(kBaseLine, {0, -200.0 * i}, {1000, -200.0 * i});
            line(kBaseLine, {0, L + 200.0 * i}, {1000, L + 200.0 * i});
        }
        const std::string distance = std::to_string(long(L) + 200 * i);
        text(kNumberText, -50, -200.0 * i - 25, 50, distance);
        text(kNumberText, 0, L + 200.0 * i - 25, 50, distance);
    }
    for (int i = 0; i <= 5; ++i) {
        // The bottom edge is already drawn by the horizontal rulers, while the top edge at i = 5
        // has no ruler and is drawn here.
        if (i >= 1) {
            line(kBaseLine, {200.0 * i, 0}, {200.0 * i, -1000});
            line(kBaseLine, {200.0 * i, L}, {200.0 * i, L + 1000});
        }
        // Each level is labelled with its elevation and, in brackets, its height over the
        // threshold on that side. With mH0 = 120 and a threshold at 124.3, i = 1 gives "130(5.7)".
        const double h = mH0 + 10 * i;
        const std::string level = std::to_string(roundHalfEven(h));
        text(kNumberText, 200.0 * i, -1125, 100, level + "(" + oneDecimal(h - mA->threshold.h) + ")");
        text(kNumberText, 200.0 * i, L + 1025, 100, level + "(" + oneDecimal(h - mB->threshold.h) + ")");
    }
}

void ProfileSheet::DrawScales() {
    const double L = mL;
    SheetRuler({0, -1400}, 2, 50, 6, 200.0, 20.0, 0, 1000);
    // The vertical scale in feet: 30 ft are 9.144 m, which times 20 gives about 183 units, so 50
    // divisions of 18.3 stand for 3 ft each.
    SheetRuler({0, -1450}, 3, 50, 6, 183.0, 18.3, 0, 918);
    for (int i = 0; i <= 5; ++i) {
        text(kNumberText, 200.0 * i, -1350, 100, std::to_string(10 * i));
        text(kNumberText, 183.0 * i, -1600, 100, std::to_string(30 * i));
    }
    text(kCaptionText, -50, -1600, 350, "Вертикальный\r\nмасштаб\r\n1:20");
    text(kCaptionText, 1100, -1350, 100, "Метры");
    text(kCaptionText, 1000, -1600, 100, "Футы");
    // The arrows show which way each row of distances counts: the upper one to the right, the
    // lower one to the left.
    SheetArrow({-25, 30}, 100);
    SheetArrow({-75, L - 30}, -100);
    // The horizontal scales use plane units as metres. Each continues to the left of zero with
    // finer divisions: 50 m instead of 100 m, and 30.48 units (100 ft) instead of 152.4 (500 ft).
    SheetRuler({-900, 0}, 3, 13, 3, 500, 100, 1205, 0);
    SheetRuler({-900, 0}, 2, 5, 3, 100, 50, -201, 0);
    SheetRuler({-920, 0}, 2, 12, 7, 304.8, 152.4, 1530, 0);
    SheetRuler({-920, 0}, 3, 9, 2, 152.4, 30.48, -250, 0);
    for (int i = 0; i <= 10; ++i) {
        if (i == 0 || i == 5 || i == 10) text(kNumberText, -875, 100.0 * i - 25, 50, std::to_string(100 * i));
        if (i == 1 || i == 2) text(kNumberText, -875, -100.0 * i - 25, 50, std::to_string(100 * i));
        if (i == 0 || i == 5) text(kNumberText, -945, -30.48 * i - 25, 50, std::to_string(100 * i));
        // The appended zero turns hundreds into thousands of feet: i = 3 writes "3000" at 3 *
        // 304.8 = 914.4 units.
        if (i <= 5) text(kNumberText, -945, 304.8 * i - 25, 50, std::to_string(100 * i) + "0");
    }
    text(kCaptionText, -800, 200, 600, "Горизонтальный масштаб 1:1");
    text(kCaptionText, -875, 1200, 100, "Метры");
    text(kCaptionText, -945, 1600, 100, "Футы");
}

// The plan lies on the line X = -500, with widths measured up and down from it and lengths along
// Y. Its rectangles come from the protection sizes that Draw has completed with defaults, not from
// the records directly.
void ProfileSheet::DrawPlan(const TRunway& runway) {
    const double L = mL, lA = mLengthA, wA = mWidthA, lB = mLengthB, wB = mWidthB;
    // Half the strip's width. A strip narrower than the runway, as when its width is zero, is
    // drawn 150 wide instead.
    const double s = runway.nominalWidth > runway.stripWidth ? 75.0 : runway.stripWidth / 2.0;
    // A strip longer than the runway is shared equally between both ends: 2800 against L = 2500
    // adds 150 on each side. Otherwise the strip outline reaches as far as the protection areas.
    const bool stripLonger = L < runway.stripLength;
    const double extA = stripLonger ? (runway.stripLength - L) / 2 : lA;
    const double extB = stripLonger ? (runway.stripLength - L) / 2 : lB;
    closed(kBaseLine, {{s - 500, -extA}, {-s - 500, -extA}, {-s - 500, L + extB}, {s - 500, L + extB}});
    closed(kProtection, {{wA / 2 - 500, -lA}, {-wA / 2 - 500, -lA}, {-wA / 2 - 500, 0}, {wA / 2 - 500, 0}});
    closed(kProtection, {{wB / 2 - 500, L}, {-wB / 2 - 500, L}, {-wB / 2 - 500, L + lB}, {wB / 2 - 500, L + lB}});

    char size[64];
    textBetween(kRunwayText, {-450, -25}, {-550, -25}, RecordText(mA->designator));
    // The bearing is rounded to whole degrees and padded to three digits, so 7.4 reads "007°".
    text(kNameText, -475, 25, 100, formatted("%03.0f°", mA->magBearing));
    std::snprintf(size, sizeof size, "%d x %d", mLengthA, mWidthA);
    text(kSizeText, -500 - wA / 2, -125, 100, size);
    textBetween(kRunwayText, {-550, L + 25}, {-450, L + 25}, RecordText(mB->designator));
    text(kNameText, -475, L - 125, 100, formatted("%03.0f°", mB->magBearing));
    std::snprintf(size, sizeof size, "%d x %d", mLengthB, mWidthB);
    text(kSizeText, -500 - wB / 2, L + 25, 100, size);
    SheetArrow({-450, 150}, 100);
    SheetArrow({-450, L - 150}, -100);

    // Half-width of the approach lines at the outer edge of the panel: a quarter of the length
    // left beyond the protection area. For lA = 90 the lines go from the corners at wA / 2 to 910
    // * 0.25 = 227.5 on either side of the centre line.
    const double qA = (1000 - lA) * 0.25, qB = (1000 - lB) * 0.25;
    for (const double side : {1.0, -1.0}) {
        line(kProtection, {side * wA / 2 - 500, -lA}, {side * qA - 500, -1000});
        line(kProtection, {side * wB / 2 - 500, L + lB}, {side * qB - 500, L + 1000});
    }
    line(kExtendedCentre, {-500, -lA}, {-500, -1000});
    line(kExtendedCentre, {-500, L + lB}, {-500, L + 1000});

    // Section lengths are joined with semicolons, such as "600;1200;700", and stored on the runway
    // line under semantic 505. Without sections the text stays empty and SheetPolyline omits the
    // semantic.
    std::string sections;
    for (const TRwySection& section : runway.sections) sections += (sections.empty() ? "" : ";") + std::to_string(section.length);
    line(kRunwayLine, {-500, 0}, {-500, L}, kRunwayColour, sections, 505);
    std::snprintf(size, sizeof size, " %d х %d", runway.nominalLength, runway.nominalWidth);
    text(kNameText, -500 - runway.nominalWidth, L / 2 - 500, 1000, RecordText(runway.surface.composition) + size);
}

// Points must be added in drawing order, since the position is the sum of the distances already
// collected: distances 600 and 900 put the first three points at 0, 600 and 1500.
void ProfileSheet::AddProfilePoint(const TClinePoint& point, std::int32_t horzDist) {
    double position = 0;
    for (const ProfilePoint& p : mProfile) position += p.horzDist;
    mProfile.push_back({double(horzDist), position, point.point.h});
}

// Shows one point twice, on the centre line of the plan and as a tick on the elevation profile. A
// refused object is skipped while the labels are still written. The first point has no
// predecessor, so it gets no gradient.
void ProfileSheet::DrawProfilePoint(const ProfilePoint& point, const ProfilePoint* before) {
    const double x = heightX(point.elevation), y = point.position;
    if (HOBJ mark = newObject(mDrawer, kProfilePoint, kLocalPoint)) {
        const DOUBLEPOINT p = at(-500, y);
        mapAppendPointPlane(mark, p.X, p.Y, 0);
        mapAppendSemanticDouble(mark, 4, point.elevation);
        mapAppendSemanticDouble(mark, 1, point.elevation - mDrawer.Aerodrome().reference.h);
        commit(mark);
    }
    if (HOBJ tick = newObject(mDrawer, kElevationTick, kLocalVector)) {
        const DOUBLEPOINT p = at(x, y);
        mapAppendPointPlane(tick, p.X, p.Y, 0);
        mapAppendPointPlane(tick, p.X + 15, p.Y, 0);
        mapAppendSemanticDouble(tick, 4, point.elevation);
        commit(tick);
    }
    textBetween(kProfileText, {x + 15, y}, {x + 115, y}, oneDecimal(point.elevation));
    text(kNameText, -530, y, 100, oneDecimal(point.elevation));
    if (!before) return;
    // Rise in percent over the distance stored at the previous point: from 120.0 to 123.0 over 600
    // gives 0.5. A zero distance gives 0 instead of a division by zero.
    const double gradient = before->horzDist == 0 ? 0 : (point.elevation - before->elevation) * 100 / before->horzDist;
    textBetween(kProfileText, {heightX(before->elevation), before->position}, {x, y}, percent(gradient));
}

void ProfileSheet::DrawProfile(const TRunway& runway) {
    // Centre-line points refer to their direction by its index in runway.directions, so the
    // pointer is first turned into that index. The first matching point counts; -1 means the
    // direction has none, and then no profile is drawn.
    const auto indexOf = [&](const TRwyDirectionRec* direction) {
        const std::size_t wanted = std::size_t(direction - runway.directions.data());
        const auto found = std::find_if(runway.centreLine.begin(), runway.centreLine.end(),
                                        [&](const TClinePoint& p) { return p.direction == wanted; });
        return found == runway.centreLine.end() ? -1L : long(found - runway.centreLine.begin());
    };
    const long first = indexOf(mA), last = indexOf(mB);
    if (first < 0 || last < 0) return;
    // A point's stored distance leads to the next point of the list; walking backwards, the
    // distance to the next point collected is the one stored at the point before it.
    const long step = first <= last ? 1 : -1;
    // The end is tested inside the body because the walk may go either way and must include the
    // last point; it also works when both indexes are equal.
    for (long i = first;; i += step) {
        const auto& line = runway.centreLine;
        // With stored distances 600, 900, 0 and a backward walk, the points take 900, 600 and 0,
        // which places them at 0, 900 and 1500. The test for i > 0 keeps the read from going
        // before the list.
        const std::int32_t toNext = step > 0 ? line[std::size_t(i)].horzDist : i > 0 ? line[std::size_t(i - 1)].horzDist : 0;
        AddProfilePoint(line[std::size_t(i)], toNext);
        if (i == last) break;
    }
    std::vector<DOUBLEPOINT> profile;
    for (std::size_t i = 0; i < mProfile.size(); ++i) {
        DrawProfilePoint(mProfile[i], i > 0 ? &mProfile[i - 1] : nullptr);
        profile.push_back({heightX(mProfile[i].elevation), mProfile[i].position});
    }
    SheetPolyline(mDrawer, mOrigin, kProfileLine, 0, {}, 0, profile);
}

// The level line over the protection area and the obstacle slope beyond it; near and far are
// the ends of the protection area and of the sheet along Y.
void ProfileSheet::DrawSurfaceProfile(const TRwyDirectionRec& direction, double near, double far, int length) {
    const double level = heightX(direction.threshold.h);
    // The obstacle slope is in degrees; the height reached is the threshold's elevation plus the
    // rise over 1000 units. A slope of 2 rises about 34.9 m, or 698 units on the sheet.
    const double end = (std::tan(direction.obstacleSlope * std::numbers::pi / 180) * 1000 + direction.threshold.h - mH0) *
                       kHeightScale;
    // Runs from the outer end of the protection area back to the threshold: -90 + 90 = 0 on the
    // left, L + 90 - 90 = L on the right.
    line(kLevelLine, {level, near}, {level, near + (far > near ? -length : length)});
    line(kExtendedCentre, {level, near}, {end, far});
    const std::string label = percent(direction.obstacleSlope * 100 / 45);
    // The end with the smaller Y goes first on both sides, so the label keeps the same reading
    // direction.
    if (far < near) textBetween(kProfileText, {end, far}, {level, near}, label);
    else textBetween(kProfileText, {level, near}, {end, far}, label);
}

// Works in two coordinate systems: the sector and the distances are found geodetically from the
// threshold, then each obstacle inside is placed on the sheet by its distance along and across the
// approach axis. Nothing is drawn for a direction without obstacles.
void ProfileSheet::DrawDirectionObstacles(const TRwyDirectionRec& direction, bool rightEnd) {
    const TAdHpObstacles* list = FindObstacleList(mObstacles, direction.id);
    if (!list || list->obstacles.empty()) return;
    HMAP map = mDrawer.Map();
    // The axis points from the threshold away from the runway, in radians. It may be negative,
    // which does no harm as the later results go through sine and cosine. The half-angle a is
    // about 14 degrees.
    const double back = (direction.trueBearing - 180) * std::numbers::pi / 180, a = std::atan(0.25);
    const T3dPoint& t = direction.threshold;
    // A scratch area used only for the inside test. It is never committed, so it has to be freed
    // here after the loop.
    HOBJ sector = newObject(mDrawer, kSearchSector, kLocalArea);
    if (!sector) return;
    double b = 0, l = 0, azimuth = 0;
    mapAppendPointGeoWGS84(sector, t.x, t.y, 0);
    // The side is longer than the axis: 1000 / cos(a), about 1030.8, puts this corner 1000 out
    // along the axis.
    mapDirectPositionComputation(map, t.x, t.y, back + a, 1000 / std::cos(a), &b, &l, &azimuth);
    mapAppendPointGeoWGS84(sector, b, l, 0);
    mapDirectPositionComputation(map, t.x, t.y, back - a, 1001 / std::cos(a), &b, &l, &azimuth);
    mapAppendPointGeoWGS84(sector, b, l, 0);
    mapAppendPointGeoWGS84(sector, t.x, t.y, 0);

    for (const TAdHpObstacle& obstacle : list->obstacles) {
        if (obstacle.outline.empty()) continue;
        const T3dPoint& first = obstacle.outline.front().point;
        // Copies are converted to plane coordinates in place for the inside test; the original
        // first vertex stays geodetic for the distance and azimuth below. That vertex alone stands
        // for the whole obstacle.
        double x = first.x, y = first.y, h = 0;
        mapGeoWGS84ToPlane3D(map, &x, &y, &h);
        const DOUBLEPOINT plane{x, y};
        if (mapCheckInsidePoint(sector, 0, &plane) != kPointInside) continue;
        const double d = mapInversePositionComputation(map, t.x, t.y, first.x, first.y, &azimuth);
        const double delta = azimuth - back;
        // The right end looks the opposite way, so both offsets change sign against the left end.
        // An obstacle at d = 800 and delta = 0.1 lies at (-420.1, -796.0) on the left and at
        // (-579.9, L + 796.0) on the right.
        const double dX = rightEnd ? -500 - d * std::sin(delta) : -500 + d * std::sin(delta);
        const double dY = rightEnd ? mL + d * std::cos(delta) : -d * std::cos(delta);
        const double top = obstacle.elevation, height = obstacle.heightAboveGround;
        if (HOBJ mark = newObject(mDrawer, kProfilePoint, kLocalPoint)) {
            const DOUBLEPOINT p = at(dX, dY);
            mapAppendPointPlane(mark, p.X, p.Y, 0);
            mapAppendSemanticDouble(mark, 4, top);
            mapAppendSemanticDouble(mark, 1, height);
            commit(mark);
        }
        if (HOBJ vector = newObject(mDrawer, kProfileObstacle, kLocalVector)) {
            // The obstacle stands from ground level, its top less its height, up to its top, both
            // on the enlarged height scale.
            const DOUBLEPOINT foot = at(heightX(top - height), dY), peak = at(heightX(top), dY);
            mapAppendPointPlane(vector, foot.X, foot.Y, 0);
            mapAppendPointPlane(vector, peak.X, peak.Y, 0);
            aip::AppendTextSemantic(vector, 9, RecordText(obstacle.name));
            mapAppendSemanticLong(vector, 701, mNumber);
            mapAppendSemanticDouble(vector, 4, top);
            mapAppendSemanticDouble(vector, 1, height);
            commit(vector);
        }
        line(kProtection, {0, dY}, {heightX(top - height), dY});
        text(kCaptionText, dX + 15, dY - 25, 50, oneDecimal(top));
        // The list of numbers and names left of the sheet moves down 75 units per number, so
        // number 1 stands at X = -325. The number is the same one stored under semantic 701.
        text(kCaptionText, -250 - 75.0 * mNumber, -1600, 100, std::to_string(mNumber));
        text(kCaptionText, -250 - 75.0 * mNumber, -1450, 100, RecordText(obstacle.name));
        // Only obstacles inside the sector reach this step, so the numbers have no gaps for those
        // skipped.
        ++mNumber;
    }
    mapFreeObject(sector);
}

// Needs at least one direction, which DrawRunwayProfile ensures by skipping runways with fewer
// than two. The orientation, sizes and base level are set first because all drawing methods read
// them.
void ProfileSheet::Draw(const TRunway& runway) {
    mA = &runway.directions.front();
    mB = &runway.directions.back();
    if (mA->magBearing > mB->magBearing) std::swap(mA, mB);
    // A zero size counts as missing and is replaced by a length of 90 or a width of 150.
    mLengthA = mA->protectionLength ? mA->protectionLength : 90;
    mWidthA = mA->protectionWidth ? mA->protectionWidth : 150;
    mLengthB = mB->protectionLength ? mB->protectionLength : 90;
    mWidthB = mB->protectionWidth ? mB->protectionWidth : 150;
    mL = runway.nominalLength;
    // The base level is the lower threshold cut to whole tens, so thresholds at 134.2 and 127.8
    // give 120 and the grid levels are multiples of ten.
    mH0 = 10 * std::trunc(std::min(mA->threshold.h, mB->threshold.h) / 10);

    DrawDeclaredDistances(mL / 2);
    DrawFrameAndGrid();
    DrawScales();
    DrawPlan(runway);
    DrawProfile(runway);
    DrawSurfaceProfile(*mA, -mLengthA, -1000, mLengthA);
    DrawSurfaceProfile(*mB, mL + mLengthB, mL + 1000, mLengthB);
    DrawDirectionObstacles(*mA, false);
    DrawDirectionObstacles(*mB, true);
}

} // namespace

int SheetPolyline(TAirportStructObject& drawer, const DOUBLEPOINT& origin, int code, long colour, const std::string& text,
                  int textSemantic, const std::vector<DOUBLEPOINT>& points) {
    if (!drawer.IsReady()) return 0;
    HOBJ object = newObject(drawer, code, kLocalLine);
    if (!object) return 0;
    // Offsets become plane coordinates only here, so callers must not add the origin themselves.
    for (const DOUBLEPOINT& p : points) mapAppendPointPlane(object, origin.X + p.X, origin.Y + p.Y, 0);
    if (textSemantic > 0 && !text.empty()) aip::AppendTextSemantic(object, textSemantic, text);
    if (colour != 0) mapAppendSemanticLong(object, 31002, colour);
    return commit(object);
}

int SheetLine(TAirportStructObject& drawer, const DOUBLEPOINT& origin, int code, long colour, const std::string& text,
              int textSemantic, const DOUBLEPOINT& end, const DOUBLEPOINT& start) {
    // The points are passed in drawing order, start first, although the end comes first among the
    // parameters.
    return SheetPolyline(drawer, origin, code, colour, text, textSemantic, {start, end});
}

const TAdHpObstacles* FindObstacleList(const TProfileObstacles& obstacles, std::int32_t directionId) {
    const auto found = std::find_if(obstacles.begin(), obstacles.end(),
                                    [&](const TAdHpObstacles& list) { return list.directionId == directionId; });
    // The pointer leads into the caller's collection and is valid only as long as that collection
    // is unchanged.
    return found == obstacles.end() ? nullptr : &*found;
}

void DrawRunwayProfile(TAirportStructObject& drawer, const TProfileObstacles& obstacles, double xOffset,
                       T3dPoint& origin) {
    // A copy, because the conversion below overwrites x and y. The height goes through a separate
    // variable, so the elevation returned in origin stays that of the reference.
    T3dPoint reference = drawer.Aerodrome().reference;
    if (reference.kind != -1) {
        double h = reference.h;
        mapGeoWGS84ToPlane3D(drawer.Map(), &reference.x, &reference.y, &h);
    }
    DOUBLEPOINT sheet{reference.x + xOffset, reference.y - 1500};
    int obstacleNumber = 1;
    if (drawer.IsReady())
        for (const TRunway& runway : drawer.Infrastructure().runways) {
            // A skipped runway takes no place: the sheet moves down only after a drawing, so two
            // drawn runways lower the next origin by 6000.
            if (runway.directions.size() <= 1 || runway.nominalLength < kMinimumLength) continue;
            ProfileSheet(drawer, obstacles, sheet, obstacleNumber).Draw(runway);
            sheet.X -= kNextSheet;
        }
    // Also set when the drawer is not ready; the other fields come from the reference, while x and
    // y are plane coordinates.
    origin = reference;
    origin.x = sheet.X;
    origin.y = sheet.Y;
}

} // namespace aip
