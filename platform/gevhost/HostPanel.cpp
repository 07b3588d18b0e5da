#include "HostPanel.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace gevmap {

namespace {

// The sender frees its image as soon as the message returns, so the panel keeps a copy.
QIcon iconOf(const QImage* image) {
    return image && !image->isNull() ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

} // namespace

QSize imageSize(const QImage* image) { return image ? image->size() : QSize(0, 0); }

HostPanel::HostPanel(int id, std::function<void(const std::string&)> titled, std::function<void()> entered)
    : mId(id), mTitled(std::move(titled)), mEntered(std::move(entered)) {
    setObjectName(QString("panel%1").arg(id));
    setMovable(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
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

void HostPanel::addButton(int hostId, int ident, const QImage* image, std::function<void()> pressed) {
    QAction* action = addAction(iconOf(image), QString());
    if (image && !image->isNull()) setIconSize(image->size());
    QObject::connect(action, &QAction::triggered, this, [this, ident, pressed = std::move(pressed)] {
        // A checkable button toggles itself on a click; its state is the task's to say.
        if (Button* b = findButton(ident); b && b->action->isCheckable()) b->action->setChecked(b->pressed);
        pressed();
    });
    mButtons.push_back({hostId, ident, imageSize(image), action});
}

void HostPanel::addSeparator(int hostId) { mButtons.push_back({hostId, -1, QSize(), QToolBar::addSeparator()}); }

HostPanel::Button* HostPanel::findButton(int ident) {
    if (ident == -1) return nullptr;
    for (Button& b : mButtons)
        if (b.ident == ident) return &b;
    return nullptr;
}

const HostPanel::Button* HostPanel::button(int ident) const { return const_cast<HostPanel*>(this)->findButton(ident); }

bool HostPanel::changeImage(int ident, const QImage* image) {
    ++mImageMessages;
    Button* b = findButton(ident);
    if (!b) return false;
    b->action->setIcon(iconOf(image));
    b->imageSize = imageSize(image);
    if (image && !image->isNull()) setIconSize(image->size());
    return true;
}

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
