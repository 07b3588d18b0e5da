/*
 * Keeps a path edit, a folder tree and a drive list in step around one value, mFolder, which is
 * also the dialog's answer. Changes from the edit or drive list reach the tree through moveTreeTo,
 * and PathTreeChange writes mFolder back to the edit. Both block signals while they write, so that
 * one update does not set off the opposite one.
 */
#include "dlgSelectPath.h"

#include "ui_dlgSelectPath.h"

#include "Seam.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>

TfrmSelPath::TfrmSelPath(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmSelPath>()) {
    mUi->setupUi(this);
    mModel = new QFileSystemModel(this);
    mModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    mModel->setRootPath(QDir::rootPath());
    mUi->PathTree->setModel(mModel);
    // Column 0 holds the folder name; the model's further columns are hidden.
    for (int column = 1; column < mModel->columnCount(); ++column) mUi->PathTree->hideColumn(column);
    for (const QFileInfo& drive : QDir::drives()) mUi->DriveComboBox1->addItem(drive.absolutePath());
    mFolder = QDir::currentPath().toStdString();
    moveTreeTo(QDir::currentPath());

    connect(mUi->Edit1, &QLineEdit::textChanged, this, &TfrmSelPath::Edit1Change);
    connect(mUi->PathTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmSelPath::treeCurrentChanged);
    connect(mUi->DriveComboBox1, &QComboBox::activated, this, &TfrmSelPath::driveChanged);
    connect(mUi->Button1, &QPushButton::clicked, this, &TfrmSelPath::Button1Click);
    connect(mUi->Button3, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->BitBtn1, &QPushButton::clicked, this, &TfrmSelPath::BitBtn1Click);
}

TfrmSelPath::~TfrmSelPath() = default;

void TfrmSelPath::SetEditText(const std::string& text) { mUi->Edit1->setText(QString::fromStdString(text)); }

void TfrmSelPath::moveTreeTo(const QString& folder) {
    mFolder = QDir::cleanPath(folder).toStdString();
    const QModelIndex index = mModel->index(QString::fromStdString(mFolder));
    // Without the blocker, setting the current index would call treeCurrentChanged and start a
    // second update.
    const QSignalBlocker quiet(mUi->PathTree->selectionModel());
    mUi->PathTree->setCurrentIndex(index);
    mUi->PathTree->scrollTo(index);
}

void TfrmSelPath::Edit1Change() {
    const QString text = mUi->Edit1->text().trimmed();
    // Half-typed text that names no folder leaves the tree and mFolder as they are.
    if (!text.isEmpty() && QFileInfo(text).isDir()) {
        moveTreeTo(text);
        PathTreeChange();
    }
}

void TfrmSelPath::PathTreeChange() {
    const QString folder = QString::fromStdString(mFolder);
    if (mUi->Edit1->text().trimmed() != folder) {
        const QSignalBlocker quiet(mUi->Edit1);
        mUi->Edit1->setText(folder);
    }
}

void TfrmSelPath::treeCurrentChanged() {
    const QModelIndex current = mUi->PathTree->currentIndex();
    if (!current.isValid()) return;
    mFolder = mModel->filePath(current).toStdString();
    PathTreeChange();
}

void TfrmSelPath::driveChanged(int index) {
    moveTreeTo(mUi->DriveComboBox1->itemText(index));
    PathTreeChange();
}

void TfrmSelPath::Button1Click() {
    // The answer is mFolder, so edit text that names no folder is replaced by the folder really
    // chosen.
    PathTreeChange();
    done(ui::mrOk);
}

void TfrmSelPath::BitBtn1Click() {
    const QString folder = QString::fromStdString(mFolder);
    // The model ignores a root path it already has, so it is set to empty first to make the second
    // call take effect. The folder is saved beforehand, as tree changes in between could alter
    // mFolder.
    mModel->setRootPath(QString());
    mModel->setRootPath(QDir::rootPath());
    moveTreeTo(folder);
}

std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& startFolder) {
    TfrmSelPath dialog;
    dialog.SetEditText(startFolder);
    // The direct call covers text the edit already held, for which textChanged is not sent. With
    // no start folder, the current directory set by the constructor is shown.
    if (!startFolder.empty()) dialog.Edit1Change();
    else dialog.PathTreeChange();
    dialog.setWindowTitle(QString::fromStdString(caption));
    return ui::seam().chooseFolder(dialog, [&dialog] { return dialog.Folder(); });
}
