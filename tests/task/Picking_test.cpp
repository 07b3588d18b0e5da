// The picking actions and the waits of the forms that start them, against a host that turns the
// picking commands into actions as the host program does, and centring the map window.

#include "Codec.h"
#include "Host.h"
#include "ScriptedSeam.h"
#include "frmPanels.h"
#include "uGevWindow.h"
#include "uQveTask.h"
#include "uSelectAction.h"
#include "uTaskForms.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>

namespace {

namespace fs = std::filesystem;

// Runs the picking actions against a small host and checks what the forms get back. A pick sends
// WM_COMMAND to the map view window, whose handler asks the task for the action; the host keeps
// the action it is handed and makes it current. A test queues the operator's step first and then
// calls the pick, so the step runs from the message loop of the wait. Host, map and task are
// shared through the fixture, and the task lives inside the lifetime of the other two. The
// centring tests read back the picture origin the host was given.
class PlainWindow : public win::Window {
public:
    // Replaced per test or per step; while it is empty the window answers 0 to every message.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
    LRESULT windowProc(UINT msg, WPARAM w, LPARAM l) override { return handler ? handler(msg, w, l) : 0; }
};

// A host with one document on a real map: WM_COMMAND to its map window becomes a press of the
// hidden button, the new action is made current, and closing the action ends it.
class PickingHost : public gevhost::Host, public gevhost::Document {
public:
    // The handler captures this, so the host has to stay where it was built. Registration comes
    // first, before any task can be created on this host.
    explicit PickingHost(HMAP map) : mMap(map) {
        gevhost::setHost(this);
        mapView.handler = [this](UINT msg, WPARAM w, LPARAM) -> LRESULT {
            // With startsActions off the command is answered with 0 and pendingAction stays null,
            // which is how a host that starts no action looks to the form.
            if (msg != WM_COMMAND || !startsActions) return 0;
            task()->GetAction(static_cast<int>(w), 1);
            // GetAction comes back to createAction, which fills pendingAction. The action becomes
            // current only here, after GetAction has returned.
            if (pendingAction) static_cast<TGevAction*>(pendingAction)->SetTaskAction();
            return 0;
        };
    }
    ~PickingHost() override { gevhost::setHost(nullptr); }
    // The void pointer goes back to TGevTask first and only then down to the derived class.
    // Casting it straight to TQveGevTask would skip any pointer adjustment between the two.
    TQveGevTask* task() const { return static_cast<TQveGevTask*>(static_cast<TGevTask*>(taskObject)); }
    // Needs a live task: taskObject must not be null or point to a deleted task when this is
    // called.
    TGevAction* action() const { return task()->CurrentAction(); }

    // The handle is just a non-null value. The object pointer is what the tests use, through
    // task().
    GevHostTask createTask(GevHostValue, void* t, void*) override {
        taskObject = t;
        return reinterpret_cast<GevHostTask>(1);
    }
    void quit(GevHostTask) override {}
    GevHostAction createAction(GevHostTask, void* action, int) override {
        pendingAction = action;
        return reinterpret_cast<GevHostAction>(2);
    }
    // The host owns the action. It is detached from the task while still alive and deleted
    // afterwards; the other order would leave the task pointing at freed memory. Closing with no
    // current action still answers true.
    bool closeAction(GevHostTask, int) override {
        if (TGevAction* a = action()) {
            a->ClearTaskAction();
            delete a;
        }
        pendingAction = nullptr;
        return true;
    }
    bool destroyAction(GevHostTask t, int ident) override { return closeAction(t, ident); }
    bool restartAction(GevHostTask, int) override { return false; }
    gevhost::Document* document(GevHostValue) override { return this; }
    std::string userName() const override { return {}; }

    HWND mapWindow() const override { return mapView.handle(); }
    GevMapHandle mapHandle() const override { return mMap; }
    std::string path() const override { return {}; }
    std::optional<std::string> mapIniName() const override { return std::nullopt; }
    // The odd width is deliberate: half of 641 is 320.5, which gives the centring tests their
    // halves to round.
    GevRect clientRect() const override { return {0, 0, 641, 480}; }
    GevRect mainClientRect() const override { return {0, 0, 800, 600}; }
    GevPoint pictureOrigin() const override { return origin; }
    void setPictureOrigin(GevPoint o) override { origin = o; }
    GevPoint pointer() const override { return {0, 0}; }
    void setPointer(GevPoint) override {}
    // Prompts are kept in order, so a test can look at the first one and at the one that replaced
    // it last.
    void setMessage(const std::string& text) override { prompts.push_back(text); }
    void redraw() override {}
    void clearSelect() override { ++selectionsCleared; }
    void setViewSelect(bool) override {}

