/*
 * Runs a program through QProcess and blocks the calling thread until it ends, gathering both
 * output streams into one text.
 */
#include "Process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace win {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& extra) {
    QProcess process;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // insert replaces an existing value, so a name repeated in `extra` takes its last value.
    for (const auto& [name, value] : extra) environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.start(QString::fromStdString(program), args);

    ProcessResult result;
    // On this path the output holds Qt's error text instead of program output, and exitCode stays
    // -1.
    if (!process.waitForStarted(-1)) {
        result.output = process.errorString().toStdString();
        return result;
    }
    process.closeWriteChannel();   // a program that asks for input gets end of file, not a hang
    result.started = true;
    // QProcess keeps reading the pipe into its buffer while waiting, so long output does not stall
    // the program and readAll can fetch it afterwards.
    process.waitForFinished(-1);
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll()).toStdString();
    return result;
}

} // namespace win
