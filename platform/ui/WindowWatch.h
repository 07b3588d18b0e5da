#pragma once
// Tells when a top-level window is shown and when it is hidden or closed, by its class name:
// "window TfrmSetup shown", "window TfrmSetup hidden". Modeless forms show this way; the scripted
// seam tells of its modal runs itself.

#include <QObject>

#include <functional>
#include <map>
#include <string>

class QWidget;

namespace ui {

class WindowWatch : public QObject {
public:
    using Say = std::function<void(const std::string& line)>;
    // Windows `ignored` answers true for are not told of.
    WindowWatch(Say say, std::function<bool(const QWidget*)> ignored);
    ~WindowWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown(QWidget& window);
    void hidden(const QObject* window);

    Say mSay;
    std::function<bool(const QWidget*)> mIgnored;
    std::map<const QObject*, std::string> mShown;   // with the class name they were shown with
};

} // namespace ui