    PlainWindow mainWindow;
    PlainWindow mapView;
    void* taskObject = nullptr;
    void* pendingAction = nullptr;
    bool startsActions = true;
    GevPoint origin{0, 0};
    std::vector<std::string> prompts;
    int selectionsCleared = 0;

private:
    HMAP mMap;
};

class PickingTest : public ::testing::Test {
protected:
    // Order matters: the map is made first because the host stores its handle, and the host before
    // the task because the task calls createTask on it and takes its main window.
    void SetUp() override {
        std::random_device random;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        mFolder = fs::temp_directory_path() / ("picking-test-" + std::to_string(random()));
        fs::create_directories(mFolder);
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        // The axis meridian is given in radians: 30 degrees is about 0.5236.
        reg.AxisMeridian = 30 * std::numbers::pi / 180;
        const std::u16string file = win::utf8ToUtf16((mFolder / "chart.sitx").string());
        const std::u16string rsc = win::utf8ToUtf16(std::string(QORVELL_HOST_DIR) + "qor.rsc");
        mMap = mapCreateMapPro(file.c_str(), rsc.c_str(), &reg, nullptr, nullptr, u"Chart", 0, 0);
        ASSERT_NE(mMap, nullptr);
        mHost = std::make_unique<PickingHost>(mMap);
        mParams = TTaskParams{2, 0, "", "", QORVELL_HOST_DIR, "test", mHost->mainWindow.handle(), 0, 0};
        ASSERT_NE(CreateQveTask(mHost.get(), &mParams, nullptr), nullptr);
    }
    // Undone in reverse: the task goes while its host and map exist, the host before the map whose
    // handle it holds, and the folder last because the chart file lies in it.
    void TearDown() override {
        delete mHost->task();
        mHost.reset();
        mapCloseMap(mMap);
        fs::remove_all(mFolder);
    }
    // A committed object of the main site with plane points.
    HOBJ object(long excode, long local, std::initializer_list<std::pair<double, double>> points, bool text = false) {
        HOBJ obj = mapCreateSiteObject(mMap, mMap, kMetricDouble2D, text ? 1 : 0);
        mapRegisterObject(obj, excode, local);
        for (const auto& [x, y] : points) mapAppendPointPlane(obj, x, y, 0);
        // Text and points are put in before the commit, so that the stored object has them.
        if (text) mapPutText(obj, "A", 0);
        mapCommitObject(obj);
        mObjects.push_back(obj);
        return obj;
    }
    // A target has a code and a kind but no points and is not committed. The pick compares
    // candidates with it and puts the metric of the chosen object into it.
    HOBJ target(long excode, long local) {
        HOBJ obj = mapCreateSiteObject(mMap, mMap, kMetricDouble2D, 0);
        mapRegisterObject(obj, excode, local);
        mObjects.push_back(obj);
        return obj;
    }
    // What the operator does while the form waits: a message the wait delivers.
    void whileWaiting(std::function<void(TGevAction&)> step) {
        // The step is captured by value because the handler runs after this function has returned.
        // It is skipped when no action is current, and each call replaces the previous step.
        mOperator.handler = [this, step](UINT, WPARAM, LPARAM) -> LRESULT {
            if (TGevAction* a = mHost->action()) step(*a);
            return 0;
        };
        // Posted, not sent: a sent message would run the step here, before the pick has started
        // its action.
        win::PostMessage(mOperator.handle(), WM_USER, 0, 0);
    }

