/*
 * Builds help addresses and keeps track of the one help window opened from them. ShowTopic closes
 * the previous window, opens the new one and records its window class, which Close compares before
 * it sends WM_CLOSE. The destructor closes the window too, while SetFile affects only topics shown
 * later.
 */
#include "uChmView.h"

#include "Codec.h"

namespace {

constexpr std::size_t kMaxClassName = 255;

// The search resumes after the inserted text, so a replacement is not replaced again. `from` must
// not be empty, or the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string trimmedClass(const std::string& name) {
    std::string t = win::utf8Left(name, kMaxClassName);
    const auto first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string HelpTopicAddress(const std::string& baseAddress, const std::string& topic) {
    if (topic.empty()) return baseAddress + "::/";
    // Base "mk:@MSITStore:C:\a.chm" with topic "idn_5" gives "mk:@MSITStore:C:/a.chm::/idn_5.htm".
    return replaced(baseAddress + "::/" + replaced(topic, " ", "%20"), "\\", "/") + ".htm";
}

TAssignChm::TAssignChm(HWND owner) : mOwner(owner) {}

TAssignChm::~TAssignChm() { Close(); }

void TAssignChm::SetFile(const std::string& path) {
    mBaseAddress = path.empty() ? std::string() : "mk:@MSITStore:" + replaced(path, " ", "%20");
}

void TAssignChm::ShowTopic(const std::string& topic) {
    Close();
    mWindowClass.clear();
    mHelpWindow = win::HtmlHelp(mOwner, HelpTopicAddress(mBaseAddress, topic), win::HH_DISPLAY_TOPIC, 0);
    mOpen = mHelpWindow != nullptr;
    if (mOpen) mWindowClass = HelpWindowClass();
}

void TAssignChm::Close() {
    if (!mOpen || !mHelpWindow) return;
    // A different class means the operator closed the window and the handle may now be another's.
    if (HelpWindowClass() != mWindowClass) return;
    win::SendMessage(mHelpWindow, WM_CLOSE, 0, 0);
    mHelpWindow = nullptr;
    mOpen = false;
    mWindowClass.clear();
}

std::string TAssignChm::HelpWindowClass() const { return trimmedClass(win::GetClassName(mHelpWindow)); }
