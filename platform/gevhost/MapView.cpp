/*
 * Paints one map and turns mouse, wheel and key input into pans, zooms and events for HostEvents.
 * What is visible follows from two values, the show scale kept with the map handle and the scroll
 * origin kept here, so fitting and zooming set the scale first and then work out the origin.
 * Painting and picking both go through sceneView(), which joins the current transform with the
 * cached scene, so a pick matches what is drawn. A timer asks for a repaint when the document's
 * data version moves.
 */
#include "MapView.h"

#include "HostWindow.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace gevmap {

namespace {

GevRect rectOf(const QWidget& w) { return GevRect{0, 0, w.width(), w.height()}; }

constexpr int kPickTolerance = 5;      // pixels around the pointer that still hit an object
constexpr int kDragThreshold = 4;      // pixels a press moves before it pans instead of clicking
constexpr int kFitMargin = 16;         // pixels left around a fitted map
constexpr double kWheelStep = 1.25;    // scale factor of one wheel notch
constexpr int kVersionCheckMs = 250;   // how soon a change of the map's data shows
const QColor kMarkerColour(220, 0, 0);

} // namespace

// Digits and capital letters have the same codes in Qt and Windows and pass through unchanged.
// Function keys are consecutive in both, so an offset is enough: F5 is four past F1 and gives
// 0x74.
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
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMinimumSize(320, 240);
    mVersionCheck.setInterval(kVersionCheckMs);
    QObject::connect(&mVersionCheck, &QTimer::timeout, this, [this] { checkDataVersion(); });
}

MapView::~MapView() = default;

LRESULT MapView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) return mEvents.mapCommand(static_cast<int>(wParam & 0xFFFF));
    return mEvents.queuedMessage(msg, wParam, lParam);
}

QWidget* MapView::widget() const { return const_cast<MapView*>(this); }

// The scene version is emptied along with the scene: a new document may report the same version
// number as the old one, and scene() would then not read it. The timer runs only while there is a
// document.
void MapView::setDocument(std::unique_ptr<MapDocument> document) {
    mSelection.clear();
    mMarker.reset();
    mScene.clear();
    mSceneVersion.reset();
    mDocument = std::move(document);
    mNoticedVersion = mDocument ? std::optional<long>(mDocument->dataVersion()) : std::nullopt;
    mOrigin = GevPoint{0, 0};
    if (mDocument) {
        fitToDocument();
        mVersionCheck.start();
    } else {
        mVersionCheck.stop();
    }
    redraw();
}

std::string MapView::path() const { return mDocument ? mDocument->path() : std::string(); }

std::optional<std::string> MapView::mapIniName() const {
    return mDocument ? std::optional<std::string>(mDocument->path() + ".ini") : std::nullopt;
}

GevRect MapView::clientRect() const { return rectOf(*this); }

GevRect MapView::mainClientRect() const { return rectOf(mWindow); }

void MapView::scrollTo(GevPoint origin) {
    mOrigin = origin;
    redraw();
}

// An origin set from outside ends the fitted state; otherwise the next resize would fit the map
// again and lose it.
void MapView::setPictureOrigin(GevPoint origin) {
    mFitted = false;
    scrollTo(origin);
}

void MapView::setPointer(GevPoint point) {
    mPointer = point;
    QCursor::setPos(mapToGlobal(QPoint(point.x, point.y)));
}

void MapView::setMessage(const std::string& text) { mWindow.setPrompt(text); }

// update() only queues a paint event and Qt merges several into one, so mRedraws counts requests,
// not paints.
void MapView::redraw() {
    ++mRedraws;
    update();
}

void MapView::clearSelect() {
    mSelection.clear();
    redraw();
}

void MapView::setViewSelect(bool shown) {
    mViewSelect = shown;
    redraw();
}

// The object's own site, as the map access library knows it: a copy on another site with the same
// key is another object.
std::optional<ObjectRef> MapView::refOf(HOBJ object) const {
    const long key = object ? mapObjectKey(object) : 0;
    if (!mDocument || key == 0) return std::nullopt;
    const HSITE own = mapGetObjectSiteIdent(mDocument->handle(), object);
    if (!own) return std::nullopt;
    for (int site = 0; site < mDocument->siteCount(); ++site)
        if (mDocument->site(site) == own) return ObjectRef{site, key};
    return std::nullopt;
}

