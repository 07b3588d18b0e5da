#pragma once
// What the map view draws and picks from: every object of every site of the document, read through
// the map access library into plain values once per data version, in drawing order (areas under
// lines, lines under vectors and points, texts on top).

#include "MapCoordinates.h"
#include "MapDocument.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace gevmap {

// An object of the document by site number (0 the main site) and key.
struct ObjectRef {
    int site = 0;
    long key = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

struct SceneObject {
    ObjectRef ref;
    long local = kLocalLine;
    long excode = 0;
    std::vector<std::vector<gevhost::PlaneXY>> contours;   // [0] the main contour
    std::string text;                                      // UTF-8
    long hAlign = 0, vAlign = 0;                            // Windows text-alignment flags
};

std::vector<SceneObject> readScene(const MapDocument& doc);

// Plane metres to client pixels of the view, as the library's picture coordinates give them.
std::optional<QTransform> planeToClientTransform(HMAP map, GevPoint origin);

// Draws and hit-tests a scene at one transform.
class SceneView {
public:
    SceneView(const std::vector<SceneObject>& scene, const QTransform& planeToClient, const QFont& font);

    void draw(QPainter& painter) const;
    void drawHighlight(QPainter& painter, const SceneObject& object) const;
    // The object nearest to the client point within `tolerance` pixels; the inside of an area or a
    // text counts as being at the tolerance, so that what lies on it is found first.
    std::optional<ObjectRef> objectAt(QPointF client, double tolerance) const;

private:
    std::vector<QPointF> clientPoints(const std::vector<gevhost::PlaneXY>& contour) const;
    QPainterPath areaPath(const SceneObject& object) const;
    // The text's box before its rotation, and the rotation about its anchor (degrees).
    QRectF textBox(const SceneObject& object) const;
    double textAngle(const SceneObject& object) const;
    void drawObject(QPainter& painter, const SceneObject& object) const;
    double distanceTo(const SceneObject& object, QPointF client, double tolerance) const;

    const std::vector<SceneObject>& mScene;
    QTransform mTransform;
    QFont mFont;
};

} // namespace gevmap
