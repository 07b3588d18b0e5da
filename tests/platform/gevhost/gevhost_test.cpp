/*
 * Calls the gev* C functions with a fake host installed behind them, and checks what reaches the
 * host and what comes back. A call carries an opaque host value; the fake host turns it into a
 * document, and the test then reads the fields that document recorded. Failures stay inside the
 * library: an absent host, an unknown document or an exception from the host comes back as null,
 * 0, an empty string or a zeroed rectangle. The later tests also open a real map and take the map
 * library's own conversions as the reference. The host must be installed before the calls and
 * removed before the fixture dies.
 */
#include "gevhost.h"

#include "Codec.h"
#include "Host.h"
#include "gevcore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using testing::ElementsAre;

// A document in memory whose public fields serve both ways: a test sets them as the input of a
// call, or reads them to see what the call did. The texts are held in UTF-8, so a code page
// mistake in the library shows as a different string.
struct FakeDocument : gevhost::Document {
    HWND window = reinterpret_cast<HWND>(0x77);
    GevPoint origin{100, 200};
    GevPoint pointerAt{3, 4};
    std::string message;
    // Left unset, it makes gevGetMapIniName answer null, whereas the document path and the user
    // name fall back to an empty string.
    std::optional<std::string> iniName;
    int redraws = 0, clears = 0;
    bool selectionShown = true;
    // Affects clientRect() alone, so a test can make one view query throw while the rest of the
    // document keeps working.
    bool failing = false;
    // Null stands for a document without an open map. HostLibraryOnMap puts its map here and stays
    // its owner; the document never closes it.
    GevMapHandle map = nullptr;
    std::vector<void*> selected;
    std::optional<std::pair<double, double>> marker;

    HWND mapWindow() const override { return window; }
    GevMapHandle mapHandle() const override { return map; }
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
    // The same object selected twice is stored twice, which does not disturb isObjectSelected, as
    // that stops at the first match.
    bool selectObject(void* object) override {
        if (!object) return false;
        selected.push_back(object);
        return true;
    }
    bool isObjectSelected(void* object) const override {
        return std::find(selected.begin(), selected.end(), object) != selected.end();
    }
    void setMarker(double x, double y) override { marker = std::make_pair(x, y); }
    void clearMarker() override { marker.reset(); }
};

struct FakeHost : gevhost::Host {
    FakeDocument doc;
    // An opaque token: the fake only compares it and never dereferences it, so any other number,
    // such as 0x999, stands for an unknown document.
    GevHostValue value = reinterpret_cast<GevHostValue>(0x1234);
    std::vector<std::string> calls;

    GevHostTask createTask(GevHostValue document, void*, void*) override {
        // Recorded before the value is compared, so even a refused request leaves an entry. A
        // missing entry therefore proves that the library did not ask the host at all.
        calls.push_back("createTask");
        return document == value ? reinterpret_cast<GevHostTask>(1) : nullptr;
    }
    void quit(GevHostTask) override { calls.push_back("quit"); }
    GevHostAction createAction(GevHostTask, void*, int ident) override {
        calls.push_back("createAction " + std::to_string(ident));
        return reinterpret_cast<GevHostAction>(2);
    }
    // Agrees for one identifier only, so a test can tell that the host's answer, yes or no, is
    // handed through.
    bool closeAction(GevHostTask, int ident) override { return ident == 0x6A04; }
    // Throws on every call, to show that no C++ exception leaves through the C interface.
    bool destroyAction(GevHostTask, int) override { throw std::runtime_error("host failed"); }
    bool restartAction(GevHostTask, int) override { return false; }
    gevhost::Document* document(GevHostValue v) override { return v == value ? &doc : nullptr; }
    std::string userName() const override { return "оператор"; }
};

class HostLibrary : public testing::Test {
protected:
    void SetUp() override { gevhost::setHost(&host); }
    // The library is given the address of a member of this fixture, so it has to be taken back
    // before the fixture is destroyed.
    void TearDown() override { gevhost::setHost(nullptr); }
    FakeHost host;
    int task = 0;   // stands for a task object
};

TEST(HostLibraryWithoutHost, EveryFunctionAnswersItsFailureValue) {
    // Set here although the fixture's TearDown does the same, so the test does not depend on which
    // tests ran before it.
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
    // The rectangle starts as 1, 2, 3, 4, so a right side of 0 shows that the library overwrote
    // it. The point at the end of the test, in contrast, must keep its old value after the failed
    // conversions.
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
    // The whole list is compared, so the call without a task object must have left no entry.
    // 0x6A05 is 27141 in decimal.
    EXPECT_THAT(host.calls, ElementsAre("createTask", "createAction 27141", "quit"));
    // The task handle is null here and the host is still asked: the 1 can only come from its
    // answer for this identifier.
    EXPECT_EQ(gevCloseAction(nullptr, 0x6A04), 1);
    EXPECT_EQ(gevCloseAction(nullptr, 0x6A05), 0);
    EXPECT_EQ(gevDestroyAction(nullptr, 0x6A04), 0);   // the host's exception stays on this side
}