bool MapView::selectObject(void* object) {
    const auto ref = refOf(object);
    if (!ref) return false;
    select(*ref);
    return true;
}

bool MapView::isObjectSelected(void* object) const {
    const auto ref = refOf(object);
    return ref && std::find(mSelection.begin(), mSelection.end(), *ref) != mSelection.end();
}

void MapView::select(ObjectRef ref) {
    if (std::find(mSelection.begin(), mSelection.end(), ref) == mSelection.end()) mSelection.push_back(ref);
    redraw();
}

void MapView::setMarker(double x, double y) {
    mMarker = gevhost::PlaneXY{x, y};
    redraw();
}

void MapView::clearMarker() {
    mMarker.reset();
    redraw();
}

ObjectCursor MapView::objectCursor(ObjectRef ref) const { return mDocument ? mDocument->seek(ref.site, ref.key) : ObjectCursor(); }

// An empty mSceneVersion differs from every number, so the first call after setDocument reads the
// scene. Later calls read again only when the data version has changed.
const std::vector<SceneObject>& MapView::scene() {
    if (mDocument && mSceneVersion != mDocument->dataVersion()) {
        mSceneVersion = mDocument->dataVersion();
        mScene = readScene(*mDocument);
    }
    return mScene;
}

std::optional<SceneView> MapView::sceneView() {
    if (!mDocument) return std::nullopt;
    const auto transform = planeToClientTransform(mDocument->handle(), mOrigin);
    if (!transform) return std::nullopt;
    return SceneView(scene(), *transform, font());
}

std::optional<ObjectRef> MapView::objectAt(QPoint client) {
    const auto view = sceneView();
    return view ? view->objectAt(QPointF(client), kPickTolerance) : std::nullopt;
}

// mNoticedVersion is kept apart from mSceneVersion because objectAt also refreshes the scene: if
// mSceneVersion were compared here, a pick between two ticks would hide the change and no repaint
// would follow. It also limits a change to one request while the paint is pending.
void MapView::checkDataVersion() {
    if (!mDocument || mNoticedVersion == mDocument->dataVersion()) return;
    mNoticedVersion = mDocument->dataVersion();
    redraw();
}

// Needs a document. Chooses the scale at which the union of the readable site frames fits inside
// the margins, then centres it. Plane X runs along the window's height and Y along its width,
// hence the crossed divisions.
void MapView::fitToDocument() {
    HMAP map = mDocument->handle();
    std::optional<DFRAME> all;
    for (int site = 0; site < mDocument->siteCount(); ++site) {
        DFRAME f{};
        if (!mapGetSiteFrame(map, mDocument->site(site), &f)) continue;
        if (!all) all = f;
        all = DFRAME{std::min(all->X1, f.X1), std::min(all->Y1, f.Y1), std::max(all->X2, f.X2), std::max(all->Y2, f.Y2)};
    }
    mFitted = true;
    if (!all) return;
    // Metres a pixel shows now, from the library's picture coordinates, and what the frame needs.
    const auto a = gevhost::clientToPlane(map, GevPoint{0, 0}, {0, 0});
    const auto b = gevhost::clientToPlane(map, GevPoint{0, 0}, {1, 0});
    // A frame of 1000 m in X and 2000 m in Y in a window 832 wide and 632 high has 800 by 600
    // pixels to use: 1000/600 is 1.67 and 2000/800 is 2.5, so 2.5 m per pixel are needed. The
    // lower bound of 1 covers windows smaller than the margins.
    const double needed = std::max((all->X2 - all->X1) / std::max(1, height() - 2 * kFitMargin),
                                   (all->Y2 - all->Y1) / std::max(1, width() - 2 * kFitMargin));
    if (a && b && needed > 0) {
        const double now = std::hypot(b->x - a->x, b->y - a->y);
        // If a pixel shows 5 m at scale 10000, a need of 2.5 m gives 5000. Rounding up keeps the
        // frame from spilling into the margins.
        if (now > 0) mapSetShowScale(map, std::ceil(mapGetShowScale(map) * needed / now));
    }
    const gevhost::PlaneXY middle{(all->X1 + all->X2) / 2, (all->Y1 + all->Y2) / 2};
    // Worked out after the scale is set, because the origin is in pixels of the current scale.
    if (const auto origin = gevhost::originShowing(map, middle, {width() / 2.0, height() / 2.0})) mOrigin = *origin;
}

