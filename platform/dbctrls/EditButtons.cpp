/*
 * Keeps a row of square tool buttons inside the right edge of a widget. Adding a button, or a show
 * or resize of the owner seen through the event filter, places all of them anew. For a line edit
 * the text margin then grows to the buttons' total width, so text does not run beneath them.
 */
#include "EditButtons.h"

#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace dbctrls {

EditButtons::EditButtons(QWidget& owner) : QObject(&owner), mOwner(owner) {
    owner.installEventFilter(this);
    connect(&owner, &QObject::objectNameChanged, this, &EditButtons::nameButtons);
}

// "<editor>_button0", "<editor>_button1" ...: how a script clicks them.
void EditButtons::nameButtons() {
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i]->setObjectName(mOwner.objectName() + "_button" + QString::number(i));
}

QToolButton* EditButtons::add(EditButtonStyle style, std::function<void()> onClick, QMenu* menu) {
    auto* button = new QToolButton(&mOwner);
    button->setCursor(Qt::ArrowCursor);
    // Without focus of their own, the buttons leave it in the editor when clicked.
    button->setFocusPolicy(Qt::NoFocus);
    if (style == EditButtonStyle::Ellipsis) {
        button->setText("...");
    } else {
        button->setArrowType(Qt::DownArrow);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    if (onClick) connect(button, &QToolButton::clicked, button, [fn = std::move(onClick)] { fn(); });
    mButtons.push_back(button);
    nameButtons();
    place();
    button->show();
    return button;
}

int EditButtons::width() const {
    int w = 0;
    for (const QToolButton* b : mButtons) w += b->width();
    return w;
}

void EditButtons::place() {
    const int side = std::max(mOwner.height() - 4, 10);
    int right = mOwner.width() - 2;
    // Placing from last to first keeps the order of adding from left to right. In an owner 100 by
    // 24, two buttons are 20 wide, the last at x 78 and the first at x 58.
    for (auto it = mButtons.rbegin(); it != mButtons.rend(); ++it) {
        (*it)->setGeometry(right - side, 2, side, side);
        right -= side;
    }
    // width() sums the actual button widths, so it has to follow the loop that sets them.
    if (auto* edit = qobject_cast<QLineEdit*>(&mOwner)) edit->setTextMargins(0, 0, width(), 0);
}

bool EditButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &mOwner && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
    return QObject::eventFilter(watched, event);
}

} // namespace dbctrls
