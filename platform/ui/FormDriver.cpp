/*
 * Finds a control by object name, tells its class by qobject_cast and acts on it as that class
 * needs, emitting by hand the signals that Qt keeps for a user's own input. Most calls start at
 * control(), which throws for a missing widget; clickControl searches by itself, because an action
 * is no widget. The search helpers answer -1 when nothing fits, and their callers turn that into
 * an exception before the control is changed.
 */
#include "FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <stdexcept>

namespace ui {

namespace {

QObject* namedChild(QWidget& form, const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    // findChild looks at descendants only, so the form's own name is tested first.
    if (form.objectName() == wanted) return &form;
    return form.findChild<QObject*>(wanted);
}

QWidget& control(QWidget& form, const std::string& name) {
    // The cast gives null both for a missing object and for one that is no widget, such as a
    // QAction, so both are reported as no control.
    auto* w = qobject_cast<QWidget*>(namedChild(form, name));
    if (!w) throw std::runtime_error("no control " + name + " on " + form.metaObject()->className());
    return *w;
}

[[noreturn]] void refuse(const std::string& action, const std::string& name) {
    throw std::runtime_error("control " + name + " cannot " + action);
}

[[noreturn]] void noItem(const std::string& itemText, const std::string& name) {
    throw std::runtime_error("no item " + itemText + " in " + name);
}

void requireEnabled(const QWidget& w, const std::string& name) {
    if (!w.isEnabled()) throw std::runtime_error("control " + name + " is disabled");
}

// What the operator reads on a caption: without the mnemonic marks and the blanks around it.
QString shownText(QString text) {
    // A doubled ampersand stands for a literal one, so it is parked as U+FFFF, which is no
    // character, while the single marks are removed: "&Save && close" becomes "Save & close".
    text.replace("&&", QString(QChar(0xFFFF)));
    text.remove('&');
    text.replace(QString(QChar(0xFFFF)), "&");
    return text.trimmed();
}

bool sameText(const QString& shown, const std::string& wanted) {
    // Only the shown side loses its marks; the wanted text is taken as the operator reads it, with
    // a plain "&".
    return shownText(shown) == QString::fromStdString(wanted).trimmed();
}

int tabIndex(const QTabBar& tabs, const std::string& text) {
    for (int i = 0; i < tabs.count(); ++i)
        if (sameText(tabs.tabText(i), text)) return i;
    return -1;
}

// The grid's column whose title reads `title`; a two-line title is written "A|B".
int columnOf(const QAbstractItemModel& model, const QString& title) {
    for (int c = 0; c < model.columnCount(); ++c) {
        QString header = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Only the ends are trimmed afterwards, so blanks around the line break still count:
        // "Course \ntrue" is found as "Course |true", not as "Course|true".
        header.replace('\n', '|');
        if (header.trimmed() == title.trimmed()) return c;
    }
    return -1;
}

int rowShowing(const QAbstractItemModel& model, int column, const QString& text) {
    // The whole cell must match, case included: "12" does not find "123". The first of equal rows
    // wins, and a model that loads in portions is searched only as far as it has loaded.
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, column).data(Qt::DisplayRole).toString().trimmed() == text.trimmed()) return r;
    return -1;
}

void chooseGridRow(QTableView& grid, const std::string& name, const std::string& cell) {
    // The first "=" splits, so a cell text may hold more of them but a title none: "Name=a=b"
    // looks for "a=b" under "Name".
    const auto split = cell.find('=');
    if (split == std::string::npos) throw std::runtime_error("grid " + name + " takes <column>=<text>");
    const QString title = QString::fromStdString(cell.substr(0, split));
    const QString text = QString::fromStdString(cell.substr(split + 1));
    QAbstractItemModel* model = grid.model();
    // A grid without a model ends in the same error as an unknown column, so the model is known to
    // exist from the next check on.
    const int column = model ? columnOf(*model, title) : -1;
    if (column < 0) throw std::runtime_error("no column " + title.toStdString() + " in " + name);
    // A current row that shows the text keeps its place, so that a second choice moves to another cell of it.
    const QModelIndex current = grid.currentIndex();
    const bool keep = current.isValid() && model->index(current.row(), column).data(Qt::DisplayRole).toString().trimmed() ==
                                               text.trimmed();
    // With the text in rows 2 and 5 and the current cell in row 5, row 5 stays; the search alone
    // would jump back to row 2.
    const int row = keep ? current.row() : rowShowing(*model, column, text);
    if (row < 0) noItem(text.toStdString(), name);
    grid.setCurrentIndex(model->index(row, column));
}

