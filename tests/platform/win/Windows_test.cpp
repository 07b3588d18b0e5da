/*
 * Checks the window-message calls, the handling of dead handles and the message box. A window that
 * records its messages shows when each one arrives: sent ones at once, posted ones when
 * ProcessMessages runs. The message box is answered by a scripted seam, which also keeps what was
 * asked.
 */
#include "Windows.h"

#include "ScriptedSeam.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

struct RecordingWindow : win::Window {
    std::vector<UINT> received;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM) override {
        received.push_back(msg);
        // The reply depends on wParam, so 41 giving 42 proves that the argument went in and the
        // result came back.
        return LRESULT(wParam) + 1;
    }
};

TEST(Windows, SendIsImmediatePostWaitsForTheLoop) {
    int argc = 0;
    // The application object has to exist before messages are posted, and argc has to outlive it
    // because Qt keeps a reference.
    QCoreApplication app(argc, nullptr);
    RecordingWindow w;
    EXPECT_EQ(win::SendMessage(w.handle(), 0x590, 41, 0), 42);
    EXPECT_TRUE(win::PostMessage(w.handle(), 0x700, 0, 0));
    EXPECT_EQ(w.received, std::vector<UINT>{0x590});
    win::ProcessMessages();
    EXPECT_EQ(w.received, (std::vector<UINT>{0x590, 0x700}));
}

TEST(Windows, StaleAndNullHandlesAreIgnored) {
    HWND stale;
    {
        RecordingWindow w;
        stale = w.handle();
        EXPECT_TRUE(win::IsWindow(stale));
    }
    EXPECT_FALSE(win::IsWindow(stale));
    EXPECT_EQ(win::SendMessage(stale, 1, 0, 0), 0);
    EXPECT_FALSE(win::PostMessage(stale, 1, 0, 0));
    EXPECT_EQ(win::SendMessage(nullptr, 1, 0, 0), 0);
    win::SetWindowText(stale, "x");
    EXPECT_EQ(win::GetWindowText(stale), "");
}

TEST(Windows, MessageBoxGoesThroughTheSeam) {
    ui::ScriptedSeam seam;
    ui::SeamOverride use(seam);
    seam.answerNext(ui::Answer::No);
    EXPECT_EQ(win::MessageBox(nullptr, "Создать?\r\nДа", "КВЭ", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The single scripted answer is used up by now, so MB_DEFBUTTON2 decides, and the second
    // button of Yes/No is No.
    EXPECT_EQ(win::MessageBox(nullptr, "t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);   // unanswered: default
    EXPECT_EQ(win::MessageBox(nullptr, "t", "c", MB_OK | MB_ICONWARNING), IDOK);
    ASSERT_EQ(seam.boxes().size(), 3u);
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Question);
    EXPECT_EQ(seam.boxes()[0].box.text, "Создать?\r\nДа");
    EXPECT_EQ(seam.boxes()[2].box.icon, ui::Icon::Warning);
    EXPECT_EQ(ui::quoted("a\r\n\"b\""), "\"a\\r\\n\\\"b\\\"\"");
}

} // namespace
