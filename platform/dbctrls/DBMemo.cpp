/*
 * Connects a multi-line text control and a toolbar of buttons to a data source's dataset. For the
 * memo, link callbacks carry the field's text into the control and the control's text back into
 * the field, while a flag tells text set by code from text typed by the operator. The first typed
 * change asks for edit state, and the text is written when focus leaves or when the link is asked
 * for its data. For the toolbar, a private link turns dataset notifications into a recomputation
 * of the enabled buttons, and a press runs one dataset call with its errors reported.
 */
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
    // setPlainText emits textChanged at once, which runs typed(); without the flag, merely showing
    // a row would put the dataset into edit state.
    mShowing = true;
    db::TField* f = Field();
    setPlainText(f ? QString::fromStdString(f->Text()) : QString());
    mShowing = false;
}

void TDBMemo::typed() {
    // Once the link is marked modified, later keystrokes return here, so edit state is requested
    // for the first change only.
    if (mShowing || mLink.isModified()) return;
    // The typed text is copied before edit(), because showField() can replace it with the field's
    // old text on the way.
    const QString text = toPlainText();
    bool editing = false;
    runReported(this, [&] { editing = mLink.edit(); });   // shows the field again on the way
    mShowing = true;
    setPlainText(text);
    // setPlainText leaves the cursor at the start, so without this the next character typed would
    // land before the first one.
    moveCursor(QTextCursor::End);
    mShowing = false;
    // The mark comes after edit(), since showing the field clears it. When editing is refused, the
    // typed text gives way to the field's value.
    if (editing) mLink.setModified();
    else showField();
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // writeNow() is also true when nothing was changed, so the field is shown again then too.
    // After a refused value the control keeps the typed text, and the link stays modified for
    // another attempt.
    if (mLink.writeNow(this)) showField();
}

// Activity, rows, position and edit state all decide which buttons are enabled, so each of these
// notifications leads to the same full recomputation.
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

namespace {

struct NavigatorButton {
    const char* caption;
    const char* hint;
    const char* name;
};

// The entries must stand in the order of the Button enum, because one index serves both as table
// position and as Button value in the constructor.
constexpr NavigatorButton kNavigatorButtons[TDBNavigator::kButtonCount] = {
    {"|◀", "Первая запись", "first"},       {"◀", "Предыдущая запись", "prior"},
    {"▶", "Следующая запись", "next"},       {"▶|", "Последняя запись", "last"},
    {"+", "Вставить запись", "insert"},      {"-", "Удалить запись", "delete"},
    {"✎", "Изменить запись", "edit"},        {"✓", "Сохранить изменения", "post"},
    {"✗", "Отменить изменения", "cancel"},   {"⟳", "Обновить данные", "refresh"},
};

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QToolBar(parent), mLink(std::make_unique<Link>(*this)) {
    for (int i = 0; i < kButtonCount; ++i) {
        mButtons[i] = addAction(QString::fromUtf8(kNavigatorButtons[i].caption));
        mButtons[i]->setToolTip(QString::fromUtf8(kNavigatorButtons[i].hint));
        connect(mButtons[i], &QAction::triggered, this, [this, i] { press(static_cast<Button>(i)); });
    }
    // The four movement buttons start hidden, but their actions exist and their enabled state is
    // kept up to date.
    setVisibleButtons({nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
    connect(this, &QObject::objectNameChanged, this, &TDBNavigator::nameButtons);
    updateButtons();
}

// Hiding everything first makes the list replace the earlier choice instead of adding to it; an
// empty list hides all buttons.
void TDBNavigator::setVisibleButtons(std::initializer_list<Button> buttons) {
    for (QAction* action : mButtons) action->setVisible(false);
    for (Button b : buttons) mButtons[b]->setVisible(true);
}

// "<navigator>_first", "<navigator>_insert" ...: how a script clicks them.
void TDBNavigator::nameButtons() {
    for (int i = 0; i < kButtonCount; ++i)
        mButtons[i]->setObjectName(objectName() + "_" + kNavigatorButtons[i].name);
}

// Defined here because unique_ptr needs the complete Link type to delete it, and the header only
// declares it.
TDBNavigator::~TDBNavigator() = default;

db::TDataSource* TDBNavigator::DataSource() const { return mLink->DataSource(); }

void TDBNavigator::setDataSource(db::TDataSource* source) {
    mLink->setDataSource(source);
    updateButtons();
}

void TDBNavigator::updateButtons() {
    // Without an active dataset ds is null, every flag below becomes false and all buttons are
    // disabled.
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    const bool browsing = ds && ds->State() == db::dsBrowse;
    const bool editing = ds && mLink->Editing();
    // At record 1 of 3 back is false and forward is true; at record 3 it is the other way round.
    const bool back = ds && ds->RecNo() > 1;
    const bool forward = ds && ds->RecNo() < ds->RecordCount();
    mButtons[nbFirst]->setEnabled(back);
    mButtons[nbPrior]->setEnabled(back);
    mButtons[nbNext]->setEnabled(forward);
    mButtons[nbLast]->setEnabled(forward);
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
    // A standard exception from the dataset call is reported here and skips OnClick, while the
    // buttons are still updated afterwards.
    runReported(this, [&] {
        switch (which) {
        case nbFirst: ds->First(); break;
        case nbPrior: ds->Prior(); break;
        case nbNext: ds->Next(); break;
        case nbLast: ds->Last(); break;
        case nbInsert: ds->Insert(); break;
        case nbDelete:
            // With ConfirmDelete off the question is not asked at all. A declined question skips
            // only the deletion; OnClick below still runs.
            if (!ConfirmDelete || ui::messageBox(this, "Удалить запись?", "", ui::Icon::Question, ui::Buttons::OkCancel) ==
                                      ui::Answer::Ok)
                ds->Delete();
            break;
        case nbEdit: ds->Edit(); break;
        case nbPost: ds->Post(); break;
        case nbCancel: ds->Cancel(); break;
        case nbRefresh: ds->Refresh(); break;
        }
        if (OnClick) OnClick(*this, which);
    });
    updateButtons();
}

} // namespace dbctrls
