#pragma once
// The host's document window: the map view (empty until the map access library draws into it), the
// window the task's map functions name, and the source of the pointer and key events of actions.

#include "Host.h"
#include "HostEvents.h"

#include <QWidget>

namespace gevmap {

class HostWindow;

class MapView : public QWidget, public win::Window, public gevhost::Document {
public:
    MapView(HostWindow& window, HostEvents& events);

    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override;

    HWND mapWindow() const override { return handle(); }
    GevMapHandle mapHandle() const override { return mMap; }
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
    void setViewSelect(bool shown) override { mViewSelect = shown; }

    int redraws() const { return mRedraws; }
    bool viewSelect() const { return mViewSelect; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pointAt(const QPoint& position);

    HostWindow& mWindow;
    HostEvents& mEvents;
    // The map document of the map access library; stays null until it can open maps.
    GevMapHandle mMap = nullptr;
    GevPoint mOrigin{0, 0};
    GevPoint mPointer{0, 0};
    bool mViewSelect = true;
    int mRedraws = 0;
};

// The Windows virtual-key code of a Qt key, as actions compare them (Esc 27, Enter 13, 'A' 65 ...);
// 0 for a key that has none here.
int virtualKeyOf(int qtKey);

} // namespace gevmap
