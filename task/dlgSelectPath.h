#pragma once
// The folder chooser: an edit for the path and a directory list that follow each other.

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QFileSystemModel;
namespace Ui { class TfrmSelPath; }

class TfrmSelPath : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelPath(QWidget* parent = nullptr);
    ~TfrmSelPath() override;

    // The directory list's folder.
    std::string Folder() const { return mFolder; }
    void SetEditText(const std::string& text);

public slots:
    void Edit1Change();
    void PathTreeChange();
    void Button1Click();
    void BitBtn1Click();

private:
    void moveTreeTo(const QString& folder);
    void treeCurrentChanged();
    void driveChanged(int index);

    std::unique_ptr<Ui::TfrmSelPath> mUi;
    QFileSystemModel* mModel = nullptr;
    std::string mFolder;
};

// The caller's protocol: start in `startFolder` (or where the list stands when it is empty), show the
// dialog modally and answer the chosen folder, nothing when the operator left without choosing.
std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& startFolder);
