/*
 * Copies the objects of all sites out of the map into plain records, then paints them and finds
 * the one under a click from those records alone. readScene fixes the painting order and objectAt
 * walks it backwards, so what lies on top is tested first. Points stay in plane coordinates and
 * pass through one transform when SceneView draws or measures, so scrolling or zooming needs a new
 * transform but no new reading. Painting and hit testing share areaPath, textAngle and textBox,
 * which keeps clicks in step with the picture.
 */
#include "MapScene.h"

#include "Codec.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace gevmap {

namespace {

constexpr long kTextBuffer = 4096;
constexpr double kPointRadius = 4;
constexpr double kArrowLength = 9;

// Windows text-alignment flags as the library keeps them.
constexpr long kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8, kAlignBaseline = 24;

const QColor kAreaFill(176, 214, 146);
const QColor kAreaBorder(58, 118, 40);
const QColor kLineColour(30, 60, 160);
const QColor kVectorColour(150, 40, 150);
const QColor kPointColour(200, 30, 30);
const QColor kTextColour(0, 0, 0);
const QColor kHighlight(255, 140, 0);

SceneObject readObject(HOBJ obj, int site) {
    SceneObject o;
    o.ref = ObjectRef{site, mapObjectKey(obj)};
    o.local = mapObjectLocal(obj);
    o.excode = mapObjectExcode(obj);
    // At least one contour exists even for an object without metric. The rest of the code calls
    // contours.front() freely and tests that contour for being empty.
    const long parts = std::max(1L, mapPolyCount(obj));
    o.contours.resize(static_cast<std::size_t>(parts));
    for (long subject = 0; subject < parts; ++subject) {
        const long count = mapPointCount(obj, subject);
        // The library numbers points from 1 but contours from 0.
        for (long n = 1; n <= count; ++n)
            o.contours[subject].push_back(gevhost::PlaneXY{mapXPlane(obj, n, subject), mapYPlane(obj, n, subject)});
    }
    if (o.local == kLocalText) {
        std::string buffer(kTextBuffer, '\0');
        mapGetText(obj, buffer.data(), kTextBuffer, 0);
        o.text = win::fromCp1251(buffer.c_str());
        o.hAlign = mapGetTextHorizontalAlign(obj, 0);
        o.vAlign = mapGetTextVerticalAlign(obj, 0);
    }
    return o;
}

// The objects of one site, read in key order, put into the site's drawing order.
void inDrawingOrder(const MapDocument& doc, HSITE site, std::vector<SceneObject>::iterator first,
                    std::vector<SceneObject>::iterator last) {
    // The first call, without a buffer, asks for the number of entries; the second fills the list.
    std::vector<long> order(static_cast<std::size_t>(std::max(0L, mapGetSiteDrawOrder(doc.handle(), site, nullptr, 0))));
    // If the two calls disagree, the list is not used and the objects stay in the order they were
    // read.
    if (order.empty() || mapGetSiteDrawOrder(doc.handle(), site, order.data(), long(order.size())) != long(order.size()))
        return;
    std::unordered_map<long, std::size_t> position;
    for (std::size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);
    const auto at = [&](const SceneObject& o) {
        const auto found = position.find(o.ref.key);
        // Objects missing from the list rank behind all listed ones. With the order 30, 10, 20,
        // the keys 10, 20, 30, 40 come out as 30, 10, 20, 40.
        return found == position.end() ? order.size() : found->second;
    };
    std::stable_sort(first, last, [&](const SceneObject& a, const SceneObject& b) { return at(a) < at(b); });
}

void readSite(const MapDocument& doc, int number, std::vector<SceneObject>& scene) {
    HSITE site = doc.site(number);
    const SelectContext all(mapCreateSiteSelectContext(doc.handle(), site));
    const ObjectCursor cursor(mapCreateSiteObject(doc.handle(), site, kMetricDouble2D, 0));
    if (!all.get() || !cursor) return;
    // An index, not an iterator, because push_back may reallocate the vector during the loop.
    const auto first = scene.size();
    // One cursor is refilled at each step, so readObject has to copy everything it needs before
    // the next seek.
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(doc.handle(), site, cursor.get(), all.get(), flag) > 0;
         flag = kSeekNext)
        scene.push_back(readObject(cursor.get(), number));
    inDrawingOrder(doc, site, scene.begin() + std::ptrdiff_t(first), scene.end());
}

// Projects p onto the line through a and b and limits the foot to the segment. For a (0,0) and b
// (10,0), the point (5,3) gives t 0.5 and distance 3, while (13,4) has t cut from 1.3 to 1 and
// gives 5. A segment of no length is measured as the point a.
double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * ab).length();
}

