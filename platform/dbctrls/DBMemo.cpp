#include "DBMemo.h"

#include "Seam.h"

#include <QAction>

namespace dbctrls {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { setReadOnly(!mLink.CanModify()); };
    mLink.onWrite = [this] {
        if (db::TField* f = Field()) f->setText(toPlainText().toStdString());
    };
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::typed);
}

void TDBMemo::showField() {
    mShowing = true;
    db::TField* f = Field();
    setPlainText(f ? QString::fromStdString(f->Text()) : QString());
    mShowing = false;
}

void TDBMemo::typed() {
    if (mShowing || mLink.isModified()) return;
    const QString text = toPlainText();
    bool editing = false;
    runReported(this, [&] { editing = mLink.edit(); });   // shows the field again on the way
    mShowing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    mShowing = false;
    if (editing) mLink.setModified();
    else showField();
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (mLink.writeNow(this)) showField();
}

class TDBNavigator::Link : public db::TDataLink {
public:
    explicit Link(TDBNavigator& owner) : mOwner(owner) {}

protected:
    void activeChanged() override { mOwner.updateButtons(); }
    void dataSetChanged() override { mOwner.updateButtons(); }
    void dataSetScrolled() override { mOwner.updateButtons(); }
    void editingChanged() override { mOwner.updateButtons(); }

private:
    TDBNavigator& mOwner;
};

TDBNavigator::TDBNavigator(QWidget* parent) : QToolBar(parent), mLink(std::make_unique<Link>(*this)) {
    const char* captions[] = {"+", "-", "✎", "✓", "✗", "⟳"};
    const char* hints[] = {"Вставить запись", "Удалить запись", "Изменить запись", "Сохранить изменения",
                           "Отменить изменения", "Обновить данные"};
    for (int i = 0; i < 6; ++i) {
        mButtons[i] = addAction(QString::fromUtf8(captions[i]));
        mButtons[i]->setToolTip(QString::fromUtf8(hints[i]));
        connect(mButtons[i], &QAction::triggered, this, [this, i] { press(static_cast<Button>(i)); });
    }
    connect(this, &QObject::objectNameChanged, this, &TDBNavigator::nameButtons);
    updateButtons();
}

// "<navigator>_insert", "<navigator>_delete" ...: how a script clicks them.
void TDBNavigator::nameButtons() {
    const char* names[] = {"_insert", "_delete", "_edit", "_post", "_cancel", "_refresh"};
    for (int i = 0; i < 6; ++i) mButtons[i]->setObjectName(objectName() + names[i]);
}

TDBNavigator::~TDBNavigator() = default;

db::TDataSource* TDBNavigator::DataSource() const { return mLink->DataSource(); }

void TDBNavigator::setDataSource(db::TDataSource* source) {
    mLink->setDataSource(source);
    updateButtons();
}

void TDBNavigator::updateButtons() {
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    const bool browsing = ds && ds->State() == db::dsBrowse;
    const bool editing = ds && mLink->Editing();
    mButtons[nbInsert]->setEnabled(browsing);
    mButtons[nbDelete]->setEnabled(browsing && !ds->IsEmpty());
    mButtons[nbEdit]->setEnabled(browsing && !ds->IsEmpty());
    mButtons[nbPost]->setEnabled(editing);
    mButtons[nbCancel]->setEnabled(editing);
    mButtons[nbRefresh]->setEnabled(browsing);
}

void TDBNavigator::press(Button which) {
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    if (!ds) return;
    runReported(this, [&] {
        switch (which) {
        case nbInsert: ds->Insert(); break;
        case nbDelete:
            if (!ConfirmDelete || ui::messageBox(this, "Удалить запись?", "", ui::Icon::Question, ui::Buttons::OkCancel) ==
                                      ui::Answer::Ok)
                ds->Delete();
            break;
        case nbEdit: ds->Edit(); break;
        case nbPost: ds->Post(); break;
        case nbCancel: ds->Cancel(); break;
        case nbRefresh: ds->Refresh(); break;
        }
    });
    updateButtons();
}

} // namespace dbctrls