void chooseListRow(QListView& list, const std::string& name, const std::string& itemText) {
    QAbstractItemModel* model = list.model();
    // Looks in the one column that the list displays, since the operator cannot see the model's
    // others.
    const int row = model ? rowShowing(*model, list.modelColumn(), QString::fromStdString(itemText)) : -1;
    if (row < 0) noItem(itemText, name);
    list.setCurrentIndex(model->index(row, list.modelColumn()));
}

void chooseRadio(QWidget& group, const std::string& name, const std::string& itemText) {
    for (QRadioButton* radio : group.findChildren<QRadioButton*>()) {
        if (!sameText(radio->text(), itemText)) continue;
        // A button can be disabled by itself inside an enabled group, so the test of the group is
        // not enough.
        requireEnabled(*radio, itemText);
        // Clicking a chosen radio button would leave it chosen but still emit clicked, so its
        // handlers are spared.
        if (!radio->isChecked()) radio->click();
        return;
    }
    // Tells a group that lacks this button from a control that has no radio buttons at all.
    if (group.findChild<QRadioButton*>()) noItem(itemText, name);
    refuse("offer items", name);
}

std::string gridValue(const QAbstractItemView& grid) {
    const int rows = grid.model() ? grid.model()->rowCount() : 0;
    const QModelIndex current = grid.currentIndex();
    // Rows are counted from 1 so that 0 can mean no current cell: 12 rows with the third one
    // current read "rows 12 row 3".
    return "rows " + std::to_string(rows) + " row " + std::to_string(current.isValid() ? current.row() + 1 : 0);
}

} // namespace

void setControlText(QWidget& form, const std::string& name, const std::string& text) {
    QWidget& w = control(form, name);
    const QString t = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(&w)) {
        // As typed: editors that write their field on an edit hear it as one.
        e->setText(t);
        // setText by itself emits neither textEdited nor editingFinished, so both are sent here,
        // in the order in which typing and leaving the edit would send them.
        emit e->textEdited(t);
        emit e->editingFinished();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(&w)) {
        p->setPlainText(t);
    } else if (auto* x = qobject_cast<QTextEdit*>(&w)) {
        x->setPlainText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(&w); c && c->isEditable()) {
        // A combo with a fixed list does not enter this branch and ends in the refusal; its items
        // are picked through chooseItem.
        c->setEditText(t);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(&w)) {
        // The box's own accessor to its inner edit is protected, so the edit is found as a child.
        auto* edit = s->findChild<QLineEdit*>();
        if (!edit) refuse("take a text", name);
        edit->setText(t);
        // Turns the text into the box's value before the handlers of editingFinished read it.
        s->interpretText();
        emit s->editingFinished();
    } else {
        refuse("take a text", name);
    }
}

void checkControl(QWidget& form, const std::string& name, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(&control(form, name));
    if (!b || !b->isCheckable()) refuse("be ticked", name);
    // Stands before the enabled test, so a disabled box that already has the wanted state is
    // accepted.
    if (b->isChecked() == checked) return;
    requireEnabled(*b, name);
    b->click();   // a click, so the control's handlers run
}

void checkListItem(QWidget& form, const std::string& name, const std::string& itemText, bool checked) {
    auto* list = qobject_cast<QListWidget*>(&control(form, name));
    if (!list) refuse("tick a line", name);
    requireEnabled(*list, name);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (!sameText(item->text(), itemText)) continue;
        if (!(item->flags() & Qt::ItemIsUserCheckable)) refuse("tick a line", name);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    noItem(itemText, name);
}

