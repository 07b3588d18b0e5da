#pragma once
// A tool panel the task asked for: a tool bar of the main window whose window text is its title. Its
// buttons wrap into as many rows (or, at the left and right, columns) as the main window needs, so
// that none hides behind an overflow arrow.

#include "TaskExports.h"
#include "Windows.h"

#include <QSize>
#include <QToolBar>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QImage;
class QToolButton;

namespace gevmap {

class HostPanel : public QToolBar, public win::Window {
public:
    struct Button {
        int hostId;
        int ident;          // -1 for a separator
        QSize imageSize;
        QAction* action;
        bool pressed = false;
    };

    // `titled` hears of every title the task gives the panel, `entered` of the pointer reaching it.
    HostPanel(int id, std::function<void(const std::string&)> titled, std::function<void()> entered);

    int id() const { return mId; }
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override;
    void setText(const std::string& utf8) override;

    void addButton(int hostId, int ident, const QImage* image, std::function<void()> pressed);
    void addSeparator(int hostId);
    // Replaces the image of the button of that identifier; false when the panel shows none.
    bool changeImage(int ident, const QImage* image);
    bool setPressed(int ident, bool pressed);
    void setButtonState(int ident, bool enabled, const std::string& name);

    const std::vector<Button>& buttons() const { return mButtons; }
    const Button* button(int ident) const;
    int imageMessages() const { return mImageMessages; }
    // Lays the buttons out again for the main window's size.
    void fitWindow();
    // The buttons' widgets in order, separators included.
    std::vector<QWidget*> buttonWidgets() const;
    // The placement the task asked for last; nothing before it asked.
    const std::optional<TPanelPlacement>& placement() const { return mPlacement; }
    void setPlacement(const TPanelPlacement& placement) { mPlacement = placement; }

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    class Flow;

    Button* findButton(int ident);
    QToolButton* toolButtonFor(QAction* action);

    int mId;
    std::function<void(const std::string&)> mTitled;
    std::function<void()> mEntered;
    std::vector<Button> mButtons;
    int mImageMessages = 0;
    std::optional<TPanelPlacement> mPlacement;
    Flow* mFlow;
};

QSize imageSize(const QImage* image);

} // namespace gevmap
