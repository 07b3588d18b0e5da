/*
 * An event filter on the edit acts only while the text equals the mask, so it rests once a
 * password is typed and works again if the mask is put back.
 */
#include "PasswordEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace ui {

namespace {

class MaskReplacer : public QObject {
public:
    // The edit is also the parent, so it deletes the filter and the reference cannot outlive it.
    MaskReplacer(QLineEdit& edit, QString mask) : QObject(&edit), mEdit(edit), mMask(std::move(mask)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &mEdit || mEdit.text() != mMask) return false;
        if (event->type() == QEvent::FocusIn) {
            // After the click that brought the focus, which would place the caret instead.
            QTimer::singleShot(0, &mEdit, [this] {
                // Tested again because the text may have changed before the timer fires.
                if (mEdit.text() == mMask) mEdit.selectAll();
            });
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
            const bool deleting = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
            if (typed || deleting) mEdit.clear();
            // A typed character goes on to the emptied edit. Arrow keys carry no printable text
            // and leave the mask alone.
            return deleting;   // the mask is gone: nothing more to delete
        }
        return false;
    }

private:
    QLineEdit& mEdit;
    QString mMask;
};

} // namespace

void replaceMaskOnTyping(QLineEdit& edit, const QString& mask) { edit.installEventFilter(new MaskReplacer(edit, mask)); }

} // namespace ui
