#include "WindowWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

WindowWatch::WindowWatch(Say say, std::function<bool(const QWidget*)> ignored)
    : mSay(std::move(say)), mIgnored(std::move(ignored)) {
    qApp->installEventFilter(this);
}

WindowWatch::~WindowWatch() {
    if (qApp) qApp->removeEventFilter(this);
}

bool WindowWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    // Menus, tool tips and the like are no windows of their own for the operator.
    if (!window || !window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip ||
        mIgnored(window))
        return false;
    if (type == QEvent::Show) shown(*window);
    else hidden(window);
    return false;
}

void WindowWatch::shown(QWidget& window) {
    const std::string className = window.metaObject()->className();
    if (!mShown.emplace(&window, className).second) return;
    // A window destroyed while shown may get no hide event: it is told of as it goes.
    connect(&window, &QObject::destroyed, this, [this](QObject* gone) { hidden(gone); });
    mSay("window " + className + " shown");
}

void WindowWatch::hidden(const QObject* window) {
    const auto it = mShown.find(window);
    if (it == mShown.end()) return;
    const std::string className = it->second;
    mShown.erase(it);
    disconnect(window, &QObject::destroyed, this, nullptr);
    mSay("window " + className + " hidden");
}

} // namespace ui