    fs::path mFolder;
    HMAP mMap = nullptr;
    std::unique_ptr<PickingHost> mHost;
    TTaskParams mParams{};
    PlainWindow mOperator;
    std::vector<HOBJ> mObjects;
    ui::ScriptedSeam mSeam;
    // Declared after mSeam, so the override is destroyed before the seam it refers to.
    ui::SeamOverride mUse{mSeam};
};

TEST_F(PickingTest, ALineIsTakenWhenAnAreaIsWanted) {
    HOBJ line = object(4000100, kLocalLine, {{100, 100}, {200, 100}, {200, 200}});
    HOBJ wanted = target(4000100, kLocalArea);
    QWidget form;
    whileWaiting([line](TGevAction& a) {
        // A failed ASSERT leaves only this lambda, so the object would then not be selected.
        ASSERT_EQ(a.CanSelectThisObject(line), 1);
        a.SelectObject(line);
    });
    form.show();
    // False does not mean that nothing was picked: the three points are in the target all the
    // same.
    EXPECT_FALSE(PickMapObject(&form, &wanted, 4));   // 3 points are not more than type 4
    EXPECT_EQ(mapPointCount(wanted, 0), 3);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(mHost->prompts.front(), "Выберите площадной объект на карте");
    EXPECT_EQ(mHost->prompts.back(), " ");
    EXPECT_EQ(mHost->task()->CurrentAction(), nullptr);
}

// The count has to exceed the type: for type 1, one point fails (1 > 1) and two pass (2 > 1).
TEST_F(PickingTest, APointTypeNeedsTwoPoints) {
    HOBJ one = object(3000200, kLocalLine, {{0, 0}});
    HOBJ two = object(3000200, kLocalLine, {{0, 0}, {10, 10}});
    for (auto [picked, expected] : {std::pair{one, false}, std::pair{two, true}}) {
        // A new target for each round, because a pick fills the one it is given.
        HOBJ wanted = target(3000200, kLocalLine);
        whileWaiting([picked](TGevAction& a) { a.SelectObject(picked); });
        EXPECT_EQ(PickMapObject(nullptr, &wanted, 1), expected);
    }
}

// An area target takes areas and lines, open or closed. A line target takes a line only when its
// last point repeats the first. Text is refused.
TEST_F(PickingTest, WhatAnObjectPickAccepts) {
    HOBJ area = object(4000100, kLocalArea, {{0, 0}, {0, 10}, {10, 10}, {0, 0}});
    HOBJ point = object(2000100, kLocalPoint, {{5, 5}});
    HOBJ openLine = object(4000100, kLocalLine, {{0, 0}, {10, 0}});
    HOBJ closedLine = object(4000100, kLocalLine, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    HOBJ text = object(5100140, kLocalText, {{1, 1}, {2, 2}}, true);
    struct Case {
        const char* name;
        long wanted;
        HOBJ candidate;
        int accepted;
    };
    const Case cases[] = {
        {"area for an area", kLocalArea, area, 1},   {"point for an area", kLocalArea, point, 0},
        {"open line for an area", kLocalArea, openLine, 1}, {"point for a point", kLocalPoint, point, 1},
        {"open line for a line", kLocalLine, openLine, 0},  {"closed line for a line", kLocalLine, closedLine, 1},
        {"text for anything", kLocalArea, text, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The code follows the wanted kind, so every accepted pair has equal codes.
        HOBJ wanted = target(c.wanted == kLocalPoint ? 2000100 : 4000100, c.wanted);
        TInputAction action(nullptr, 0);
        action.SetTarget(&wanted);
        EXPECT_EQ(action.CanSelectThisObject(c.candidate), c.accepted);
    }
    TInputAction noTarget(nullptr, 0);
    // Without a target nothing can be accepted, not even the area that passed above.
    noTarget.SetTarget(nullptr);
    EXPECT_EQ(noTarget.CanSelectThisObject(area), 0);
}

TEST_F(PickingTest, EscapeClearsTheTargetEvenWhenItHeldAMetric) {
    HOBJ wanted = target(4000100, kLocalArea);
    // Six points are more than type 4 asks for, so the pick would answer true if Escape left the
    // old metric in place.
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) mapAppendPointPlane(wanted, x, x * x, 0);
    whileWaiting([](TGevAction& a) { a.KeyDown(27, 0, 0); });
    EXPECT_FALSE(PickMapObject(nullptr, &wanted, 4));
    EXPECT_EQ(mapPointCount(wanted, 0), 0);
}

TEST_F(PickingTest, SettlementCentreOfAPointAndNotOfAText) {
    double x = 0.9, y = 0.5, h = 0;   // WGS 84 radians: about 51.6 N, 28.6 E
    // Converted in place: latitude and longitude go in, plane coordinates come out in the same
    // variables.
    mapGeoWGS84ToPlane3D(mMap, &x, &y, &h);
    HOBJ point = object(2000100, kLocalPoint, {{x, y}});
    // The text starts at the same position as the point, so place cannot be why it is refused.
    HOBJ text = object(5100140, kLocalText, {{x, y}, {x + 10, y}}, true);
    TCityCentre centre{};
    whileWaiting([&](TGevAction& a) {
        EXPECT_EQ(a.CanSelectThisObject(text), 0);
        ASSERT_EQ(a.CanSelectThisObject(point), 1);
        a.SelectObject(point);
    });
    PickCityCentre(nullptr, &centre);
    EXPECT_EQ(centre.Found, 1);
    // The position went to the plane and back; 1e-9 radian is about 6 mm on the ground.
    EXPECT_NEAR(centre.Latitude, 0.9, 1e-9);
    EXPECT_NEAR(centre.Longitude, 0.5, 1e-9);
    EXPECT_EQ(mHost->prompts.front(), "Укажите на карте центр населенного пункта для ввода координат");

    // The same record is used again, still holding the first result, to show that a cancelled pick
    // does not leave old coordinates in it.
    whileWaiting([](TGevAction& a) { a.KeyDown(27, 0, 0); });
    PickCityCentre(nullptr, &centre);
    EXPECT_EQ(centre.Found, 0);
    EXPECT_EQ(centre.Latitude, 0.0);   // the record starts zeroed
}

// No operator step is queued here, so a pick that waited would have nothing to end it.
TEST_F(PickingTest, AHostThatStartsNoActionAnswersAtOnce) {
    mHost->startsActions = false;
    HOBJ wanted = target(4000100, kLocalArea);
    QWidget form;
    form.show();
    EXPECT_FALSE(PickMapObject(&form, &wanted, 2));
    EXPECT_TRUE(form.isVisible());
    // The record goes in with non-zero values, so the zeros checked below come from the call.
    TCityCentre centre{1, 0, 5, 5, 0};
    PickCityCentre(&form, &centre);
    EXPECT_EQ(centre.Found, 0);
    EXPECT_EQ(centre.Latitude, 0.0);
}

TEST_F(PickingTest, TheWaitEndsWhenTheTaskIsDeleted) {
    HOBJ wanted = target(4000100, kLocalArea);
    TQveGevTask* task = mHost->task();
    whileWaiting([task, this](TGevAction&) {
        delete task;   // the host ends the task while the form waits
        // Cleared only after the delete, so that a close requested during destruction can still
        // find the action through task().
        mHost->taskObject = nullptr;
    });
    EXPECT_FALSE(PickMapObject(nullptr, &wanted, 4));
    EXPECT_EQ(CurrentTask, nullptr);
    // Nothing left for TearDown to delete.
    mHost->taskObject = nullptr;
    mParams.MainWindow = nullptr;
    // createTask stores the new task in the host, which gives TearDown a live object to delete.
    ASSERT_NE(CreateQveTask(mHost.get(), &mParams, nullptr), nullptr);
}

TEST_F(PickingTest, CentringHalvesGoToTheEvenNeighbour) {
    // The client rectangle is 641 wide and 480 high: its middle is 320.5, 240.
    T3dPoint p{};
    // 1000 - 320.5 = 679.5 gives 680, 1001 - 320.5 = 680.5 also gives 680, and 1002 - 320.5 =
    // 681.5 gives 682. Plain rounding up of halves would give 681 for the second.
    for (auto [picX, expectX] : {std::pair{1000.0, 680}, std::pair{1001.0, 680}, std::pair{1002.0, 682}}) {
        double x = picX, y = 500;
        mapPictureToPlane(mMap, &x, &y);
        p.x = x;
        p.y = y;
        // Mode 3 takes plane coordinates, mode 2 below takes picture coordinates. Vertically 500 -
        // 240 = 260 has no half to round.
        ASSERT_TRUE(mHost->task()->CenterMapPoint(p, 3));
        EXPECT_EQ(mHost->origin.x, expectX) << picX;
        EXPECT_EQ(mHost->origin.y, 260);
    }
    // Picture coordinates go to the plane and back before the half window is taken off.
    p.x = 1000.0;
    p.y = 500.0;
    ASSERT_TRUE(mHost->task()->CenterMapPoint(p, 2));
    EXPECT_EQ(mHost->origin.x, 680);
}

TEST_F(PickingTest, CentringOnAnObjectUsesItsFrame) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    x1 = 800; y1 = 400; x2 = 1200; y2 = 600;   // picture corners
    mapPictureToPlane(mMap, &x1, &y1);
    mapPictureToPlane(mMap, &x2, &y2);
    // The frame runs from 800 to 1200 and from 400 to 600 in the picture, so its middle is 1000,
    // 500. The contour is closed by repeating its first corner.
    HOBJ area = object(4000100, kLocalArea, {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
    ASSERT_TRUE(mHost->task()->CenterObjectFrame(area));
    EXPECT_EQ(mHost->origin.x, 680);   // 1000 - 320.5, to the even neighbour
    EXPECT_EQ(mHost->origin.y, 260);
    EXPECT_FALSE(mHost->task()->CenterObjectFrame(nullptr));
    // Reset, so that 680 below can only come from the call by object key.
    mHost->origin = {0, 0};
    EXPECT_TRUE(mHost->task()->CenterMapObject(mMap, mapObjectKey(area)));
    EXPECT_EQ(mHost->origin.x, 680);
    EXPECT_FALSE(mHost->task()->CenterMapObject(mMap, 999999));
}

} // namespace
