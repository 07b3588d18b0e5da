/*
 * Decides which seam answers a dialog request and holds the tables for buttons, icons and answers.
 * The free functions messageBox and showModal ask seam() anew on each call, and that reads one
 * shared pointer, so an override takes effect at once for later calls. Overrides nest like scopes
 * and must end in the reverse order of their start, as each puts back the pointer it found.
 */
#include "Seam.h"

#include "QtSeam.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Returns a reference to the pointer itself, so that SeamOverride can assign through it.
Seam*& installed() {
    static Seam* current = nullptr;
    return current;
}

} // namespace

Seam::~Seam() = default;

// The order matters: defaultIndex of a Box counts along this list.
std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

Answer defaultAnswer(const Box& box) {
    const auto answers = answersOf(box.buttons);
    // An index out of range falls back to the first button: for YesNo, 1 gives No, while -1 and 2
    // both give Yes.
    const auto index = static_cast<std::size_t>(std::max(0, box.defaultIndex));
    return index < answers.size() ? answers[index] : answers.front();
}

std::string iconName(Icon icon) {
    switch (icon) {
    case Icon::None: return "none";
    case Icon::Information: return "information";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    case Icon::Question: return "question";
    }
    return "none";
}

std::string answerName(Answer answer) {
    switch (answer) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "CANCEL";
    case Answer::Abort: return "ABORT";
    case Answer::Retry: return "RETRY";
    case Answer::Ignore: return "IGNORE";
    case Answer::Yes: return "YES";
    case Answer::No: return "NO";
    }
    return "OK";
}

std::optional<Answer> parseAnswer(const std::string& name) {
    std::string upper = name;
    // The parameter is unsigned char because toupper is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const Answer a : {Answer::Ok, Answer::Cancel, Answer::Abort, Answer::Retry, Answer::Ignore, Answer::Yes,
                           Answer::No})
        if (answerName(a) == upper) return a;
    return std::nullopt;
}

Seam& seam() {
    static QtSeam qtSeam;
    return installed() ? *installed() : qtSeam;
}

// Only the address is kept, so the given seam must outlive this object.
SeamOverride::SeamOverride(Seam& seam) : mPrevious(installed()) { installed() = &seam; }

SeamOverride::~SeamOverride() { installed() = mPrevious; }

Answer messageBox(QWidget* owner, const std::string& text, const std::string& caption, Icon icon, Buttons buttons,
                  int defaultIndex) {
    return seam().messageBox(owner, Box{text, caption, icon, buttons, defaultIndex});
}

int showModal(QDialog& form) { return seam().runModal(form); }

} // namespace ui
