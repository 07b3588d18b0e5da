#pragma once
// The seam every message box, question, file or folder dialog, modal run and help call goes through.
// The program installs nothing and gets real Qt dialogs; tests and the offscreen host install a
// ScriptedSeam that records and answers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The numbers of the answers are those message boxes return to their callers.
enum class Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Modal results of forms.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                     mrNo = 7;

struct Box {
    std::string text;      // UTF-8, "\r\n" line breaks as the program writes them
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultIndex = 0;  // which of the buttons is the default
};

struct FileDialog {
    std::string title;
    std::string filter;       // "RTF files (*.rtf);;All files (*)"
    std::string initialDir;
    std::string fileName;
    // Set by a save dialog: the 1-based index of the filter the user chose, 0 when not known.
    mutable int chosenFilter = 0;
};

std::vector<Answer> answersOf(Buttons buttons);
Answer defaultAnswer(const Box& box);
std::string iconName(Icon icon);
std::string answerName(Answer answer);
std::optional<Answer> parseAnswer(const std::string& name);   // "YES", "no", ...

class Seam {
public:
    virtual ~Seam();
    virtual Answer messageBox(QWidget* owner, const Box& box) = 0;
    // Shows the form modally and answers its modal result (mrCancel when it was just closed).
    virtual int runModal(QDialog& form) = 0;
    virtual std::optional<std::string> openFileName(QWidget* owner, const FileDialog& dialog) = 0;
    virtual std::optional<std::string> saveFileName(QWidget* owner, const FileDialog& dialog) = 0;
    // The program's folder chooser: shows `chooser` modally and, when it closes with mrOk, answers
    // what `chosenFolder` reads from it.
    virtual std::optional<std::string> chooseFolder(QDialog& chooser,
                                                    const std::function<std::string()>& chosenFolder) = 0;
    // Opens a help topic: a file path or an address with a fragment.
    virtual void showHelp(const std::string& address) = 0;
};

// The seam in force: the installed one, else the Qt dialogs.
Seam& seam();

// Installs a seam for its lifetime and puts the earlier one back.
class SeamOverride {
public:
    explicit SeamOverride(Seam& seam);
    ~SeamOverride();
    SeamOverride(const SeamOverride&) = delete;
    SeamOverride& operator=(const SeamOverride&) = delete;

private:
    Seam* mPrevious;
};

Answer messageBox(QWidget* owner, const std::string& text, const std::string& caption, Icon icon,
                  Buttons buttons = Buttons::Ok, int defaultIndex = 0);
int showModal(QDialog& form);

} // namespace ui
