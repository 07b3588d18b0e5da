#pragma once
// A data-aware memo for long texts, and the navigator that inserts, deletes, edits, posts, cancels
// and refreshes the rows of a data source's dataset.

#include "DBEditors.h"

#include <QPlainTextEdit>
#include <QToolBar>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;

namespace dbctrls {

class TDBMemo : public QPlainTextEdit, public FieldControl {
public:
    explicit TDBMemo(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void typed();
    bool mShowing = false;
};

// The buttons first, prior, next, last, insert, delete, edit, post, cancel and refresh, of which the
// chosen ones show (insert to refresh unless chosen otherwise). Each is reachable by the object
// name <navigator>_first ... <navigator>_refresh; OnClick follows each press, after its action.
class TDBNavigator : public QToolBar {
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int kButtonCount = nbRefresh + 1;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;
    db::TDataSource* DataSource() const;
    void setDataSource(db::TDataSource* source);
    QAction* button(Button which) const { return mButtons[which]; }
    void setVisibleButtons(std::initializer_list<Button> buttons);
    bool ConfirmDelete = true;
    int Tag = 0;
    std::function<void(TDBNavigator&, Button)> OnClick;

private:
    class Link;
    void press(Button which);
    void updateButtons();
    void nameButtons();
    std::unique_ptr<Link> mLink;
    QAction* mButtons[kButtonCount] = {};
};

} // namespace dbctrls
