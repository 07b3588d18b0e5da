#include "gevhost.h"

#include "Codec.h"
#include "Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing::ElementsAre;

struct FakeDocument : gevhost::Document {
    HWND window = reinterpret_cast<HWND>(0x77);
    GevPoint origin{100, 200};
    GevPoint pointerAt{3, 4};
    std::string message;
    std::optional<std::string> iniName;
    int redraws = 0, clears = 0;
    bool selectionShown = true;
    bool failing = false;

    HWND mapWindow() const override { return window; }
    GevMapHandle mapHandle() const override { return nullptr; }
    std::string path() const override { return "/карты/демо.sit"; }
    std::optional<std::string> mapIniName() const override { return iniName; }
    GevRect clientRect() const override {
        if (failing) throw std::runtime_error("view gone");
        return {0, 0, 640, 480};
    }
    GevRect mainClientRect() const override { return {0, 0, 1024, 768}; }
    GevPoint pictureOrigin() const override { return origin; }
    void setPictureOrigin(GevPoint p) override { origin = p; }
    GevPoint pointer() const override { return pointerAt; }
    void setPointer(GevPoint p) override { pointerAt = p; }
    void setMessage(const std::string& text) override { message = text; }
    void redraw() override { ++redraws; }
    void clearSelect() override { ++clears; }
    void setViewSelect(bool shown) override { selectionShown = shown; }
};

struct FakeHost : gevhost::Host {
    FakeDocument doc;
    GevHostValue value = reinterpret_cast<GevHostValue>(0x1234);
    std::vector<std::string> calls;

    GevHostTask createTask(GevHostValue document, void*, void*) override {
        calls.push_back("createTask");
        return document == value ? reinterpret_cast<GevHostTask>(1) : nullptr;
    }
    void quit(GevHostTask) override { calls.push_back("quit"); }
    GevHostAction createAction(GevHostTask, void*, int ident) override {
        calls.push_back("createAction " + std::to_string(ident));
        return reinterpret_cast<GevHostAction>(2);
    }
    bool closeAction(GevHostTask, int ident) override { return ident == 0x6A04; }
    bool destroyAction(GevHostTask, int) override { throw std::runtime_error("host failed"); }
    bool restartAction(GevHostTask, int) override { return false; }
    gevhost::Document* document(GevHostValue v) override { return v == value ? &doc : nullptr; }
    std::string userName() const override { return "оператор"; }
};

class HostLibrary : public testing::Test {
protected:
    void SetUp() override { gevhost::setHost(&host); }
    void TearDown() override { gevhost::setHost(nullptr); }
    FakeHost host;
    int task = 0;   // stands for a task object
};

TEST(HostLibraryWithoutHost, EveryFunctionAnswersItsFailureValue) {
    gevhost::setHost(nullptr);
    int task = 0;
    GevPoint p{1, 2};
    GevRect r{1, 2, 3, 4};
    EXPECT_EQ(gevCreateTask(nullptr, &task, nullptr), nullptr);
    EXPECT_EQ(gevCreateAction(nullptr, &task, 0x6A04), nullptr);
    EXPECT_EQ(gevCloseAction(nullptr, 0x6A04), 0);
    EXPECT_EQ(gevGetMapWindowHandle(nullptr), nullptr);
    EXPECT_EQ(gevGetMapHandle(nullptr), nullptr);
    EXPECT_STREQ(gevGetUserName(nullptr), "");
    EXPECT_STREQ(gevGetDocPath(nullptr), "");
    EXPECT_EQ(gevGetMapIniName(nullptr), nullptr);
    EXPECT_EQ(gevClient2Picture(nullptr, &p), 0);
    EXPECT_EQ(gevSetPicturePoint(nullptr, &p), 0);
    gevGetClientRect(&r, nullptr);
    EXPECT_EQ(r.right, 0);
    gevQuit(nullptr);
    gevSetMessage(nullptr, "x");
    gevUpdateWindow(nullptr);
    EXPECT_EQ(p.x, 1);
}

