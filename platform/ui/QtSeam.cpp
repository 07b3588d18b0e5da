/*
 * Shows message boxes, modal forms, file dialogs and help through Qt, turning UTF-8 strings into
 * QString on the way in and Qt's results into the program's own answers on the way out. The
 * dialogs block until they are closed, and a cancelled file or folder choice comes back as
 * nullopt. Help that cannot be opened ends in a warning through the same messageBox.
 */
#include "QtSeam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace ui {

namespace {

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

} // namespace

Answer QtSeam::messageBox(QWidget* owner, const Box& box) {
    QString text = qt(box.text);
    // Texts come with Windows line ends; Qt needs the line feed alone.
    text.replace("\r\n", "\n");
    QMessageBox dialog(qtIcon(box.icon), qt(box.caption), text, QMessageBox::NoButton, owner);
    for (const Answer a : answersOf(box.buttons)) dialog.addButton(standardButton(a));
    dialog.setDefaultButton(standardButton(defaultAnswer(box)));
    const int pressed = dialog.exec();
    for (const Answer a : answersOf(box.buttons))
        if (pressed == standardButton(a)) return a;
    // Closed by Escape or the window's close box: the box's way out.
    const auto answers = answersOf(box.buttons);
    // Relies on answersOf listing the way out last: a list that ends in Cancel gives Cancel.
    return answers.size() == 1 ? answers.front() : answers.back();
}

int QtSeam::runModal(QDialog& form) {
    const int result = form.exec();
    // Only Qt's Rejected is translated; any other result code of the form reaches the caller
    // unchanged.
    return result == QDialog::Rejected ? mrCancel : result;
}

std::optional<std::string> QtSeam::openFileName(QWidget* owner, const FileDialog& dialog) {
    // A given file name takes precedence over the folder and is preselected in the dialog.
    const QString start = dialog.fileName.empty() ? qt(dialog.initialDir) : qt(dialog.fileName);
    const QString name = QFileDialog::getOpenFileName(owner, qt(dialog.title), start, qt(dialog.filter));
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtSeam::saveFileName(QWidget* owner, const FileDialog& dialog) {
    const QString start = dialog.fileName.empty() ? qt(dialog.initialDir) : qt(dialog.fileName);
    QString selected;
    const QString name = QFileDialog::getSaveFileName(owner, qt(dialog.title), start, qt(dialog.filter), &selected);
    if (name.isEmpty()) return std::nullopt;
    // Filters are numbered from 1: with "A (*.a);;B (*.b)" and the second one chosen, the index 1
    // becomes 2, and a filter not found, -1, becomes 0. A cancelled dialog leaves the field
    // untouched.
    dialog.chosenFilter = int(qt(dialog.filter).split(";;").indexOf(selected)) + 1;
    return name.toStdString();
}

std::optional<std::string> QtSeam::chooseFolder(QDialog& chooser, const std::function<std::string()>& chosenFolder) {
    if (runModal(chooser) != mrOk) return std::nullopt;
    // Asked only after acceptance, when the chooser holds its final folder.
    return chosenFolder();
}

void QtSeam::showHelp(const std::string& address) {
    QString a = qt(address);
    // A compiled help address names its file between the store prefix and "::"; the system's viewer
    // for that file opens it.
    const QString store = "mk:@MSITStore:";
    if (a.startsWith(store)) {
        a = a.mid(store.size());
        // "mk:@MSITStore:C:\My%20Help.chm::/a.htm" ends up as "C:\My Help.chm"; without a "::" the
        // whole rest is kept.
        a = a.left(a.indexOf("::")).replace("%20", " ");
    }
    // A bare path has to go through fromLocalFile, as QUrl would read the drive letter of
    // "C:\a.chm" as a scheme.
    const QUrl url = a.contains("://") ? QUrl(a) : QUrl::fromLocalFile(a);
    // A local file is looked up first, so that a missing one leads to the message below and not to
    // the system's viewer.
    if (url.isLocalFile() ? QFileInfo::exists(url.toLocalFile()) && QDesktopServices::openUrl(url)
                          : QDesktopServices::openUrl(url))
        return;
    Box box;
    box.text = "Справка не может быть показана:\r\n" + a.toStdString();
    box.caption = QCoreApplication::applicationName().toStdString();
    box.icon = Icon::Warning;
    messageBox(QApplication::activeWindow(), box);
}

} // namespace ui