void chooseItem(QWidget& form, const std::string& name, const std::string& itemText) {
    QWidget& w = control(form, name);
    requireEnabled(w, name);
    const QString t = QString::fromStdString(itemText);
    if (auto* c = qobject_cast<QComboBox*>(&w)) {
        // Exact and without trimming, unlike the matches for tabs, lists and radio buttons.
        const int index = c->findText(t);
        if (index < 0) noItem(itemText, name);
        c->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal of a user's pick, so it is sent
        // here, even when the item was already the current one.
        emit c->activated(index);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&w)) {
        const int index = tabIndex(*tabs->tabBar(), itemText);
        if (index < 0) noItem(itemText, name);
        tabs->setCurrentIndex(index);
    } else if (auto* bar = qobject_cast<QTabBar*>(&w)) {
        const int index = tabIndex(*bar, itemText);
        if (index < 0) noItem(itemText, name);
        bar->setCurrentIndex(index);
    } else if (auto* grid = qobject_cast<QTableView*>(&w)) {
        chooseGridRow(*grid, name, itemText);
    } else if (auto* list = qobject_cast<QListView*>(&w)) {
        chooseListRow(*list, name, itemText);
    } else {
        // Any other widget is taken as a group of radio buttons and refused there if it holds
        // none.
        chooseRadio(w, name, itemText);
    }
}

void clickControl(QWidget& form, const std::string& name) {
    QObject* target = namedChild(form, name);
    if (auto* action = qobject_cast<QAction*>(target)) {
        if (!action->isEnabled()) throw std::runtime_error("control " + name + " is disabled");
        action->trigger();
        return;
    }
    if (auto* grid = qobject_cast<QAbstractItemView*>(target)) {
        requireEnabled(*grid, name);
        // The cell is the one that is already current, so a caller picks it with chooseItem first
        // and clicks afterwards.
        const QModelIndex cell = grid->currentIndex();
        if (!cell.isValid()) throw std::runtime_error("grid " + name + " has no current cell");
        // Only the signal is sent, with no mouse event, so the selection and the current cell stay
        // as they are.
        emit grid->clicked(cell);
        return;
    }
    auto* b = qobject_cast<QAbstractButton*>(target);
    if (!target) control(form, name);   // names what is missing
    // control() has thrown for a missing target, so a null here means an object that exists but is
    // no button.
    if (!b) refuse("be clicked", name);
    requireEnabled(*b, name);
    b->click();
}

std::string controlValue(QWidget& form, const std::string& name) {
    QWidget& w = control(form, name);
    QString text;
    // A checkable button answers its state and is therefore tested before a plain one, which
    // answers its caption. A tab control without pages or a list without a current item reads as
    // an empty text.
    if (auto* e = qobject_cast<QLineEdit*>(&w)) text = e->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(&w)) text = p->toPlainText();
    else if (auto* x = qobject_cast<QTextEdit*>(&w)) text = x->toPlainText();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(&w)) text = s->text();
    else if (auto* c = qobject_cast<QComboBox*>(&w)) text = c->currentText();
    else if (auto* b = qobject_cast<QAbstractButton*>(&w); b && b->isCheckable()) text = b->isChecked() ? "1" : "0";
    else if (auto* b = qobject_cast<QAbstractButton*>(&w)) text = shownText(b->text());
    else if (auto* l = qobject_cast<QLabel*>(&w)) text = l->text();
    else if (auto* tabs = qobject_cast<QTabWidget*>(&w)) text = shownText(tabs->tabText(tabs->currentIndex()));
    else if (auto* bar = qobject_cast<QTabBar*>(&w)) text = shownText(bar->tabText(bar->currentIndex()));
    else if (auto* grid = qobject_cast<QTableView*>(&w)) return gridValue(*grid);
    else if (auto* list = qobject_cast<QListView*>(&w)) text = list->currentIndex().data(Qt::DisplayRole).toString();
    else refuse("show a value", name);
    return text.toStdString();
}

QWidget* shownWindow(const std::string& className) {
    // The class name is compared in full, namespace included, and a class without Q_OBJECT reports
    // the name of its nearest base that has it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && className == w->metaObject()->className()) return w;
    return nullptr;
}

} // namespace ui
