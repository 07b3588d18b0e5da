#include "MapView.h"

#include "HostWindow.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace gevmap {

namespace {

GevRect rectOf(const QWidget& w) { return GevRect{0, 0, w.width(), w.height()}; }

} // namespace

int virtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

MapView::MapView(HostWindow& window, HostEvents& events) : mWindow(window), mEvents(events) {
    setObjectName("mapView");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setMinimumSize(320, 240);
}

LRESULT MapView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) return mEvents.mapCommand(static_cast<int>(wParam & 0xFFFF));
    return mEvents.queuedMessage(msg, wParam, lParam);
}

QWidget* MapView::widget() const { return const_cast<MapView*>(this); }

std::string MapView::path() const { return {}; }

std::optional<std::string> MapView::mapIniName() const { return std::nullopt; }

GevRect MapView::clientRect() const { return rectOf(*this); }

GevRect MapView::mainClientRect() const { return rectOf(mWindow); }

void MapView::setPictureOrigin(GevPoint origin) {
    mOrigin = origin;
    redraw();
}

void MapView::setPointer(GevPoint point) {
    mPointer = point;
    QCursor::setPos(mapToGlobal(QPoint(point.x, point.y)));
}

void MapView::setMessage(const std::string& text) { mWindow.setPrompt(text); }

void MapView::redraw() {
    ++mRedraws;
    update();
}

// Nothing can be selected without a map; clearing still repaints, as the task expects.
void MapView::clearSelect() { redraw(); }

void MapView::pointAt(const QPoint& position) { mPointer = GevPoint{position.x(), position.y()}; }

void MapView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    if (event->button() == Qt::LeftButton) mEvents.mapMouse(MouseEvent::LeftDown, p.x(), p.y());
    else if (event->button() == Qt::RightButton) mEvents.mapMouse(MouseEvent::RightDown, p.x(), p.y());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    if (event->button() == Qt::LeftButton) mEvents.mapMouse(MouseEvent::LeftUp, p.x(), p.y());
    else if (event->button() == Qt::RightButton) mEvents.mapMouse(MouseEvent::RightUp, p.x(), p.y());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    mEvents.mapMouse(MouseEvent::Move, p.x(), p.y());
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    mEvents.mapKey(key);
}

} // namespace gevmap
