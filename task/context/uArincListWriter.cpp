/*
 * Joins the lines into one buffer, each ended with CR LF, and commits it through QSaveFile, so a
 * failed write leaves an earlier file untouched.
 */
#include "uArincListWriter.h"

#include <QSaveFile>

#include <stdexcept>

void SaveArincLines(const std::string& path, const TArincLines& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw std::runtime_error("Не удалось записать файл \"" + path + "\"");
}
