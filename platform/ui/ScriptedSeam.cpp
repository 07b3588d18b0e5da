#include "ScriptedSeam.h"

#include <QDialog>
#include <QMetaObject>

namespace ui {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

void ScriptedSeam::say(const std::string& line) const {
    if (echo) echo(line);
}

Answer ScriptedSeam::messageBox(QWidget*, const Box& box) {
    Answer answer = defaultAnswer(box);
    if (!mAnswers.empty()) {
        answer = mAnswers.front();
        mAnswers.pop_front();
    }
    mBoxes.push_back({box, answer});
    say("box " + iconName(box.icon) + " " + quoted(box.caption) + " " + quoted(box.text));
    return answer;
}

void ScriptedSeam::onModal(const std::string& className, ModalScript script) {
    mModalScripts[className].push_back(std::move(script));
}

int ScriptedSeam::runModal(QDialog& form) {
    const std::string className = form.metaObject()->className();
    say("form " + className + " shown");
    form.setResult(mrNone);
    form.show();
    int result = mrCancel;
    auto it = mModalScripts.find(className);
    if (it != mModalScripts.end() && !it->second.empty()) {
        ModalScript script = std::move(it->second.front());
        it->second.pop_front();
        result = script(form);
    }
    form.hide();
    mModalRuns.push_back({className, result});
    say("form " + className + " closed " + std::to_string(result));
    return result;
}

std::optional<std::string> ScriptedSeam::nextFile(const FileDialog& dialog) {
    mFileDialogs.push_back(dialog);
    if (mFiles.empty()) return std::nullopt;
    auto file = std::move(mFiles.front());
    mFiles.pop_front();
    return file;
}

std::optional<std::string> ScriptedSeam::openFileName(QWidget*, const FileDialog& dialog) { return nextFile(dialog); }

std::optional<std::string> ScriptedSeam::saveFileName(QWidget*, const FileDialog& dialog) { return nextFile(dialog); }

std::optional<std::string> ScriptedSeam::selectFolder(QWidget*, const std::string& title,
                                                      const std::string& startFolder) {
    return nextFile(FileDialog{title, {}, startFolder, {}});
}

void ScriptedSeam::showHelp(const std::string& address) {
    mHelpCalls.push_back(address);
    say("help " + quoted(address));
}

void ScriptedSeam::clear() {
    mAnswers.clear();
    mModalScripts.clear();
    mFiles.clear();
    mBoxes.clear();
    mModalRuns.clear();
    mFileDialogs.clear();
    mHelpCalls.clear();
}

} // namespace ui
