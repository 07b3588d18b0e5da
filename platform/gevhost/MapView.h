#pragma once
// The host's document window: the map view, which draws every site of the open map with pan (drag)
// and zoom (wheel) and repaints when the map's data change; the window the task's map functions
// name; the source of the pointer and key events of actions. Client points are picture points of
// the map access library less the scroll origin, so what the task computes with the library's
// picture coordinates is what the operator sees.

#include "Host.h"
#include "HostEvents.h"
#include "MapDocument.h"
#include "MapScene.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace gevmap {

class HostWindow;

class MapView : public QWidget, public win::Window, public gevhost::Document {
public:
    MapView(HostWindow& window, HostEvents& events);
    ~MapView() override;

    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override;

    // Shows another map (none for an empty view): selection and marker go, the view fits the map.
    void setDocument(std::unique_ptr<MapDocument> document);
    const MapDocument* document() const { return mDocument.get(); }

    HWND mapWindow() const override { return handle(); }
    GevMapHandle mapHandle() const override { return mDocument ? mDocument->handle() : nullptr; }
    std::string path() const override;
    std::optional<std::string> mapIniName() const override;
    GevRect clientRect() const override;
    GevRect mainClientRect() const override;
    GevPoint pictureOrigin() const override { return mOrigin; }
    void setPictureOrigin(GevPoint origin) override;
    GevPoint pointer() const override { return mPointer; }
    void setPointer(GevPoint point) override;
    void setMessage(const std::string& text) override;
    void redraw() override;
    void clearSelect() override;
    void setViewSelect(bool shown) override;
    bool selectObject(void* object) override;
    bool isObjectSelected(void* object) const override;
    void setMarker(double x, double y) override;
    void clearMarker() override;

    // The object drawn nearest to a client point, within a few pixels.
    std::optional<ObjectRef> objectAt(QPoint client);
    // A cursor on that object, for the action; empty when the map holds no such object.
    ObjectCursor objectCursor(ObjectRef ref) const;
    void select(ObjectRef ref);
    const std::vector<ObjectRef>& selection() const { return mSelection; }
    const std::optional<gevhost::PlaneXY>& marker() const { return mMarker; }
    // Zooms by a factor of the show scale (above 1 shows more of the map) about a client point.
    bool zoom(double factor, QPointF about);
    // Repaints when the map's data version moved on since the last drawing.
    void checkDataVersion();

    int redraws() const { return mRedraws; }
    bool viewSelect() const { return mViewSelect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drag {
        QPoint from;
        GevPoint origin;
        bool panning = false;
    };

    void pointAt(const QPoint& position);
    void fitToDocument();
    void scrollTo(GevPoint origin);
    const std::vector<SceneObject>& scene();
    std::optional<SceneView> sceneView();
    std::optional<ObjectRef> refOf(HOBJ object) const;

    HostWindow& mWindow;
    HostEvents& mEvents;
    std::unique_ptr<MapDocument> mDocument;
    std::vector<SceneObject> mScene;
    std::optional<long> mSceneVersion;     // the data version mScene was read at
    std::optional<long> mNoticedVersion;   // the data version a repaint was asked for last
    std::vector<ObjectRef> mSelection;
    std::optional<gevhost::PlaneXY> mMarker;
    std::optional<Drag> mDrag;
    QTimer mVersionCheck;
    GevPoint mOrigin{0, 0};
    GevPoint mPointer{0, 0};
    bool mFitted = false;   // still as fitted to the map: a resize fits it again
    bool mViewSelect = true;
    int mRedraws = 0;
};

// The Windows virtual-key code of a Qt key, as actions compare them (Esc 27, Enter 13, 'A' 65 ...);
// 0 for a key that has none here.
int virtualKeyOf(int qtKey);

} // namespace gevmap