// The plane point under `about` is read at the old scale and origin, then put back under the same
// pixel at the new scale, so the map grows or shrinks around it. When this returns false, the
// origin and the fitted state are unchanged.
bool MapView::zoom(double factor, QPointF about) {
    if (!mDocument) return false;
    HMAP map = mDocument->handle();
    const auto fixed = gevhost::clientToPlane(map, mOrigin, {about.x(), about.y()});
    if (!fixed || !mapSetShowScale(map, mapGetShowScale(map) * factor)) return false;
    mFitted = false;
    if (const auto origin = gevhost::originShowing(map, *fixed, {about.x(), about.y()})) mOrigin = *origin;
    redraw();
    return true;
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // This must come before the highlight loop: it brings mScene up to date, and the loop reads
    // mScene directly.
    const auto view = sceneView();
    if (!view) return;
    view->draw(painter);
    if (mViewSelect)
        for (const SceneObject& object : mScene)
            if (std::find(mSelection.begin(), mSelection.end(), object.ref) != mSelection.end())
                view->drawHighlight(painter, object);
    if (mMarker) {
        if (const auto at = gevhost::planeToClient(mDocument->handle(), mOrigin, *mMarker)) {
            painter.setPen(QPen(kMarkerColour, 2));
            const QPointF c(at->x, at->y);
            painter.drawLine(c - QPointF(8, 0), c + QPointF(8, 0));
            painter.drawLine(c - QPointF(0, 8), c + QPointF(0, 8));
        }
    }
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mDocument && mFitted) fitToDocument();
}

void MapView::pointAt(const QPoint& position) { mPointer = GevPoint{position.x(), position.y()}; }

void MapView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) mDrag = Drag{p, mOrigin};
    if (event->button() == Qt::LeftButton) mEvents.mapMouse(MouseEvent::LeftDown, p.x(), p.y());
    else if (event->button() == Qt::RightButton) mEvents.mapMouse(MouseEvent::RightDown, p.x(), p.y());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    // Read before mDrag is reset below. A press that turned into a pan is not a click.
    const bool clicked = event->button() == Qt::LeftButton && mDrag && !mDrag->panning;
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) mDrag.reset();
    if (event->button() == Qt::LeftButton) mEvents.mapMouse(MouseEvent::LeftUp, p.x(), p.y());
    else if (event->button() == Qt::RightButton) mEvents.mapMouse(MouseEvent::RightUp, p.x(), p.y());
    if (clicked) mEvents.mapClicked(p.x(), p.y());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    pointAt(p);
    // A shift of 4 pixels (dx plus dy) is still a click, 5 starts a pan. Once started, the pan
    // goes on even if the pointer returns to where it was pressed.
    if (mDrag && (mDrag->panning || (p - mDrag->from).manhattanLength() > kDragThreshold)) {
        mDrag->panning = true;
        mFitted = false;
        const QPoint moved = p - mDrag->from;
        // Counted from the press, not from the last move, so repeated events do not add up: origin
        // (500, 300) and a shift of (10, -5) give (490, 305).
        scrollTo(GevPoint{mDrag->origin.x - moved.x(), mDrag->origin.y - moved.y()});
    }
    mEvents.mapMouse(MouseEvent::Move, p.x(), p.y());
}

void MapView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units for a usual notch. One notch forward gives a factor of 1/1.25 = 0.8,
    // which shows less of the map in more detail; two notches back give 1.5625.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !zoom(std::pow(kWheelStep, -notches), event->position())) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
}

// A key without a code goes to QWidget, which leaves it for the parent widget.
void MapView::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    mEvents.mapKey(key);
}

} // namespace gevmap
