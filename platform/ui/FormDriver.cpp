#include "FormDriver.h"

#include "Seam.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <sstream>
#include <stdexcept>

namespace ui {

namespace {

QWidget& control(QWidget& form, const std::string& name) {
    QWidget* w = form.findChild<QWidget*>(QString::fromStdString(name));
    if (!w) throw std::runtime_error("no control " + name + " on " + form.metaObject()->className());
    return *w;
}

[[noreturn]] void refuse(const std::string& action, const std::string& name) {
    throw std::runtime_error("control " + name + " cannot " + action);
}

} // namespace

void setControlText(QWidget& form, const std::string& name, const std::string& text) {
    QWidget& w = control(form, name);
    const QString t = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(&w)) {
        e->setText(t);
        emit e->editingFinished();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(&w)) {
        p->setPlainText(t);
    } else if (auto* x = qobject_cast<QTextEdit*>(&w)) {
        x->setPlainText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(&w); c && c->isEditable()) {
        c->setEditText(t);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(&w)) {
        auto* edit = s->findChild<QLineEdit*>();
        if (!edit) refuse("take a text", name);
        edit->setText(t);
        s->interpretText();
        emit s->editingFinished();
    } else {
        refuse("take a text", name);
    }
}

void checkControl(QWidget& form, const std::string& name, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(&control(form, name));
    if (!b || !b->isCheckable()) refuse("be ticked", name);
    if (b->isChecked() != checked) b->click();   // a click, so the control's handlers run
}

void chooseItem(QWidget& form, const std::string& name, const std::string& itemText) {
    QWidget& w = control(form, name);
    const QString t = QString::fromStdString(itemText);
    if (auto* c = qobject_cast<QComboBox*>(&w)) {
        const int index = c->findText(t);
        if (index < 0) throw std::runtime_error("no item " + itemText + " in " + name);
        c->setCurrentIndex(index);
        emit c->activated(index);
    } else if (auto* l = qobject_cast<QListWidget*>(&w)) {
        const auto items = l->findItems(t, Qt::MatchExactly);
        if (items.isEmpty()) throw std::runtime_error("no item " + itemText + " in " + name);
        l->setCurrentItem(items.front());
    } else {
        refuse("offer items", name);
    }
}

void clickControl(QWidget& form, const std::string& name) {
    auto* b = qobject_cast<QAbstractButton*>(&control(form, name));
    if (!b) refuse("be clicked", name);
    b->click();
}

int runFormScript(QDialog& form, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string verb, name;
        in >> verb >> name;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        if (verb == "set") setControlText(form, name, rest);
        else if (verb == "check") checkControl(form, name, rest == "1");
        else if (verb == "choose") chooseItem(form, name, rest);
        else if (verb == "click") clickControl(form, name);
        else throw std::runtime_error("unknown form script line: " + line);
        if (!form.isVisible()) break;   // closed by the last action
    }
    return form.isVisible() || form.result() == mrNone ? mrCancel : form.result();
}

} // namespace ui
