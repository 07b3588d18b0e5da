/*
 * Runs one headless soffice process over the whole batch, then collects the .txt files it left in
 * the output folder into a map keyed by page file name. A failure at any step returns early with
 * `error` set and `ok` still false. `ok` turns true only after the last text has been read, so a
 * failed result may still hold the texts read before it.
 */
#include "RtfReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace aiptest {

ReadBack readPages(const std::vector<std::string>& pages, const std::string& outputFolder, int timeoutSeconds) {
    ReadBack result;
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        result.error = "soffice is not installed: scripts/setup installs libreoffice-writer-nogui";
        return result;
    }
    const fs::path profile = fs::path(outputFolder) / "profile";
    QStringList arguments{"--headless", "--norestore",
                          QString::fromStdString("-env:UserInstallation=file://" + profile.string()),
                          "--convert-to", "txt:Text", "--outdir", QString::fromStdString(outputFolder)};
    for (const auto& page : pages) arguments << QString::fromStdString(page);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, arguments);
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        process.waitForFinished();
        result.error = "soffice did not finish within " + std::to_string(timeoutSeconds) + " s";
        return result;
    }
    const std::string output = process.readAll().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = "soffice failed: " + output;
        return result;
    }
    // A zero exit code doesn't prove that a page was converted, so each text must exist: a/p.rtf
    // is looked for as p.txt.
    for (const auto& page : pages) {
        const fs::path text = fs::path(outputFolder) / fs::path(page).filename().replace_extension(".txt");
        std::ifstream in(text, std::ios::binary);
        if (!in) {
            result.error = "soffice wrote no text for " + page + ": " + output;
            return result;
        }
        result.texts[fs::path(page).filename().string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    result.ok = true;
    return result;
}

} // namespace aiptest