TEST_F(HostLibrary, DocumentWindowIsFoundByItsHostValueOnly) {
    EXPECT_EQ(gevGetMapWindowHandle(host.value), host.doc.window);
    EXPECT_EQ(gevGetMapWindowHandle(reinterpret_cast<GevHostValue>(0x999)), nullptr);
    // Filled with nonzero values so that an untouched rectangle cannot pass for a written one.
    GevRect r{9, 9, 9, 9};
    gevGetClientRect(&r, host.value);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    gevGetMainClientRect(&r, host.value);
    EXPECT_EQ(r.right, 1024);
    gevGetClientRect(&r, reinterpret_cast<GevHostValue>(0x999));
    // The bitwise OR is 0 only when all four sides are 0. Before this call the rectangle held 1024
    // x 768, so it was really cleared.
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    gevGetClientRect(nullptr, host.value);   // no rectangle to fill: nothing happens
    host.doc.failing = true;
    r = GevRect{9, 9, 9, 9};
    gevGetClientRect(&r, host.value);        // the view's failure stays on this side
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
}

TEST_F(HostLibrary, PictureAndClientCoordinatesDifferByTheScrollOrigin) {
    // Picture is client plus scroll origin: (10, 20) with the origin at (100, 200) gives (110,
    // 220). The conversion works in place, so the way back starts from that result.
    GevPoint p{10, 20};
    ASSERT_EQ(gevClient2Picture(host.value, &p), 1);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 220);
    ASSERT_EQ(gevPicture2Client(host.value, &p), 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    // Both corners move by the origin: left 0 + 100 = 100, bottom 10 + 200 = 210.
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
    // A null text counts as an empty one and replaces the earlier message instead of leaving it.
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

// A document with a map of the map access library open: a temporary site on the program's classifier.
class HostLibraryOnMap : public HostLibrary {
protected:
    void SetUp() override {
        // The base installs the host first, since every call in these tests goes through it.
        HostLibrary::SetUp();
        MAPREGISTEREX reg{};
        ASSERT_EQ(mapRegisterFromMapType(kMapTypeTransverseMercator, &reg), 1);
        reg.Scale = 10000;
        // The two literals are pasted together without a separator, so the macro has to supply its
        // own.
        map = mapCreateTempSiteEx(QORVELL_HOST_DIR "qor.rsc", &reg);
        ASSERT_NE(map, nullptr);
        host.doc.map = map;
    }
    void TearDown() override {
        // The document still holds this handle after the close, so no further library call may use
        // the document from here on.
        mapCloseMap(map);
        HostLibrary::TearDown();
    }

    // What the library gives for a picture point, the reference of every conversion below.
    std::pair<double, double> planeOfPicture(double x, double y) const {
        // Converts in place: the by-value parameters go in as picture coordinates and come out as
        // plane ones.
        mapPictureToPlane(map, &x, &y);
        return {x, y};
    }
    GevPoint clientOfPlane(double x, double y) const {
        GevPoint p{};
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_EQ(gevPlaneToClient(host.value, x, y, &p), 1);
        return p;
    }

    HMAP map = nullptr;
};

TEST_F(HostLibraryOnMap, PointerIsReadInPlaneAndGeodeticCoordinates) {
    EXPECT_EQ(gevIsGeoSupported(host.value), 1);
    // The pointer at client (3, 4) with the view scrolled to picture (100, 200).
    const auto [px, py] = planeOfPicture(103, 204);
    // These start as plane coordinates and are turned into latitude and longitude in place by the
    // next call.
    double b = px, l = py;
    ASSERT_EQ(mapPlaneToGeoWGS84(map, &b, &l), 1);
    using Reading = int (*)(GevHostValue, double*, double*);
    struct Case {
        const char* name;
        Reading read;
        double first, second;
    };
    // On this map two of the functions must agree on the plane point and the other three on the
    // WGS 84 one, so one loop can check them all.
    const Case cases[] = {
        {"plane", gevGetPlanePoint, px, py},          {"map", gevGetMapPoint, px, py},
        {"WGS 84", gevGetGeoWGS84Point, b, l},        {"geodetic", gevGetGeoPoint, b, l},
        {"map geodetic", gevGetMapGeoPoint, b, l},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double first = 0, second = 0;
        ASSERT_EQ(c.read(host.value, &first, &second), 1);
        EXPECT_DOUBLE_EQ(first, c.first);
        EXPECT_DOUBLE_EQ(second, c.second);
        // Both outputs are required; one null pointer is enough for a refusal.
        EXPECT_EQ(c.read(host.value, &first, nullptr), 0);
    }
    // And back: the plane point lies under the pointer.
    const GevPoint back = clientOfPlane(px, py);
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.y, 4);
    GevPoint mapped{};
    ASSERT_EQ(gevMapToClient(host.value, px, py, &mapped), 1);
    EXPECT_EQ(mapped.x, 3);
}

