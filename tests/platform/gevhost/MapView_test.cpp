// The map view with a map of the map access library: drawing, pan and zoom, repainting, opening
// maps and projects, and picking objects for the task's action.
#include "MapView.h"

#include "Codec.h"
#include "GevMapHost.h"
#include "HostTestSupport.h"
#include "MapFixture.h"
#include "gevcore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <fstream>

namespace {

using hosttest::FakeCalls;
using hosttest::HostRun;
using testing::Contains;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// The colours the tests expect exactly at a pixel. The line, the vector and the text are checked
// by bounds on their channels instead.
const QColor kWhite(255, 255, 255);
const QColor kPointRed(200, 30, 30);
const QColor kAreaGreen(176, 214, 146);

std::string qorRsc() { return std::string(QORVELL_HOST_DIR) + "qor.rsc"; }

// A folder with the demo site file in it.
struct DemoMap {
    // The member initialisers run before this body, in the order of declaration: folder has to
    // stay above file, whose path is built from it.
    DemoMap() { maptest::writeDemoSite(file, qorRsc()); }
    hosttest::TempFolder folder;
    std::string file = folder.folder() + "demo.sit";
};

// A host showing its window offscreen at a known size, with the demo map open and no task.
struct ShownMap : DemoMap {
    // The window gets its size, is shown and has its events handled before the map is opened, so
    // the view is laid out when the map is fitted into it. The files come from the base class:
    // they exist before the host starts and are removed only after run is destroyed.
    ShownMap() : run(FAKE_TASK_DIR) {
        run.host().window().resize(900, 700);
        run.host().window().show();
        QCoreApplication::processEvents();
        if (!run.host().openMap(file)) throw std::runtime_error("the demo map did not open");
    }
    gevmap::MapView& view() { return run.host().mapView(); }
    HostRun run;
};

// Where the library's picture coordinates put a plane point in the view's client area.
QPoint clientOf(gevmap::MapView& view, double north, double east) {
    // The library converts in place: x goes in as north and y as east, and they come back as the
    // horizontal and vertical picture coordinates. Taking off the picture origin gives client
    // pixels: picture x 700 with the origin at 300 is client x 400.
    double x = north, y = east;
    EXPECT_EQ(mapPlaneToPicture(view.mapHandle(), &x, &y), 1);
    return QPoint(int(std::lround(x)) - view.pictureOrigin().x, int(std::lround(y)) - view.pictureOrigin().y);
}

// The reverse of clientOf: the origin is added first, then the library turns the picture
// coordinates into the plane, so the pair returned is north, east.
std::pair<double, double> planeAt(gevmap::MapView& view, QPointF client) {
    double x = client.x() + view.pictureOrigin().x, y = client.y() + view.pictureOrigin().y;
    EXPECT_EQ(mapPictureToPlane(view.mapHandle(), &x, &y), 1);
    return {x, y};
}

// Grabs the view anew at each call, so it shows the drawing as it is now. A test that reads
// several pixels of one state can keep a single image instead.
QColor pixelAt(gevmap::MapView& view, QPoint p) { return view.grab().toImage().pixelColor(p); }

// Delivers the event directly, so the view has handled it on return. As in Qt, held is the state
// after the event: a press includes its own button, a release no longer does, and a move has
// NoButton as its button.
void send(gevmap::MapView& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

// Checks one pixel for each kind of object at a place worked out by clientOf, so the expectations
// hold at whatever scale the map was fitted. All pixels come from one grabbed image.
TEST(MapView, DrawsEveryLocalWhereThePictureCoordinatesPutIt) {
    ShownMap map;
    gevmap::MapView& view = map.view();
    EXPECT_THAT(map.run.transcript(), Contains("map " + map.file + " opened"));
    ASSERT_NE(view.mapHandle(), nullptr);
    // The whole map is fitted into the view.
    for (const auto& [north, east] : {std::pair{maptest::kNorth, maptest::kEast}, {maptest::kTextNorth, maptest::kTextEast}}) {
        const QPoint p = clientOf(view, north, east);
        EXPECT_TRUE(view.rect().contains(p)) << p.x() << " " << p.y();
    }
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(clientOf(view, maptest::kPointNorth, maptest::kPointEast)), kPointRed);
    EXPECT_EQ(image.pixelColor(clientOf(view, maptest::kNorth + 500, maptest::kEast + 500)), kAreaGreen);
    // Halfway along the line, which runs from kEast to kEast + 1000. Bounds are enough to tell its
    // blue from the white ground, whose red is 255.
    const QColor line = image.pixelColor(clientOf(view, maptest::kNorth + 1500, maptest::kEast + 500));
    EXPECT_GT(line.blue(), 120);
    EXPECT_LT(line.red(), 120);
    // Halfway up the vector, which is 200 m long. Red and blue high with green low rules out the
    // white ground as well as the green of the area.
    const QColor vector = image.pixelColor(clientOf(view, maptest::kVectorNorth + 100, maptest::kVectorEast));
    EXPECT_GT(vector.red(), 100);
    EXPECT_GT(vector.blue(), 100);
    EXPECT_LT(vector.green(), 120);
    // The text stands to the right of and below its point (left and top aligned).
    const QPoint text = clientOf(view, maptest::kTextNorth, maptest::kTextEast);
    // Looks through 30 by 14 pixels from the text's point and stops at the first dark one, since
    // which pixels the letters cover depends on the font. value() is the largest of the three
    // channels, so below 100 means all of them are dark; the area's green, with 214, would not
    // count.
    bool inked = false;
    for (int dx = 0; dx < 30 && !inked; ++dx)
        for (int dy = 0; dy < 14 && !inked; ++dy) inked = image.pixelColor(text + QPoint(dx, dy)).value() < 100;
    EXPECT_TRUE(inked);
    EXPECT_EQ(image.pixelColor(2, 2), kWhite);
}

TEST(MapView, PictureOriginOfTheTaskScrollsTheDrawing) {
    ShownMap map;
    gevmap::MapView& view = map.view();
    // The task centres the point with the library's picture coordinates and the host library.
    double x = maptest::kPointNorth, y = maptest::kPointEast;
    mapPlaneToPicture(view.mapHandle(), &x, &y);
    // The origin is put half a view to the left of and above the point. In client pixels the point
    // then lies at x - (x - width / 2) = width / 2, and likewise for the height, which is the
    // middle pixel read below.
    const GevPoint corner{int(std::lround(x)) - view.width() / 2, int(std::lround(y)) - view.height() / 2};
    ASSERT_EQ(gevSetPicturePoint(view.handle(), &corner), 1);
    EXPECT_EQ(pixelAt(view, QPoint(view.width() / 2, view.height() / 2)), kPointRed);
}

TEST(MapView, WheelZoomsAboutThePointerAndDragPans) {
    ShownMap map;
    gevmap::MapView& view = map.view();
    const double scale = mapGetShowScale(view.mapHandle());
    const QPointF at(200, 150);
    const auto before = planeAt(view, at);
    // An angle of 120 is one notch of a usual wheel, and one notch is expected to divide the scale
    // by 1.25: 1:125000 becomes 1:100000.
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(mapGetShowScale(view.mapHandle()), scale / 1.25, 1e-6);
    const auto after = planeAt(view, at);
    // A pixel is 0.0254 / 96 m on a screen of 96 dots per inch, times the scale on the ground: at
    // 1:100000 about 26.5 m. The place under the pointer may move by that much, as the origin is
    // rounded.
    const double metresPerPixel = scale / 1.25 * 0.0254 / 96;
    EXPECT_NEAR(after.first, before.first, metresPerPixel);   // the origin is whole pixels
    EXPECT_NEAR(after.second, before.second, metresPerPixel);

    const GevPoint origin = view.pictureOrigin();
    send(view, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    send(view, QEvent::MouseMove, QPoint(80, 90), Qt::NoButton, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, QPoint(80, 90), Qt::LeftButton, Qt::NoButton);
    // The pointer went 30 pixels right and 40 down. The drawing follows it, so the origin moves
    // the other way by the same amounts.
    EXPECT_EQ(view.pictureOrigin().x, origin.x - 30);
    EXPECT_EQ(view.pictureOrigin().y, origin.y - 40);
    EXPECT_TRUE(view.selection().empty());   // a drag is no click
}

TEST(MapView, RepaintsWhenTheMapsDataChange) {
    ShownMap map;
    gevmap::MapView& view = map.view();
    // Has the view draw the map once before the data change, so that the new point can only appear
    // through a later repaint.
    view.grab();
    // A point where nothing was drawn, written through the library as a task writes.
    const double north = maptest::kNorth + 200, east = maptest::kEast + 1800;
    const QPoint p = clientOf(view, north, east);
    // Makes sure the place is empty beforehand; otherwise the red pixel expected at the end would
    // prove nothing. It lies 800 m east of the area's edge.
    ASSERT_EQ(pixelAt(view, p), kWhite);
    HOBJ obj = mapCreateSiteObject(view.mapHandle(), view.mapHandle(), kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointPlane(obj, north, east, 0);
    ASSERT_NE(mapCommitObject(obj), 0);
    mapFreeObject(obj);
    // Read after the commit and just before the check, so the differences count only what follows:
    // one redraw for the changed data, none for the second check, and one more for
    // gevUpdateWindow, which redraws without any change. The grab in pixelAt between them does not
    // count as a redraw.
    const int redraws = view.redraws();
    view.checkDataVersion();
    EXPECT_EQ(view.redraws(), redraws + 1);
    view.checkDataVersion();   // nothing changed since
    EXPECT_EQ(view.redraws(), redraws + 1);
    EXPECT_EQ(pixelAt(view, p), kPointRed);
    gevUpdateWindow(view.handle());
    EXPECT_EQ(view.redraws(), redraws + 2);
}

// Tries a file with wrong content, a missing file and the file already shown. After each, the map
// handle and the document path must still be those of the demo map, and at the end its point must
// still be drawn.
TEST(MapView, MapThatCannotBeOpenedLeavesTheViewAsItWas) {
    ShownMap map;
    gevmap::MapView& view = map.view();
    const GevMapHandle shown = view.mapHandle();
    const std::string damaged = map.folder.folder() + "damaged.sit";
    std::ofstream(damaged) << "not a site file";
    // Each refusal is one box on the main window, which goes on showing the map.
    const std::pair<std::string, std::string> refusals[] = {{damaged, "Карта не открыта:"},
                                                            {map.folder.folder() + "missing.sit", "Карта не открыта:"},
                                                            {map.file, "Карта уже открыта:"}};
    for (const auto& [file, reason] : refusals) {
        SCOPED_TRACE(file);
        // Emptied for each file, so that the size of 1 below counts the box of this refusal alone.
        map.run.clearTranscript();
        EXPECT_FALSE(map.run.host().openMap(file));
        ASSERT_EQ(map.run.transcript().size(), 1u);
        EXPECT_THAT(map.run.transcript().front(), testing::StartsWith("box warning \"gevmap\" \"" + reason + "\\r\\n" + file));
        EXPECT_EQ(view.mapHandle(), shown);
        // The path comes back in code page 1251 and is converted before it is compared with the
        // UTF-8 name.
        EXPECT_EQ(win::fromCp1251(gevGetDocPath(view.handle())), map.file);
    }
    EXPECT_THAT(win::fromCp1251(gevGetMapIniName(view.handle())), map.file + ".ini");
    EXPECT_EQ(pixelAt(view, clientOf(view, maptest::kPointNorth, maptest::kPointEast)), kPointRed);
}

TEST(MapView, MapMenuOpensTheChosenFile) {
    DemoMap files;
    HostRun run(FAKE_TASK_DIR);
    auto* open = run.host().window().findChild<QAction*>("actOpenMap");
    ASSERT_NE(open, nullptr);
    // No answer has been given to the seam yet, and a file dialog without one counts as cancelled.
    // It is recorded all the same, which is why two dialogs are expected at the end.
    open->trigger();   // cancelled: nothing opens
    EXPECT_EQ(run.host().mapView().mapHandle(), nullptr);
    run.seam().answerFileDialog(files.file);
    open->trigger();
    EXPECT_NE(run.host().mapView().mapHandle(), nullptr);
    EXPECT_THAT(run.transcript(), Contains("map " + files.file + " opened"));
    ASSERT_EQ(run.seam().fileDialogs().size(), 2u);
    EXPECT_EQ(run.seam().fileDialogs()[0].title, "Открыть карту");
}

// A project of the demo map and a site with one point in a folder below it.
struct DemoProject : DemoMap {
    // project and the two coordinates are declared below but have initialisers, so they are set
    // before this body uses them. The paths in the project file are relative to its own folder,
    // hence sites/extra.sit.
    DemoProject() {
        std::filesystem::create_directories(folder.path / "sites");
        maptest::writePointSite(folder.folder() + "sites/extra.sit", qorRsc(), extraNorth, extraEast);
        std::ofstream(project) << "[MAP]\nPATH=demo.sit\nVISIBLE=1\n[SITELIST]\nCOUNT=1\nPATH0=sites/extra.sit\nEDIT0=1\n";
    }
    std::string project = folder.folder() + "demo.mpt";
    double extraNorth = maptest::kNorth + 1900, extraEast = maptest::kEast + 100;
};

TEST(MapView, ProjectOpensTheBaseMapWithItsSites) {
    DemoProject files;
    HostRun run(FAKE_TASK_DIR);
    run.host().window().show();
    // Chosen from the main window's menu, as the operator opens one.
    run.seam().answerFileDialog(files.project);
    run.host().window().findChild<QAction*>("actOpenProject")->trigger();
    EXPECT_THAT(run.transcript(), Contains("project " + files.project + " opened"));
    gevmap::MapView& view = run.host().mapView();
    ASSERT_NE(view.document(), nullptr);
    // The base map counts as a site too: demo.sit and extra.sit make 2. The document path, in
    // contrast, is that of the project and not of its base map.
    EXPECT_EQ(view.document()->siteCount(), 2);
    EXPECT_EQ(win::fromCp1251(gevGetDocPath(view.handle())), files.project);
    EXPECT_EQ(pixelAt(view, clientOf(view, files.extraNorth, files.extraEast)), kPointRed);
    EXPECT_EQ(pixelAt(view, clientOf(view, maptest::kPointNorth, maptest::kPointEast)), kPointRed);
}

// A second site holding a copy of the demo site: the same keys, codes and metrics on both.
TEST(MapView, ObjectOfASiteHoldingACopyIsThatSites) {
    DemoMap files;
    std::filesystem::create_directories(files.folder.path / "sites");
    maptest::writeDemoSite(files.folder.folder() + "sites/copy.sit", qorRsc());
    const std::string project = files.folder.folder() + "copy.mpt";
    std::ofstream(project) << "[MAP]\nPATH=demo.sit\nVISIBLE=1\n[SITELIST]\nCOUNT=1\nPATH0=sites/copy.sit\nEDIT0=1\n";
    HostRun run(FAKE_TASK_DIR);
    ASSERT_TRUE(run.host().openProject(project));
    gevmap::MapView& view = run.host().mapView();
    // Site 0 is the base map and site 1 the copy. Key 3 exists on both, so code that went by the
    // key alone would land on the same site in both rounds; one of the two would then fail.
    for (int site : {1, 0}) {
        SCOPED_TRACE(site);
        HMAP map = view.mapHandle();
        // The object is created for the site under test, and the seek then fills it with the
        // object of that key. It belongs to the test, which frees it at the end of the round.
        HOBJ object = mapCreateSiteObject(map, mapGetSiteIdent(map, site), kMetricDouble2D, 0);
        ASSERT_NE(mapSeekSiteObject(map, mapGetSiteIdent(map, site), object, maptest::kPointKey), 0);
        EXPECT_EQ(mapGetObjectSiteIdent(map, object), mapGetSiteIdent(map, site));
        view.clearSelect();
        EXPECT_TRUE(view.selectObject(object));
        EXPECT_THAT(view.selection(), testing::ElementsAre(gevmap::ObjectRef{site, maptest::kPointKey}));
        EXPECT_TRUE(view.isObjectSelected(object));
        mapFreeObject(object);
    }
    // No object has no site: the library answers null here.
    EXPECT_EQ(mapGetObjectSiteIdent(view.mapHandle(), nullptr), nullptr);
}

TEST(MapView, ProjectThatCannotBeOpenedIsRefusedWhole) {
    DemoProject files;
    const std::string folder = files.folder.folder();
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Each project fails at a later step than the one before: no base map named, base map missing,
    // a site counted but not named, a site named but missing. In the third, COUNT=2 asks for PATH0
    // and PATH1 and only PATH0 is there.
    const Case cases[] = {
        {"no base map", "[SITELIST]\nCOUNT=0\n", "the project names no map"},
        {"missing base map", "[MAP]\nPATH=none.sit\n", "the map cannot be opened"},
        {"site missing from the list", "[MAP]\nPATH=demo.sit\n[SITELIST]\nCOUNT=2\nPATH0=sites/extra.sit\n",
         "the project names no site PATH1"},
        {"site that cannot be read", "[MAP]\nPATH=demo.sit\n[SITELIST]\nCOUNT=1\nPATH0=sites/none.sit\n",
         "the site sites/none.sit cannot be appended"},
    };
    // Another map is shown: each refusal leaves it shown.
    const std::string other = folder + "other.sit";
    // The map shown is not part of any of the projects, so an unchanged handle means that the
    // refused project replaced nothing, even when its base map could be opened.
    maptest::writePointSite(other, qorRsc(), maptest::kNorth, maptest::kEast);
    HostRun run(FAKE_TASK_DIR);
    ASSERT_TRUE(run.host().openMap(other));
    const GevMapHandle shown = run.host().mapView().mapHandle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string project = folder + "bad.mpt";
        // The same file is written over for each case; trunc drops the text of the case before.
        std::ofstream(project, std::ios::trunc) << c.text;
        // openProject called directly reports its refusal on stderr, so that is captured round
        // each call.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(run.host().openProject(project));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("project " + project + " not opened: " + c.reason));
        EXPECT_EQ(run.host().mapView().mapHandle(), shown);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run.host().openProject(folder + "none.mpt"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("no such project file"));
}

// The fake task on the demo map, with its object-picking action running.
struct PickingRun : ShownMap {
    // By now the base class has opened the map, and the member calls has emptied the plug-in's
    // record, so the record holds this run's calls only. SendMessage returns once the command has
    // been handled, which is why the action can be checked on the next line.
    PickingRun() {
        hosttest::startFakeTask(run);
        win::SendMessage(view().handle(), WM_COMMAND, 0x6A04, 0);
        if (!run.host().runningAction()) throw std::runtime_error("the fake action did not start");
    }
    bool noted(const std::string& line) const {
        const auto all = calls.lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // The pointer of the object the plug-in was last given. The object may be freed already, so it
    // is good only for asking the library whether it still knows it.
    void* lastObject() const {
        static auto read = reinterpret_cast<void* (*)()>(
            win::GetProcAddress(win::LoadLibrary(FAKE_TASK_DIR "qorvell.dll"), "fakePluginLastObject"));
        return read ? read() : nullptr;
    }
    FakeCalls calls;
};

TEST(MapPicking, ClickOnAnObjectOffersItToTheAction) {
    PickingRun pick;
    EXPECT_THAT(pick.run.transcript(), Contains("action 0x6A04 started"));
    EXPECT_EQ(gevGetMapHandle(pick.view().handle()), pick.view().mapHandle());   // what the task works on
    // Two pixels off the point: still the point, not the area it lies beside.
    pick.run.host().click(clientOf(pick.view(), maptest::kPointNorth, maptest::kPointEast).x() + 2,
                          clientOf(pick.view(), maptest::kPointNorth, maptest::kPointEast).y());
    // The action is first asked whether it can take the object and is handed it only after
    // agreeing. The numbers are the key and the local: 3 is kPointKey.
    EXPECT_TRUE(pick.noted("CanSelectThisObject key 3 local 2"));
    EXPECT_TRUE(pick.noted("SelectObject key 3 local 2"));
    EXPECT_THAT(pick.run.transcript(), Contains("picked 0 3"));
    EXPECT_THAT(pick.view().selection(), testing::ElementsAre(gevmap::ObjectRef{0, maptest::kPointKey}));
    // The cursor the action was given is freed after the call.
    EXPECT_EQ(mapObjectLocal(pick.lastObject()), -1);
    // The action ends through a message that is still waiting, so the queue has to be worked off
    // before runningAction() gives null.
    win::ProcessMessages();
    EXPECT_EQ(pick.run.host().runningAction(), nullptr);
    EXPECT_EQ(pick.run.transcript().back(), "action 0x6A04 ended");
}

TEST(MapPicking, ClickInsideAnAreaFindsTheArea) {
    PickingRun pick;
    // 300 m in from the south and west edges, well away from the outline: the hit has to come from
    // the inside of the area.
    const QPoint inside = clientOf(pick.view(), maptest::kNorth + 300, maptest::kEast + 300);
    pick.run.host().click(inside.x(), inside.y());
    EXPECT_TRUE(pick.noted("SelectObject key 1 local 1"));
}

TEST(MapPicking, RefusedObjectIsNotSelected) {
    PickingRun pick;
    pick.run.run("pick 0 4\n");   // the text, which the fake action refuses
    // A refusal stops after the question: SelectObject is not called, the selection stays empty
    // and the action goes on waiting for another object.
    EXPECT_TRUE(pick.noted("CanSelectThisObject key 4 local 3"));
    EXPECT_FALSE(pick.noted("SelectObject key 4 local 3"));
    EXPECT_EQ(pick.run.transcript().back(), "refused 0 4");
    EXPECT_TRUE(pick.view().selection().empty());
    EXPECT_NE(pick.run.host().runningAction(), nullptr);
    // A click where nothing is drawn offers nothing.
    pick.run.host().click(2, 2);
    // The press itself still reaches the action. That it is the last call noted shows that no
    // question about an object came after it.
    EXPECT_TRUE(pick.noted("LeftDown 2 2"));
    EXPECT_EQ(pick.calls.lines().back(), "LeftDown 2 2");
}

TEST(MapPicking, EscCancelsTheAction) {
    PickingRun pick;
    // 27 is the key code of Esc. The action receives the key and then ends, with nothing selected.
    pick.run.run("key 27\n");
    EXPECT_TRUE(pick.noted("KeyDown 27"));
    EXPECT_EQ(pick.run.host().runningAction(), nullptr);
    EXPECT_EQ(pick.run.transcript().back(), "action 0x6A04 ended");
    EXPECT_FALSE(pick.noted("SelectObject key 3 local 2"));
}

TEST(MapPicking, PickWithoutActionOrObjectIsReported) {
    PickingRun pick;
    testing::internal::CaptureStderr();
    // A line that fails does not stop the script. The demo map has no key 99 and no site 1, so the
    // first two lines are refused while the action still runs; the third ends it, and the fourth
    // therefore fails for want of an action although object 3 exists.
    pick.run.run("pick 0 99\npick 1 1\nkey 27\npick 0 3\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("script line 1: pick 0 99: the map holds no such object"));
    EXPECT_THAT(err, HasSubstr("script line 2: pick 1 1: the map holds no such object"));
    EXPECT_THAT(err, HasSubstr("script line 4: pick 0 3: no action runs"));
    EXPECT_FALSE(pick.noted("CanSelectThisObject key 3 local 2"));
}

// The script's answer to a form's picking wait (the fake task's 0x6A09 waits as PickMapObject does):
// given before the press, taken by the action when it starts; an answer the action cannot take is
// reported and leaves the pick with Esc, so the wait always ends.
TEST(MapPicking, NextPickAnswersTheWaitOfAForm) {
    struct Case {
        const char* answer;
        const char* noted;        // what the fake action received
        const char* transcript;   // a line the transcript holds
        const char* error;        // on stderr, or ""
    };
    // Where the pick cannot be made, the action is expected to receive KeyDown 27. A refused
    // object shows only in the transcript, while an object that does not exist is an error on
    // stderr.
    const Case cases[] = {
        {"nextpick 0 3", "SelectObject key 3 local 2", "picked 0 3", ""},
        {"nextpick ESC", "KeyDown 27", "action 0x6A04 ended", ""},
        {"nextpick 0 4", "KeyDown 27", "refused 0 4", ""},
        {"nextpick 0 99", "KeyDown 27", "action 0x6A04 ended", "script line 1: nextpick 0 99: the map holds no such object"},
        {"nextpoint POINT", "SelectObject key 3 local 2", "picked 0 3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ShownMap map;
        FakeCalls calls;
        hosttest::startFakeTask(map.run);
        // The point's picture coordinates depend on the scale the map was fitted at, so the
        // nextpoint line is put together here. The picture origin is not taken off, unlike for a
        // click, which is in client pixels.
        double x = maptest::kPointNorth, y = maptest::kPointEast;
        ASSERT_EQ(mapPlaneToPicture(map.view().mapHandle(), &x, &y), 1);
        std::string answer = c.answer;
        if (answer == "nextpoint POINT")
            answer = "nextpoint " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
        testing::internal::CaptureStderr();
        // The answer has to stand before the command: run() comes back only when the wait is over,
        // so a later line could not answer it.
        map.run.run(answer + "\nmapcommand 0x6A09\n");
        const std::string err = testing::internal::GetCapturedStderr();
        const auto noted = calls.lines();
        EXPECT_THAT(noted, Contains(c.noted));
        // The plug-in notes this line after its wait, so as the last call it shows that the wait
        // ended and nothing reached the action afterwards.
        EXPECT_EQ(noted.back(), "pick wait done");
        EXPECT_THAT(map.run.transcript(), Contains(c.transcript));
        if (*c.error) EXPECT_THAT(err, HasSubstr(c.error));
        else EXPECT_EQ(err, "");
        EXPECT_EQ(map.run.host().runningAction(), nullptr);
    }
    // An answer is taken by one action only: the next wait finds none, and Esc ends it.
    ShownMap map;
    FakeCalls calls;
    hosttest::startFakeTask(map.run);
    // The first answer goes to action 0x6A04, which selects object 3. The wait of 0x6A09 then gets
    // the second answer, Esc; had the first been kept, SelectObject would be noted twice.
    map.run.run("nextpick 0 3\nmapcommand 0x6A04\nkey 27\nnextpick ESC\nmapcommand 0x6A09\n");
    const auto noted = calls.lines();
    EXPECT_EQ(std::count(noted.begin(), noted.end(), "SelectObject key 3 local 2"), 1);
    EXPECT_EQ(noted.back(), "pick wait done");
}

TEST(MapPicking, ClickWithoutActionSelectsTheObjectUnderThePointer) {
    ShownMap map;
    const QPoint point = clientOf(map.view(), maptest::kPointNorth, maptest::kPointEast);
    // With no action running, the click sets the view's own selection. The second click, in the
    // empty corner, clears it again.
    map.run.run("mapclick " + std::to_string(point.x()) + " " + std::to_string(point.y()) + "\n");
    EXPECT_THAT(map.view().selection(), testing::ElementsAre(gevmap::ObjectRef{0, maptest::kPointKey}));
    map.run.run("mapclick 2 2\n");
    EXPECT_TRUE(map.view().selection().empty());
}

TEST(MapTask, ProjectAskedForByTheTaskRestartsTheTaskOnIt) {
    DemoProject files;
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    static auto setProject = reinterpret_cast<void (*)(const char*)>(
        win::GetProcAddress(win::LoadLibrary(FAKE_TASK_DIR "qorvell.dll"), "fakePluginSetProject"));
    ASSERT_NE(setProject, nullptr);
    setProject(files.project.c_str());
    // On this command the fake task asks the host for the project set above. The map handle is
    // still null when the call returns, and the view gets the map only when the messages are
    // processed.
    win::SendMessage(run.host().mapView().handle(), WM_COMMAND, 0x6A07, 0);
    // Opened at once, shown once the task's call has returned.
    EXPECT_THAT(run.transcript(), testing::ElementsAre("project " + files.project + " opened"));
    EXPECT_EQ(run.host().mapView().mapHandle(), nullptr);
    win::ProcessMessages();
    ASSERT_NE(run.host().mapView().mapHandle(), nullptr);
    // The first task's panel is removed and a second task starts. Its number 2 shows a real
    // restart, not the first task carried on with a new map.
    EXPECT_THAT(run.transcript(), IsSupersetOf({"panel-removed 1", "task 2"}));
    EXPECT_EQ(run.transcript().back(), "task 2");
    EXPECT_TRUE(run.host().hasTask());
    // The plug-in stays loaded for the whole run and keeps the path it was given, so the one that
    // the next test expects in its message is set again here.
    setProject("/карты/новый проект.mpt");
}

TEST(MapTask, ProjectThatCannotBeOpenedKeepsTheTask) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // The task asks for a project that does not exist. The only trace is the warning box, and the
    // task handle is still 1, so the first task was not restarted.
    win::SendMessage(run.host().mapView().handle(), WM_COMMAND, 0x6A07, 0);
    win::ProcessMessages();
    EXPECT_THAT(run.transcript(), testing::ElementsAre("box warning \"gevmap\" \"Проект карт не открыт:\\r\\n/карты/новый "
                                                       "проект.mpt\\r\\nno such project file\""));
    EXPECT_EQ(run.host().hostTask(), reinterpret_cast<GevHostTask>(1));
}

TEST(MapTask, MapOpenedWhileTheTaskRunsRestartsIt) {
    DemoMap files;
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // The script's open goes the same way as a map opened by the operator: the map is reported
    // first, then the task restarts as number 2, and the plug-in's interface gives out the new
    // map's handle.
    run.run("open " + files.file + "\n");
    EXPECT_EQ(run.transcript().front(), "map " + files.file + " opened");
    EXPECT_EQ(run.transcript().back(), "task 2");
    EXPECT_EQ(gevGetMapHandle(run.host().mapView().handle()), run.host().mapView().mapHandle());
}

} // namespace