// The last point is measured by itself, which gives a contour of one point a distance too. An
// empty contour gives infinity and so never wins a minimum.
double polylineDistance(QPointF p, const std::vector<QPointF>& points) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i)
        best = std::min(best, i + 1 < points.size() ? segmentDistance(p, points[i], points[i + 1])
                                                    : QLineF(p, points[i]).length());
    return best;
}

void drawArrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const QLineF back(to, from);
    // A shaft of no length has no direction, so it gets no head.
    if (back.length() <= 0) return;
    for (double turn : {-25.0, 25.0}) {
        // fromPolar starts at the origin, so the stroke is turned 25 degrees off the way back and
        // then moved to the tip.
        QLineF head = QLineF::fromPolar(kArrowLength, back.angle() + turn);
        head.translate(to);
        painter.drawLine(head);
    }
}

} // namespace

std::vector<SceneObject> readScene(const MapDocument& doc) {
    std::vector<SceneObject> scene;
    for (int number = 0; number < doc.siteCount(); ++number) readSite(doc, number, scene);
    // Ranks across all sites; being stable, the sort keeps site order, and the drawing order
    // within a site, among objects of equal rank. An object of low rank on a later site is
    // therefore painted before one of higher rank on site 0.
    std::stable_sort(scene.begin(), scene.end(),
                     [](const SceneObject& a, const SceneObject& b) { return localDrawingRank(a.local) < localDrawingRank(b.local); });
    return scene;
}

std::optional<QTransform> planeToClientTransform(HMAP map, GevPoint origin) {
    // The library's picture coordinates are an affine image of the plane: three points fix it.
    const auto o = gevhost::planeToClient(map, origin, {0, 0});
    const auto north = gevhost::planeToClient(map, origin, {1, 0});
    const auto east = gevhost::planeToClient(map, origin, {0, 1});
    if (!o || !north || !east) return std::nullopt;
    // The first pair is the step for one metre north, the second for one metre east. With o
    // (100,400), north (100,398) and east (102,400), the plane point (10,5) lands at x 100 + 2*5 =
    // 110 and y 400 - 2*10 = 380.
    return QTransform(north->x - o->x, north->y - o->y, east->x - o->x, east->y - o->y, o->x, o->y);
}

SceneView::SceneView(const std::vector<SceneObject>& scene, const QTransform& planeToClient, const QFont& font)
    : mScene(scene), mTransform(planeToClient), mFont(font) {}

std::vector<QPointF> SceneView::clientPoints(const std::vector<gevhost::PlaneXY>& contour) const {
    std::vector<QPointF> points;
    points.reserve(contour.size());
    for (const auto& p : contour) points.push_back(mTransform.map(QPointF(p.x, p.y)));
    return points;
}

QPainterPath SceneView::areaPath(const SceneObject& object) const {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);   // further contours cut holes
    for (const auto& contour : object.contours) {
        const auto points = clientPoints(contour);
        // Fewer than three points enclose nothing.
        if (points.size() >= 3) path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    }
    return path;
}

// QLineF counts angles counter-clockwise, while rotation in a y-down picture runs clockwise, hence
// the sign. A baseline going down to the right at 45 degrees has the angle 315, and -315 turns the
// text the same way as 45.
double SceneView::textAngle(const SceneObject& object) const {
    const auto points = clientPoints(object.contours.front());
    return points.size() >= 2 ? -QLineF(points[0], points[1]).angle() : 0.0;
}

// The box lies around the anchor at (0,0), before any rotation. A width of 40 starts at -20 when
// centred, at -40 when right-aligned and at 0 otherwise.
QRectF SceneView::textBox(const SceneObject& object) const {
    const QFontMetricsF metrics(mFont);
    const double width = metrics.horizontalAdvance(QString::fromStdString(object.text));
    const double height = metrics.ascent() + metrics.descent();
    // Centre (6) contains the bit of right (2), so it is tested first and against its full value:
    // 2 & 6 is 2, not 6, and falls through to right. Baseline (24) and bottom (8) need the same
    // care below.
    const double left = (object.hAlign & kAlignCentre) == kAlignCentre ? -width / 2
                        : (object.hAlign & kAlignRight)               ? -width
                                                                      : 0.0;
    const double top = (object.vAlign & kAlignBaseline) == kAlignBaseline ? -metrics.ascent()
                       : (object.vAlign & kAlignBottom)                   ? -height
                                                                          : 0.0;
    return QRectF(left, top, width, height);
}

