#pragma once
// A data-aware memo for long texts, and the navigator that inserts, deletes, edits, posts, cancels
// and refreshes the rows of a data source's dataset.

#include "DBEditors.h"

#include <QPlainTextEdit>
#include <QToolBar>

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

class TDBNavigator : public QToolBar {
public:
    enum Button { nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;
    db::TDataSource* DataSource() const;
    void setDataSource(db::TDataSource* source);
    QAction* button(Button which) const { return mButtons[which]; }
    bool ConfirmDelete = true;

private:
    class Link;
    void press(Button which);
    void updateButtons();
    void nameButtons();
    std::unique_ptr<Link> mLink;
    QAction* mButtons[6] = {};
};

} // namespace dbctrls
