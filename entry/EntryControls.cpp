/*
 * Gives entry forms their shared control behaviour: actions run on focus changes, pending edits
 * posted, hemisphere menus on coordinate editors, and a temporary master for a dialog's table. The
 * focus helpers listen to the application's focusChanged signal and compare the old and new widget
 * with the container. AttachHemisphereMenu adds a button whose event filter calls
 * CheckHemisphereItem just before the menu opens. The menu and history functions do nothing while
 * the data module or the history dialog does not exist.
 */
#include "EntryControls.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "Table.h"
#include "uControlDlg.h"
#include "uDataModule.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace {

// A null widget counts as outside. Qt reports null when no widget of the application has the
// focus, so switching to another program also counts as leaving the container.
bool inside(const QWidget* widget, const QWidget& container) {
    return widget && (widget == &container || container.isAncestorOf(widget));
}

// Names the items of the hemisphere menu after the editor's field before the menu opens, as the
// data module's item handler finds the field by the item's name.
class HemisphereMenuNamer : public QObject {
public:
    HemisphereMenuNamer(dbctrls::TDBEditEh& editor, QMenu& menu, QObject* parent)
        : QObject(parent), mEditor(editor), mMenu(menu) {}

protected:
    // Runs on the press, before the button itself handles it and opens the menu. The menu belongs
    // to the data module, not to the editor, so names left by another editor must be replaced each
    // time. The event is passed on, or the button would not react.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) nameItems();
        return QObject::eventFilter(watched, event);
    }

private:
    void nameItems() { CheckHemisphereItem(mEditor.Field(), &mMenu); }

    dbctrls::TDBEditEh& mEditor;
    QMenu& mMenu;
};

} // namespace

dbctrls::TColumnEh GridColumn(const char* field, const char* title) {
    dbctrls::TColumnEh c;
    c.FieldName = field;
    c.Title = title;
    return c;
}

void OnFocusLeaving(QWidget& container, std::function<void()> action) {
    // The container is also the context object, so Qt drops the connection when it is destroyed
    // and the captured reference is not used afterwards. Moving between two controls inside it
    // runs nothing.
    QObject::connect(qApp, &QApplication::focusChanged, &container,
                     [&container, action = std::move(action)](QWidget* old, QWidget* now) {
                         if (inside(old, container) && !inside(now, container)) action();
                     });
}

void OnFocusEntering(QWidget& container, std::function<void()> action) {
    QObject::connect(qApp, &QApplication::focusChanged, &container,
                     [&container, action = std::move(action)](QWidget* old, QWidget* now) {
                         if (!inside(old, container) && inside(now, container)) action();
                     });
}

void PostPendingEdit(db::TDataSet& dataSet) {
    if (dataSet.Active() && (dataSet.State() == db::dsEdit || dataSet.State() == db::dsInsert)) dataSet.Post();
}

void AttachHemisphereMenu(dbctrls::TDBEditEh& editor, bool latitude) {
    if (!DM) return;
    QMenu* menu = latitude ? DM->_WordSideLat() : DM->_WordSideLng();
    QToolButton* button = editor.Buttons().add(dbctrls::EditButtonStyle::DropDown, {}, menu);
    // The button is the filter's parent and deletes it along with itself.
    button->installEventFilter(new HemisphereMenuNamer(editor, *menu, button));
}

void CheckHemisphereItem(const db::TField* field, QMenu* menu) {
    if (!field || !menu || field->IsNull()) return;
    const QList<QAction*> items = menu->actions();
    if (items.size() < 2) return;
    // Dataset and field name are joined without a separator: dataset "VOR" with field "lat" gives
    // "tu_VORlat" and "td_VORlat".
    const QString name = QString::fromStdString(field->DataSet().Name() + field->FieldName());
    // Zero counts as not positive: 55.5 checks item 1, while -33 and 0 check item 0.
    const bool positive = field->AsFloat() > 0;
    items[0]->setObjectName("tu_" + name);
    items[1]->setObjectName("td_" + name);
    items[0]->setChecked(!positive);
    items[1]->setChecked(positive);
}

void ShowRowHistory(dbctrls::TDBGridEh& grid) {
    if (dlgOControl) dlgOControl->ShowHistory(&grid);
}

// Keeps a reference to the table and plain pointers to the datasets, so all of them must outlive
// the scope.
CallerMasterScope::CallerMasterScope(db::TPSQLTable& table, db::TDataSource& master,
                                     std::vector<db::TDataSet*> closeOnExit)
    : mTable(table), mClose(std::move(closeOnExit)) {
    mTable.setMasterSource(&master);
}

// No exception may leave a destructor, least of all while another one unwinds the stack, as that
// ends the program. Each dataset has its own try, so one that fails to close does not keep the
// others open. The master is detached last, when the listed datasets have been dealt with.
CallerMasterScope::~CallerMasterScope() {
    for (db::TDataSet* ds : mClose) {
        try {
            if (ds->State() == db::dsEdit || ds->State() == db::dsInsert) ds->Cancel();
            ds->Close();
        } catch (const std::exception&) {
            // Closing after a failure: the failure itself is what the caller reports.
        }
    }
    try {
        mTable.setMasterSource(nullptr);
    } catch (const std::exception&) {
    }
}