void SceneView::drawObject(QPainter& painter, const SceneObject& object) const {
    const auto main = clientPoints(object.contours.front());
    if (main.empty()) return;
    switch (object.local) {
    case kLocalArea:
        painter.setPen(QPen(kAreaBorder, 1));
        painter.setBrush(kAreaFill);
        painter.drawPath(areaPath(object));
        break;
    case kLocalLine:
        painter.setPen(QPen(kLineColour, 2));
        painter.setBrush(Qt::NoBrush);
        for (const auto& contour : object.contours) {
            const auto points = clientPoints(contour);
            // drawPolyline paints nothing for a single point.
            if (points.size() == 1) painter.drawPoint(points.front());
            else painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        break;
    case kLocalVector:
        painter.setPen(QPen(kVectorColour, 2));
        if (main.size() >= 2) drawArrow(painter, main[0], main[1]);
        else painter.drawEllipse(main[0], kPointRadius, kPointRadius);
        break;
    case kLocalPoint:
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPointColour);
        for (const auto& p : main) painter.drawEllipse(p, kPointRadius, kPointRadius);
        break;
    default: {
        // The shift and rotation must not carry over to the objects drawn next.
        painter.save();
        painter.setFont(mFont);
        painter.setPen(kTextColour);
        painter.translate(main[0]);
        painter.rotate(textAngle(object));
        const QRectF box = textBox(object);
        // drawText expects the baseline, which lies one ascent below the top of the box. For
        // baseline alignment the two cancel out and the text sits on the anchor.
        painter.drawText(QPointF(box.left(), box.top() + QFontMetricsF(mFont).ascent()),
                         QString::fromStdString(object.text));
        painter.restore();
    }
    }
}

void SceneView::draw(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const SceneObject& object : mScene) drawObject(painter, object);
}

void SceneView::drawHighlight(QPainter& painter, const SceneObject& object) const {
    painter.setPen(QPen(kHighlight, 3));
    painter.setBrush(Qt::NoBrush);
    for (const auto& contour : object.contours) {
        const auto points = clientPoints(contour);
        if (points.size() >= 2 && object.local != kLocalPoint && object.local != kLocalText)
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        else
            for (const auto& p : points) painter.drawEllipse(p, kPointRadius + 3, kPointRadius + 3);
    }
}

// Gives infinity for an object without points. Otherwise the result is in client pixels, except
// that a hit inside an area or a text box counts as exactly the tolerance.
double SceneView::distanceTo(const SceneObject& object, QPointF client, double tolerance) const {
    const auto main = clientPoints(object.contours.front());
    if (main.empty()) return std::numeric_limits<double>::infinity();
    switch (object.local) {
    case kLocalArea: {
        if (areaPath(object).contains(client)) return tolerance;
        double best = std::numeric_limits<double>::infinity();
        for (const auto& contour : object.contours) {
            auto points = clientPoints(contour);
            // Closes the outline for measuring. If the contour already repeats its first point,
            // the added segment has no length and changes nothing.
            if (!points.empty()) points.push_back(points.front());
            best = std::min(best, polylineDistance(client, points));
        }
        return best;
    }
    case kLocalLine: {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& contour : object.contours) best = std::min(best, polylineDistance(client, clientPoints(contour)));
        return best;
    }
    case kLocalVector: return polylineDistance(client, main.size() >= 2 ? std::vector<QPointF>{main[0], main[1]} : main);
    case kLocalPoint: {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& p : main) best = std::min(best, QLineF(client, p).length());
        return best;
    }
    default: {
        QTransform placed;
        placed.translate(main[0].x(), main[0].y());
        placed.rotate(textAngle(object));
        // The click is turned back into the unrotated frame of the text, where a plain rectangle
        // test is enough.
        if (textBox(object).contains(placed.inverted().map(client))) return tolerance;
        return QLineF(client, main[0]).length();
    }
    }
}

std::optional<ObjectRef> SceneView::objectAt(QPointF client, double tolerance) const {
    std::optional<ObjectRef> found;
    double best = std::numeric_limits<double>::infinity();
    // From the top of the drawing down: of two at the same distance the one drawn over wins.
    for (auto it = mScene.rbegin(); it != mScene.rend(); ++it) {
        const double d = distanceTo(*it, client, tolerance);
        // The first test admits equality because interiors return exactly the tolerance. The
        // strict second test keeps the earlier find on a tie, so of two overlapping areas around
        // the click the upper one is chosen.
        if (d <= tolerance && d < best) {
            best = d;
            found = it->ref;
        }
    }
    return found;
}

} // namespace gevmap
