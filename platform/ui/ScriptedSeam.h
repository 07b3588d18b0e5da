#pragma once
// The seam of tests and of the offscreen host: records every box, modal run, file dialog and help
// call, answers from a script, and runs a modal form by handing it to a script instead of blocking.

#include "Seam.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ui {

class ScriptedSeam : public Seam {
public:
    struct RecordedBox {
        Box box;
        Answer answer;
    };
    struct ModalRun {
        std::string className;
        int result;
    };
    // A modal script gets the shown form and answers its modal result.
    using ModalScript = std::function<int(QDialog& form)>;

    Answer messageBox(QWidget* owner, const Box& box) override;
    int runModal(QDialog& form) override;
    std::optional<std::string> openFileName(QWidget* owner, const FileDialog& dialog) override;
    std::optional<std::string> saveFileName(QWidget* owner, const FileDialog& dialog) override;
    std::optional<std::string> chooseFolder(QDialog& chooser,
                                            const std::function<std::string()>& chosenFolder) override;
    void showHelp(const std::string& address) override;

    // Answers for the next boxes in turn; a box without one gets its default button.
    void answerNext(Answer answer) { mAnswers.push_back(answer); }
    // Drives the next modal run of a form of this class; runs without a script end with mrCancel.
    void onModal(const std::string& className, ModalScript script);
    // Results for the next open or save file dialogs in turn (nothing: cancelled); a dialog without
    // one is cancelled and said as "unanswered file".
    void answerFileDialog(std::optional<std::string> fileName) { mFiles.push_back(std::move(fileName)); }
    // Results for the next folder choosers in turn. A chooser without one runs as a modal form when
    // a script waits for its class, else it is cancelled and said as "unanswered folder".
    void answerFolder(std::optional<std::string> folder) { mFolders.push_back(std::move(folder)); }
    // Whether the widget is a form in a modal run of this seam just now.
    bool runsModally(const QWidget* widget) const { return mModalForms.count(widget) > 0; }

    const std::vector<RecordedBox>& boxes() const { return mBoxes; }
    const std::vector<ModalRun>& modalRuns() const { return mModalRuns; }
    const std::vector<FileDialog>& fileDialogs() const { return mFileDialogs; }
    const std::vector<std::string>& helpCalls() const { return mHelpCalls; }
    void clear();

    // Every event as a transcript line ("box warning \"caption\" \"text\"", "form TfrmX shown" ...).
    std::function<void(const std::string& line)> echo;
    // Puts a line of the caller's into the same transcript.
    void say(const std::string& line) const;

private:
    std::optional<std::string> nextFile(const FileDialog& dialog);
    static std::optional<std::string> nextAnswer(std::deque<std::optional<std::string>>& answers);

    std::deque<Answer> mAnswers;
    std::map<std::string, std::deque<ModalScript>> mModalScripts;
    std::deque<std::optional<std::string>> mFiles;
    std::deque<std::optional<std::string>> mFolders;
    std::set<const QWidget*> mModalForms;
    std::vector<RecordedBox> mBoxes;
    std::vector<ModalRun> mModalRuns;
    std::vector<FileDialog> mFileDialogs;
    std::vector<std::string> mHelpCalls;
};

// A text in double quotes with line breaks, tabs, quotes and backslashes written as escapes.
std::string quoted(const std::string& text);

} // namespace ui