TEST_F(HostLibrary, TaskAndActionCallsReachTheHost) {
    EXPECT_EQ(gevCreateTask(host.value, &task, nullptr), reinterpret_cast<GevHostTask>(1));
    EXPECT_EQ(gevCreateTask(host.value, nullptr, nullptr), nullptr);   // no task object: not asked
    EXPECT_EQ(gevCreateAction(reinterpret_cast<GevHostTask>(1), &task, 0x6A05), reinterpret_cast<GevHostAction>(2));
    gevQuit(reinterpret_cast<GevHostTask>(1));
    EXPECT_THAT(host.calls, ElementsAre("createTask", "createAction 27141", "quit"));
    EXPECT_EQ(gevCloseAction(nullptr, 0x6A04), 1);
    EXPECT_EQ(gevCloseAction(nullptr, 0x6A05), 0);
    EXPECT_EQ(gevDestroyAction(nullptr, 0x6A04), 0);   // the host's exception stays on this side
}

TEST_F(HostLibrary, DocumentWindowIsFoundByItsHostValueOnly) {
    EXPECT_EQ(gevGetMapWindowHandle(host.value), host.doc.window);
    EXPECT_EQ(gevGetMapWindowHandle(reinterpret_cast<GevHostValue>(0x999)), nullptr);
    GevRect r{9, 9, 9, 9};
    gevGetClientRect(&r, host.value);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    gevGetMainClientRect(&r, host.value);
    EXPECT_EQ(r.right, 1024);
    gevGetClientRect(&r, reinterpret_cast<GevHostValue>(0x999));
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    gevGetClientRect(nullptr, host.value);   // no rectangle to fill: nothing happens
    host.doc.failing = true;
    r = GevRect{9, 9, 9, 9};
    gevGetClientRect(&r, host.value);        // the view's failure stays on this side
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
}

TEST_F(HostLibrary, PictureAndClientCoordinatesDifferByTheScrollOrigin) {
    GevPoint p{10, 20};
    ASSERT_EQ(gevClient2Picture(host.value, &p), 1);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 220);
    ASSERT_EQ(gevPicture2Client(host.value, &p), 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    GevRect r{0, 0, 10, 10};
    ASSERT_EQ(gevClient2PictureRect(host.value, &r), 1);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 210);
    const GevPoint top{500, 600};
    ASSERT_EQ(gevSetPicturePoint(host.value, &top), 1);
    GevPoint read{};
    ASSERT_EQ(gevGetPicturePoint(host.value, &read), 1);
    EXPECT_EQ(read.x, 500);
    EXPECT_EQ(read.y, 600);
    EXPECT_EQ(gevSetPicturePoint(host.value, nullptr), 0);
    EXPECT_EQ(gevClient2Picture(host.value, nullptr), 0);
}

TEST_F(HostLibrary, TextsCrossInCodePage1251) {
    const std::string prompt = win::utf8ToCp1251("Выберите точечный объект на карте");
    gevSetMessage(host.value, prompt.c_str());
    EXPECT_EQ(host.doc.message, "Выберите точечный объект на карте");
    gevSetMessage(host.value, nullptr);
    EXPECT_EQ(host.doc.message, "");
    EXPECT_EQ(win::cp1251ToUtf8(gevGetUserName(host.value)), "оператор");
    EXPECT_EQ(win::cp1251ToUtf8(gevGetDocPath(host.value)), "/карты/демо.sit");
    EXPECT_EQ(gevGetMapIniName(host.value), nullptr);
    host.doc.iniName = "/карты/демо.sit.ini";
    EXPECT_EQ(win::cp1251ToUtf8(gevGetMapIniName(host.value)), "/карты/демо.sit.ini");
    EXPECT_STREQ(gevLoadString(host.value, 25), "");
}

TEST_F(HostLibrary, WindowRequestsReachTheDocument) {
    gevUpdateWindow(host.value);
    gevClearSelect(host.value);
    EXPECT_EQ(gevSetViewSelect(host.value, 0), 1);
    EXPECT_EQ(host.doc.redraws, 1);
    EXPECT_EQ(host.doc.clears, 1);
    EXPECT_FALSE(host.doc.selectionShown);
    const GevPoint at{7, 8};
    EXPECT_EQ(gevSetMapWindowPoint(host.value, &at), 1);
    GevPoint read{};
    EXPECT_EQ(gevGetMapWindowPoint(host.value, &read), 1);
    EXPECT_EQ(read.x, 7);
    // Without an open map nothing can be converted, viewed or marked.
    double x = 1, y = 2;
    EXPECT_EQ(gevGetPlanePoint(host.value, &x, &y), 0);
    EXPECT_EQ(gevViewMapPoint(host.value, x, y), 0);
    EXPECT_EQ(gevSetMarker(host.value, x, y), 0);
    EXPECT_EQ(gevIsGeoSupported(host.value), 0);
}

} // namespace
