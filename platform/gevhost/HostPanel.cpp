/*
 * Shows a task's tool panel as a tool bar with one inner widget, which lays out the buttons and
 * separators itself in wrapping lines. Each entry is kept twice in the same order: its widget in
 * the flow and its record in mButtons, which later changes look up by identifier. A new entry or a
 * change of icon size, orientation or window size makes the flow compute its lines again. Presses,
 * titles and the pointer's arrival leave through the owner's callbacks.
 */
#include "HostPanel.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace gevmap {

namespace {

// What the tool bar's frame and margins take of the main window's width, with a little to spare.
constexpr int kPanelFrame = 16;

// The sender frees its image as soon as the message returns, so the panel keeps a copy.
QIcon iconOf(const QImage* image) {
    return image && !image->isNull() ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

} // namespace

QSize imageSize(const QImage* image) { return image ? image->size() : QSize(0, 0); }

// The panel's buttons in lines along the panel, a new line where the main window's length ends.
class HostPanel::Flow : public QWidget {
public:
    explicit Flow(HostPanel& panel) : QWidget(&panel), mPanel(panel) {}

    void add(QWidget* item) {
        item->setParent(this);
        item->show();
        mItems.push_back(item);
        fit();
    }
    const std::vector<QWidget*>& items() const { return mItems; }
    QSize sizeHint() const override { return arranged(available()).size; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // updateGeometry makes the tool bar's layout ask for the size hint again; placing at once
    // covers the case where the flow keeps its size and no resize event follows.
    void fit() {
        updateGeometry();
        place();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }

private:
    struct Arrangement {
        QSize size;
        std::vector<QRect> places;
    };

    bool horizontal() const { return mPanel.orientation() == Qt::Horizontal; }

    // The length the main window leaves the panel: its width for a panel at the top or bottom, the
    // height of its map area for one at the left or right.
    int available() const {
        // Without a main window as parent there is no limit and the buttons form a single line.
        // Otherwise a window 800 wide leaves a top panel 784, and the result never falls below 1.
        const auto* window = qobject_cast<const QMainWindow*>(mPanel.parentWidget());
        if (!window) return QWIDGETSIZE_MAX;
        const QWidget* middle = window->centralWidget();
        const int length = horizontal() ? window->width() : (middle ? middle->height() : window->height());
        return std::max(length - kPanelFrame, 1);
    }

    // Fills a line until the next item would pass the length, then starts another. Three items of
    // 40 by 30 in a horizontal length of 100 land at x 0, at x 40 and, since 80 + 40 passes 100,
    // at x 0, y 30; the size is 80 by 60.
    Arrangement arranged(int length) const {
        Arrangement result;
        int along = 0, across = 0, thickness = 0, longest = 0;
        std::size_t lineStart = 0;
        // Separators reach across their whole line.
        const auto endLine = [&] {
            // A line's thickness is known only at its end, so separators are stretched afterwards;
            // their widget type tells them from buttons.
            for (std::size_t i = lineStart; i < result.places.size(); ++i)
                if (qobject_cast<const QFrame*>(mItems[i])) {
                    QRect& place = result.places[i];
                    if (horizontal()) place.setHeight(thickness);
                    else place.setWidth(thickness);
                }
            lineStart = result.places.size();
        };
        for (const QWidget* item : mItems) {
            const QSize hint = item->sizeHint();
            const int itemAlong = horizontal() ? hint.width() : hint.height();
            const int itemAcross = horizontal() ? hint.height() : hint.width();
            if (along > 0 && along + itemAlong > length) {
                endLine();
                across += thickness;
                along = thickness = 0;
            }
            result.places.push_back(horizontal() ? QRect(along, across, itemAlong, itemAcross)
                                                 : QRect(across, along, itemAcross, itemAlong));
            along += itemAlong;
            thickness = std::max(thickness, itemAcross);
            longest = std::max(longest, along);
        }
        endLine();
        const int lines = across + thickness;
        result.size = horizontal() ? QSize(longest, lines) : QSize(lines, longest);
        return result;
    }

    void place() {
        const int length = horizontal() ? width() : height();
        // A flow not yet grown to the available length is arranged for that length, so the places
        // agree with the size hint, which is computed from it.
        const Arrangement arrangement = arranged(length > 0 ? std::max(length, available()) : available());
        for (std::size_t i = 0; i < mItems.size(); ++i) mItems[i]->setGeometry(arrangement.places[i]);
    }

    HostPanel& mPanel;
    std::vector<QWidget*> mItems;
};

HostPanel::HostPanel(int id, std::function<void(const std::string&)> titled, std::function<void()> entered)
    : mId(id), mTitled(std::move(titled)), mEntered(std::move(entered)), mFlow(new Flow(*this)) {
    setObjectName(QString("panel%1").arg(id));
    setMovable(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    addWidget(mFlow);
    QObject::connect(this, &QToolBar::iconSizeChanged, this, [this](const QSize& size) {
        for (QWidget* item : mFlow->items())
            if (auto* button = qobject_cast<QToolButton*>(item)) button->setIconSize(size);
        mFlow->fit();
    });
    QObject::connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation orientation) {
        for (QWidget* item : mFlow->items())
            if (auto* line = qobject_cast<QFrame*>(item))
                line->setFrameShape(orientation == Qt::Horizontal ? QFrame::VLine : QFrame::HLine);
        mFlow->fit();
    });
}

void HostPanel::fitWindow() { mFlow->fit(); }

std::vector<QWidget*> HostPanel::buttonWidgets() const { return mFlow->items(); }

QToolButton* HostPanel::toolButtonFor(QAction* action) {
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(iconSize());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

LRESULT HostPanel::windowProc(UINT, WPARAM, LPARAM) { return 0; }

QWidget* HostPanel::widget() const { return const_cast<HostPanel*>(this); }

void HostPanel::setText(const std::string& utf8) {
    win::Window::setText(utf8);
    setWindowTitle(QString::fromStdString(utf8));
    if (mTitled) mTitled(utf8);
}

void HostPanel::enterEvent(QEnterEvent* event) {
    QToolBar::enterEvent(event);
    if (mEntered) mEntered();
}

// An image that is not empty sets the icon size of the whole bar, so the last one given decides it
// for all buttons; without one the size stays as it was.
void HostPanel::addButton(int hostId, int ident, const QImage* image, std::function<void()> pressed) {
    auto* action = new QAction(iconOf(image), QString(), this);
    mFlow->add(toolButtonFor(action));
    if (image && !image->isNull()) setIconSize(image->size());
    // The record is looked up at each press instead of being captured, since a pointer into
    // mButtons goes stale when the vector grows. The check mark is put back before pressed() runs,
    // so a setPressed during that call has the last word.
    QObject::connect(action, &QAction::triggered, this, [this, ident, pressed = std::move(pressed)] {
        // A checkable button toggles itself on a click; its state is the task's to say.
        if (Button* b = findButton(ident); b && b->action->isCheckable()) b->action->setChecked(b->pressed);
        pressed();
    });
    mButtons.push_back({hostId, ident, imageSize(image), action});
}

void HostPanel::addSeparator(int hostId) {
    auto* line = new QFrame;
    line->setFrameShape(orientation() == Qt::Horizontal ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumSize(8, 8);
    mFlow->add(line);
    // The record has no action. findButton refuses -1, which keeps the other methods from reaching
    // that null pointer.
    mButtons.push_back({hostId, -1, QSize(), nullptr});
}

// With two buttons of one identifier the first added is found. The pointer holds only until the
// next entry is added.
HostPanel::Button* HostPanel::findButton(int ident) {
    if (ident == -1) return nullptr;
    for (Button& b : mButtons)
        if (b.ident == ident) return &b;
    return nullptr;
}

const HostPanel::Button* HostPanel::button(int ident) const { return const_cast<HostPanel*>(this)->findButton(ident); }

bool HostPanel::changeImage(int ident, const QImage* image) {
    // Counted before the lookup, so a message for a button the panel does not show counts too.
    ++mImageMessages;
    Button* b = findButton(ident);
    if (!b) return false;
    b->action->setIcon(iconOf(image));
    b->imageSize = imageSize(image);
    if (image && !image->isNull()) setIconSize(image->size());
    return true;
}

// A button becomes checkable with the first call, even one that releases it; from then on the
// press handler in addButton restores the state stored here after a click has toggled it.
bool HostPanel::setPressed(int ident, bool pressed) {
    Button* b = findButton(ident);
    if (!b) return false;
    b->pressed = pressed;
    b->action->setCheckable(true);
    b->action->setChecked(pressed);
    return true;
}

void HostPanel::setButtonState(int ident, bool enabled, const std::string& name) {
    Button* b = findButton(ident);
    if (!b) return;
    b->action->setEnabled(enabled);
    b->action->setText(QString::fromStdString(name));
    b->action->setToolTip(QString::fromStdString(name));
}

} // namespace gevmap
