/*
 * Answers every dialog request without waiting for a user: each call takes the next entry from a
 * queue filled beforehand, or falls back to a default or a cancel, and leaves a record plus a
 * transcript line. Answers have to be queued before the code that asks for them runs, since an
 * empty queue is not waited on. Modal scripts are queued by the class name of the form. Folder
 * choosers can be served both ways, and a queued folder wins over a waiting script.
 */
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
    // This is the run-time class from Qt's meta-object, so the name given to onModal must match it
    // exactly, namespace included.
    const std::string className = form.metaObject()->className();
    say("form " + className + " shown");
    form.setResult(mrNone);
    // Entered before show() and removed only after hide(), so that an event filter asking
    // runsModally gets true during both events.
    mModalForms.insert(&form);
    form.show();
    int result = mrCancel;
    auto it = mModalScripts.find(className);
    if (it != mModalScripts.end() && !it->second.empty()) {
        // Taken out of the queue before it is called, because the script may open another form of
        // this class, add scripts or call clear(), all of which change the queue.
        ModalScript script = std::move(it->second.front());
        it->second.pop_front();
        result = script(form);
    }
    form.hide();
    mModalForms.erase(&form);
    // Recorded once the script is done, so a form opened from inside another one stands before the
    // outer one in the list.
    mModalRuns.push_back({className, result});
    say("form " + className + " closed " + std::to_string(result));
    return result;
}

std::optional<std::string> ScriptedSeam::nextAnswer(std::deque<std::optional<std::string>>& answers) {
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedSeam::nextFile(const FileDialog& dialog) {
    mFileDialogs.push_back(dialog);
    say("file-dialog " + quoted(dialog.title) + " " + quoted(dialog.filter));
    // A queued "nothing" counts as an answer: the dialog is cancelled without the "unanswered"
    // line.
    if (!mFiles.empty()) return nextAnswer(mFiles);
    say("unanswered file");
    return std::nullopt;
}

std::optional<std::string> ScriptedSeam::openFileName(QWidget*, const FileDialog& dialog) { return nextFile(dialog); }

std::optional<std::string> ScriptedSeam::saveFileName(QWidget*, const FileDialog& dialog) { return nextFile(dialog); }

std::optional<std::string> ScriptedSeam::chooseFolder(QDialog& chooser,
                                                      const std::function<std::string()>& chosenFolder) {
    const FileDialog dialog{chooser.windowTitle().toStdString(), {}, {}, {}};
    mFileDialogs.push_back(dialog);
    say("file-dialog " + quoted(dialog.title) + " " + quoted(dialog.filter));
    if (!mFolders.empty()) return nextAnswer(mFolders);
    // Looked up before running, because runModal without a script would just end with mrCancel and
    // the missing answer would go unreported.
    const auto scripts = mModalScripts.find(chooser.metaObject()->className());
    if (scripts != mModalScripts.end() && !scripts->second.empty()) {
        if (runModal(chooser) != mrOk) return std::nullopt;
        return chosenFolder();
    }
    say("unanswered folder");
    return std::nullopt;
}

void ScriptedSeam::showHelp(const std::string& address) {
    mHelpCalls.push_back(address);
    say("help " + quoted(address));
}

// Leaves echo and mModalForms alone: a form still running takes itself out of the set when its run
// ends.
void ScriptedSeam::clear() {
    mAnswers.clear();
    mModalScripts.clear();
    mFiles.clear();
    mFolders.clear();
    mBoxes.clear();
    mModalRuns.clear();
    mFileDialogs.clear();
    mHelpCalls.clear();
}

} // namespace ui