TEST_F(HostLibraryOnMap, ViewingAPointScrollsItToTheMiddle) {
    // Plane coordinates do not depend on the scroll origin, so this pair still names the same
    // place after the view has moved.
    const auto [x, y] = planeOfPicture(5000, -7000);
    ASSERT_EQ(gevViewPlanePoint(host.value, x, y), 1);
    GevPoint at = clientOfPlane(x, y);
    EXPECT_EQ(at.x, 320);   // the client rectangle is 640 x 480
    EXPECT_EQ(at.y, 240);
    // The new origin is the picture point less half the window: 4680 and -7240. Negative origins
    // are allowed.
    EXPECT_EQ(host.doc.origin.x, 5000 - 320);
    EXPECT_EQ(host.doc.origin.y, -7000 - 240);

    // Within the rectangle nothing moves; outside it the point goes to the rectangle's middle.
    const GevRect right{400, 0, 640, 200};
    // This point lies at client (500, 100), inside the rectangle of 400 to 640 by 0 to 200, so the
    // origin must stay.
    const auto [near_x, near_y] = planeOfPicture(host.doc.origin.x + 500, host.doc.origin.y + 100);
    const GevPoint before = host.doc.origin;
    ASSERT_EQ(gevViewMapPointInRect(host.value, near_x, near_y, &right), 1);
    EXPECT_EQ(host.doc.origin.x, before.x);
    // The first point is now at client (320, 240), outside the rectangle, and must move to its
    // middle: (400 + 640) / 2 = 520 and (0 + 200) / 2 = 100.
    ASSERT_EQ(gevViewMapPointInRect(host.value, x, y, &right), 1);
    at = clientOfPlane(x, y);
    EXPECT_EQ(at.x, 520);
    EXPECT_EQ(at.y, 100);
    EXPECT_EQ(gevViewMapPointInRect(host.value, x, y, nullptr), 0);
}

TEST_F(HostLibraryOnMap, ViewingAnObjectCentresItsFrame) {
    // The object is never committed to the map, so its frame has to come from the points held in
    // the object itself.
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    ASSERT_EQ(mapRegisterObject(obj, 3000200, kLocalLine), 1);
    const auto [x1, y1] = planeOfPicture(100, 100);
    const auto [x2, y2] = planeOfPicture(300, 500);
    mapAppendPointPlane(obj, x1, y1, 0);
    mapAppendPointPlane(obj, x2, y2, 0);
    ASSERT_EQ(gevViewObject(host.value, obj), 1);
    const GevPoint middle = clientOfPlane((x1 + x2) / 2, (y1 + y2) / 2);
    EXPECT_EQ(middle.x, 320);
    EXPECT_EQ(middle.y, 240);
    HOBJ empty = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    EXPECT_EQ(gevViewObject(host.value, empty), 0);   // no metric, no frame
    EXPECT_EQ(gevViewObject(host.value, nullptr), 0);
    mapFreeObject(obj);
    mapFreeObject(empty);
}

TEST_F(HostLibraryOnMap, ScaleChangeKeepsTheMiddleOfTheWindow) {
    // The plane point under the window's middle is taken before the change. Picture coordinates
    // change with the scale, so only a plane point can tell whether the same place is still there
    // afterwards.
    const auto [x, y] = planeOfPicture(host.doc.origin.x + 320, host.doc.origin.y + 240);
    ASSERT_EQ(gevChangeScale(host.value, 25000), 1);
    EXPECT_EQ(mapGetShowScale(map), 25000);
    const GevPoint middle = clientOfPlane(x, y);
    EXPECT_EQ(middle.x, 320);
    EXPECT_EQ(middle.y, 240);
    EXPECT_EQ(gevChangeScale(host.value, 0), 0);   // the library refuses it; nothing changes
    EXPECT_EQ(mapGetShowScale(map), 25000);
}

TEST_F(HostLibraryOnMap, SelectionAndMarkerReachTheDocument) {
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    EXPECT_EQ(gevSetSelectObject(host.value, obj), 1);
    EXPECT_EQ(gevIsObjectSelected(host.value, obj), 1);
    EXPECT_EQ(gevSetSelectObject(host.value, nullptr), 0);
    EXPECT_EQ(gevSetMarker(host.value, 6100000, 500000), 1);
    EXPECT_EQ(host.doc.marker, std::make_pair(6100000.0, 500000.0));
    // A coordinate that is not a number is refused before it can reach the document as a marker.
    EXPECT_EQ(gevSetMarker(host.value, NAN, 500000), 0);
    gevClearMarker(host.value);
    EXPECT_EQ(host.doc.marker, std::nullopt);
    mapFreeObject(obj);
}

} // namespace
