#pragma once
// Edit buttons at the right edge inside an editor: an ellipsis button that runs a handler, or a
// drop-down button that opens a menu (the hemisphere menus of the coordinate editors). The buttons
// are named after their control: <control>_button0, <control>_button1 ...

#include <QObject>

#include <functional>
#include <vector>

class QMenu;
class QToolButton;
class QWidget;

namespace dbctrls {

enum class EditButtonStyle { Ellipsis, DropDown };

class EditButtons : public QObject {
public:
    explicit EditButtons(QWidget& owner);
    // Adds a button; a drop-down button shows `menu` (owned by the caller) when pressed.
    QToolButton* add(EditButtonStyle style, std::function<void()> onClick = {}, QMenu* menu = nullptr);
    int count() const { return int(mButtons.size()); }
    QToolButton* at(int index) const { return mButtons.at(std::size_t(index)); }
    int width() const;       // room the buttons take at the right edge

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void nameButtons();
    QWidget& mOwner;
    std::vector<QToolButton*> mButtons;
};

} // namespace dbctrls
