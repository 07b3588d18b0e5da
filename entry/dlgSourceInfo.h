#pragma once
// The sources of information recorded for one database object: document types with their text and
// remark, kept in the data module's table of sources.

#include <QDialog>

class QPushButton;

#include <memory>
#include <string>

namespace Ui { class TSourceInfo; }

class TSourceInfo : public QDialog {
    Q_OBJECT
public:
    explicit TSourceInfo(QWidget* parent = nullptr);
    ~TSourceInfo() override;

    // Shows the sources of the object modally; the calling form's source list shows the changes after.
    int ShowSource(long long objectId, const std::string& title);
    QPushButton* UndoButton() const;
    QPushButton* RedoButton() const;

public slots:
    void Button3Click();

private:
    void bind();

    std::unique_ptr<Ui::TSourceInfo> mUi;
    bool mBound = false;
};
