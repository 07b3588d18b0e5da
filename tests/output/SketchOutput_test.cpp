// The aerodrome sketch on a fresh chart from records made in memory: runway centre lines and their
// section texts, arrows and protection areas, surfaces by filter, gates with their table, text
// alignments, landing aids, light groups, obstacles by height and radius, and what a drawing
// deletes before it draws.
#include "GeodesicCheck.h"
#include "MapFixture.h"

#include "Codec.h"

#include <numbers>

using namespace maptest;
using geotest::Deg;

namespace {

// The ids differ so that the database id on a map object tells its owner: the centre line carries
// the aerodrome's id, a protection area that of its direction.
constexpr int kAdId = 100, kRunwayId = 200, kFirstDir = 201, kLastDir = 202;
// Threshold of direction 09, as latitude and longitude in degrees; the runway tests measure their
// distances from here.
constexpr Deg kWest{55.84, 37.98};
constexpr double kCm = 0.01;

T3dPoint at(Deg d) { return geotest::geo(d); }

TRwyDirectionRec direction(int id, const std::string& designator, Deg threshold, double trueBearing, double magBearing) {
    TRwyDirectionRec d;
    d.id = id;
    PutText(d, d.designator, 8, designator);
    d.threshold = at(threshold);
    // 148.25 is exact in binary and lies halfway between 148.2 and 148.3, so the elevation text
    // depends on how a tie is rounded.
    d.threshold.h = 148.25;
    d.trueBearing = trueBearing;
    d.magBearing = magBearing;
    return d;
}

// Runway 09/27, 2500 m long, with the sections given as (length, width).
TRunway runway(std::initializer_list<std::pair<int, int>> sections, int directions = 2) {
    TRunway r;
    r.id = kRunwayId;
    r.designator = "09/27";
    r.nominalLength = 2500;
    r.nominalWidth = 45;
    PutText(r.surface, r.surface.composition, 31, "Бетон");
    if (directions >= 1) r.directions.push_back(direction(kFirstDir, "09", kWest, 90.2, 79.2));
    // The far threshold lies at azimuth 90 while the recorded bearings are 90.2 and 270.2, so
    // placing by thresholds and placing by bearing lead to different points.
    if (directions >= 2) r.directions.push_back(direction(kLastDir, "27", geotest::directFrom(kWest, 90, 2500), 270.2, 259.2));
    for (const auto& [length, width] : sections) r.sections.push_back({length, width, {}});
    return r;
}

// A test fills aerodrome and infra, calls apply, draws, and then reads the result back from the
// map by object code. The chart is the only output checked, through object counts, semantics,
// texts and point positions.
class SketchTest : public MapSiteTest {
protected:
    void SetUp() override {
        sketch.AttachMap(map, map, nullptr);
        aerodrome.id = kAdId;
        aerodrome.reference = at({55.84, 38.0});
        PutText(aerodrome, aerodrome.name, 48, "Зоревск");
        PutText(aerodrome, aerodrome.icao, 8, "UXAA");
        infra.adhpId = kAdId;
    }
    // TearDown runs before any destructor of the fixture, so the sketch lets go of the map while
    // the base class is still intact.
    void TearDown() override { sketch.Release(); }
    // Call this after changing the records and before drawing; a test that swaps runways in a loop
    // calls it again for each case.
    void apply() { sketch.SetInfrastructure(aerodrome, infra); }
    // Points are numbered from 1. The map answers in radians, and the division turns them back
    // into the degrees the tests are written in.
    Deg geoOf(long key, long number) const {
        double b = 0, l = 0;
        mapGetGeoPointWGS84(load(key).get(), &b, &l, number, 0);
        return {b / geotest::kRad, l / geotest::kRad};
    }
    std::string textOf(long key) const {
        char text[256] = {};
        mapGetText(load(key).get(), text, sizeof text, 0);
        // The map gives its texts in code page 1251; converting them to UTF-8 lets them be
        // compared with the literals of this source.
        return win::cp1251ToUtf8(text);
    }
    long points(long key) const { return mapPointCount(load(key).get(), 0); }
    std::size_t count(long code) const { return keysOf(code).size(); }

    TAirportStructObject sketch;
    TAdHpRec aerodrome;
    TAirportInfraStruct infra;
};

// ---- Runways -------------------------------------------------------------------------------------

TEST_F(SketchTest, CentreLinesBySections) {
    struct Case {
        const char* name;
        TRunway runway;
        long points;         // 0: no centre line
        const char* widths;
    };
    // A line of n sections has n + 1 points. In the last case the sections end at 1000, 2600 and
    // 3100 m on a runway of 2500 m: the second is the first to pass the end, so it still counts
    // and the third is dropped. The one-direction case comes first, on a fresh chart, so its empty
    // result does not depend on any deletion.
    const Case cases[] = {
        {"one direction draws nothing", runway({}, 1), 0, ""},
        {"no section: the thresholds and ?", runway({}), 2, "?"},
        {"one section: its width", runway({{2500, 45}}), 2, "45"},
        {"two sections end to end", runway({{1000, 45}, {1500, 60}}), 3, "45;60"},
        {"sections past the length stop at the first beyond", runway({{1000, 45}, {1600, 60}, {500, 30}}), 3, "45;60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infra.runways = {c.runway};
        apply();
        sketch.DrawRunways(true, true);
        const auto lines = keysOf(ocRunwayCentreLine);
        if (c.points == 0) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(count(ocRunwayArrow) + count(ocRunwayLabel) + count(ocThresholdCoordText), 0u);
            continue;
        }
        // Nothing is deleted between the cases, so a single line here also shows that a new
        // drawing replaces the one before.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(points(lines[0]), c.points);
        EXPECT_EQ(sem(lines[0], smRunwaySections), c.widths);
        EXPECT_EQ(sem(lines[0], DbIdSemantic), std::to_string(kAdId));
        // Only a line of three points has an inner point; in the others point 2 is already the far
        // end.
        if (c.points == 3) {   // the section's end lies 1000 m along the runway
            EXPECT_NEAR(geotest::distanceBetween(kWest, geoOf(lines[0], 2)), 1000, kCm);
        }
    }
}

TEST_F(SketchTest, ThresholdDetailsArrowsAndLabel) {
    infra.runways = {runway({{2500, 45}})};
    apply();
    sketch.DrawRunways(true, true);
    const auto arrows = keysOf(ocRunwayArrow);
    ASSERT_EQ(arrows.size(), 2u);
    for (const long key : arrows) {
        // The arrow is told by its name, so the checks do not depend on which of the two was
        // committed first.
        const bool first = sem(key, smName) == "09";
        const Deg threshold = first ? kWest : geotest::directFrom(kWest, 90, 2500);
        // The arrow is 100 m long, from 800 to 900 m off its own threshold. The distances alone
        // would also fit an arrow on the runway side, hence the longitude checks below.
        EXPECT_NEAR(geotest::distanceBetween(threshold, geoOf(key, 1)), 800, kCm);
        EXPECT_NEAR(geotest::distanceBetween(threshold, geoOf(key, 2)), 900, kCm);
        // The first direction's arrow lies before its threshold, the last one's beyond the runway.
        if (first) EXPECT_LT(geoOf(key, 2).lon, kWest.lon);
        else EXPECT_GT(geoOf(key, 2).lon, threshold.lon);
        // The magnetic bearing is shown in whole degrees, 79.2 as 79°, while the true bearing
        // keeps its decimal.
        EXPECT_EQ(sem(key, smRunwayMagBearing), first ? "79°" : "259°");
        EXPECT_EQ(sem(key, smRunwayTrueBearing), first ? "90.2" : "270.2");
    }
    const auto label = keysOf(ocRunwayLabel);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(textOf(label[0]), "Бетон 2500 х 45");
    EXPECT_NEAR(geotest::distanceBetween(geoOf(label[0], 1), geoOf(label[0], 2)), 400, kCm);
    const auto elevations = keysOf(ocThresholdElevText);
    ASSERT_EQ(elevations.size(), 2u);
    EXPECT_EQ(textOf(elevations[0]), "Нпор\r\n148.2");   // %.1f of 148.25 as the C library rounds it
    ASSERT_EQ(count(ocThresholdCoordText), 2u);
    // 0.84 degrees are 50.4 minutes, so 50' and 24"; 0.98 degrees are 58.8 minutes, so 58' and
    // 48". Latitude and longitude stand on two lines.
    EXPECT_EQ(textOf(keysOf(ocThresholdCoordText)[0]), "с55°50'24\"\r\nв037°58'48\"");
    EXPECT_EQ(count(ocReferencePoint), 1u);
}

TEST_F(SketchTest, ProtectionAreaOfTenMetresOrMore) {
    TRunway r = runway({});
    r.directions[0].protectionLength = 300;
    r.directions[0].protectionWidth = 150;
    r.directions[1].protectionLength = 300;
    // The length of 300 would do, but a width of 9 stays below ten metres, and one short side is
    // enough to leave the area out.
    r.directions[1].protectionWidth = 9;
    infra.runways = {r};
    apply();
    // What an earlier drawing left for the narrow direction goes all the same.
    commitRaw(ocSurfaceFirst, kLocalArea, kLastDir);
    commitRaw(ocProtectionSizeText, kLocalText, kLastDir);
    sketch.DrawRunways(false, false);
    const auto areas = keysOf(ocSurfaceFirst);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(sem(areas[0], DbIdSemantic), std::to_string(kFirstDir));
    // Four corners and a closing point. Corners 1 and 2 span the length of 300 m, corners 1 and 4
    // the width of 150 m, and corner 1 lies half that width from the threshold.
    EXPECT_EQ(points(areas[0]), 5);
    // P1 and P2 lie 75 m either side of the threshold, P3 300 m further on.
    EXPECT_NEAR(geotest::distanceBetween(kWest, geoOf(areas[0], 1)), 75, kCm);
    EXPECT_NEAR(geotest::distanceBetween(geoOf(areas[0], 1), geoOf(areas[0], 2)), 300, kCm);
    EXPECT_NEAR(geotest::distanceBetween(geoOf(areas[0], 1), geoOf(areas[0], 4)), 150, kCm);
    const auto texts = keysOf(ocProtectionSizeText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(textOf(texts[0]), "300 x 150");
}

// ---- Surfaces, names, gates, routes ----------------------------------------------------------------

TEST_F(SketchTest, SurfacesByOwnerAndFilter) {
    infra.runways = {runway({})};
    TApron apron;
    apron.id = 300;
    apron.name = "Перрон 1";
    infra.aprons = {apron};
    const auto outline = [](int id, std::uint8_t kind, std::optional<std::size_t> owner) {
        TSurfBorder s;
        s.id = id;
        s.ownerKind = kind;
        s.owner = owner;
        // The vertices share one latitude, so the outlines enclose no area; the checks count and
        // name them but measure no shape.
        for (const double lon : {38.0, 38.001, 38.001}) s.vertices.push_back(at({55.84, lon}));
        return s;
    };
    // The owner is an index into the list its kind selects, here the first runway and the first
    // apron. The kind decides the object code and the owner supplies the name.
    infra.surfaces = {outline(1, okNone, std::nullopt), outline(2, okRunway, 0), outline(3, okApron, 0),
                      TSurfBorder{}};   // an outline without vertices draws nothing
    apply();
    sketch.DrawSurfaces();
    EXPECT_EQ(count(ocSurfaceFirst) + count(ocSurfaceSecond) + count(ocSurfaceFourth), 3u);
    ASSERT_EQ(count(ocSurfaceFourth), 1u);
    EXPECT_EQ(sem(keysOf(ocSurfaceFourth)[0], smName), "Перрон 1");

    // The filter limits what is drawn, not what is deleted: outlines 1 and 3 of the earlier
    // drawing go although their ids are outside it. DrawLightSystems behaves differently and keeps
    // what lies outside its filter.
    sketch.IdFilter = {2};
    sketch.DrawSurfaces();
    EXPECT_EQ(count(ocSurfaceFirst) + count(ocSurfaceFourth), 0u);
    ASSERT_EQ(count(ocSurfaceSecond), 1u);
    EXPECT_EQ(sem(keysOf(ocSurfaceSecond)[0], smName), "09/27");
}

TEST_F(SketchTest, GatesWithTheirTable) {
    TApron apron;
    apron.id = 300;
    apron.name = "Перрон 1";
    infra.aprons = {apron};
    const auto gate = [](const std::string& designator, std::optional<Deg> position) {
        TGate g;
        g.designator = designator;
        g.apron = 0;
        if (position) g.position = at(*position);
        return g;
    };
    // Gate 2 has no position and gets neither a symbol nor table texts. Two gates remain, with a
    // name and a coordinate text each, so four texts in the order name, coordinates, name,
    // coordinates.
    infra.gates = {gate("1", Deg{55.8401, 38.001}), gate("2", std::nullopt), gate("3", Deg{55.8402, 38.002})};
    apply();
    for (int run = 0; run < 2; ++run) {   // the second drawing replaces the first, table included
        SCOPED_TRACE(run);
        sketch.DrawGates(true);
        const auto gates = keysOf(ocGate);
        ASSERT_EQ(gates.size(), 2u);
        EXPECT_EQ(sem(gates[0], smGateName), "1");
        EXPECT_EQ(sem(gates[0], smName), "Перрон 1");
        const auto texts = keysOf(ocNameText);
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(textOf(texts[0]), "N1");
        EXPECT_EQ(textOf(texts[2]), "N3");
        // 0.001 degrees of longitude are 3.6 seconds. Only the start of the text is compared,
        // which leaves the last digits of the longitude open.
        EXPECT_TRUE(textOf(texts[1]).starts_with("с55°50'24.36\" в038°00'03.6")) << textOf(texts[1]);
        // TextAlignments shows the same values for sheet texts: 4120 comes from the vertical
        // argument 0, and the horizontal 0 from the argument -1.
        EXPECT_EQ(mapGetTextVerticalAlign(load(texts[0]).get(), 0), 4120);
        EXPECT_EQ(mapGetTextHorizontalAlign(load(texts[0]).get(), 0), 0);
        double x = aerodrome.reference.x, y = aerodrome.reference.y, h = 0;
        // The call converts in place: x and y go in as the geographic reference and come out as
        // plane coordinates. The table hangs on that point, with names 3000 and coordinates 3150
        // further along y and the second row 80 lower in x.
        mapGeoWGS84ToPlane3D(map, &x, &y, &h);
        EXPECT_NEAR(planeX(texts[0], 1), x, 1e-6);
        EXPECT_NEAR(planeY(texts[0], 1), y + 3000, 1e-6);
        EXPECT_NEAR(planeY(texts[1], 1), y + 3150, 1e-6);
        EXPECT_NEAR(planeX(texts[0], 1) - planeX(texts[2], 1), 80, 1e-6);
        EXPECT_NEAR(planeY(texts[1], 2) - planeY(texts[1], 1), 1000, 1e-6);
    }
}

TEST_F(SketchTest, NamesAndTaxiRoutes) {
    TTaxyway taxiway;
    taxiway.id = 400;
    // The trailing blank is there to be trimmed; the label checked below reads "A".
    taxiway.designator = "A ";
    for (const double lat : {55.84, 55.841, 55.842, 55.843}) taxiway.centreLine.push_back({std::nullopt, clPlain, at({lat, 38}), 0});
    TTaxyway single = taxiway;
    single.id = 401;
    // The label point is n / 2 - 1, which for a single point would be -1, so such a taxiway has no
    // place for a name.
    single.centreLine.resize(1);
    TApron apron;
    apron.id = 300;
    apron.name = "Перрон 1";
    // The copy has to be taken before the reference is set on the next lines, or the second apron
    // would be placed too.
    TApron unplaced = apron;
    unplaced.id = 301;
    apron.reference = at({55.845, 38.01});
    TRudderRoute route;
    route.kind = trAfterStar;
    route.remark = "после посадки";
    for (const double lat : {55.84, 55.841}) route.centreLine.push_back({at({lat, 38.02}), {}});
    infra.taxiways = {taxiway, single};
    infra.aprons = {apron, unplaced};
    infra.routes = {route, TRudderRoute{}};
    apply();
    // Taxiway and apron names share one object code. After two rounds there is still one of each,
    // so a drawing replaces its own names and leaves those of the other.
    for (int run = 0; run < 2; ++run) {
        sketch.DrawTaxiwayNames();
        sketch.DrawApronNames();
        sketch.DrawTaxiRoutes();
    }
    const auto names = keysOf(ocNameText);
    ASSERT_EQ(names.size(), 2u);   // a one-point taxiway and an apron without reference get none
    EXPECT_EQ(textOf(names[0]), "A");
    EXPECT_NEAR(geoOf(names[0], 1).lat, 55.841, 1e-9);   // point n / 2 - 1 of 4
    EXPECT_NEAR(planeY(names[0], 2) - planeY(names[0], 1), 200, 1e-6);
    EXPECT_EQ(textOf(names[1]), "Перрон 1");
    const auto routes = keysOf(ocTaxiRoute);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(sem(routes[0], smTaxiRouteKind), "2");
    EXPECT_EQ(sem(routes[0], smName), "после посадки");
    EXPECT_EQ(points(routes[0]), 2);
}

// ---- Texts and deletion ----------------------------------------------------------------------------

TEST_F(SketchTest, TextAlignments) {
    apply();
    struct Case { int argument; long vertical, sheetVertical, horizontal; };
    // The argument is passed for both directions at once. Labels and sheet texts differ in one
    // place, the vertical value for 0: 24 on a label and 4120 on a sheet text.
    constexpr Case cases[] = {{-1, 8, 8, 0}, {0, 24, 4120, 6}, {1, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const TMapObject label = load(sketch.TextLabel(1, ocNameText, aerodrome.reference, aerodrome.reference, "Т",
                                                       c.argument, c.argument));
        EXPECT_EQ(mapGetTextVerticalAlign(label.get(), 0), c.vertical);
        EXPECT_EQ(mapGetTextHorizontalAlign(label.get(), 0), c.horizontal);
        const TMapObject sheet = load(sketch.SheetText(ocNameText, {1000, 2000}, 150, "Т", c.argument, c.argument));
        EXPECT_EQ(mapGetTextVerticalAlign(sheet.get(), 0), c.sheetVertical);
        EXPECT_EQ(mapSemanticAmount(sheet.get()), 1);   // the text alone, no database id
    }
    // An empty text gives 0 instead of an object key, so a caller must check the key before
    // linking or loading the object.
    EXPECT_EQ(sketch.TextLabel(1, ocNameText, aerodrome.reference, aerodrome.reference, "", 0, 0), 0);
    EXPECT_EQ(sketch.TextLabelOffset(1, ocNameText, aerodrome.reference, 200, "", 0, 0), 0);
}

TEST_F(SketchTest, DeleteObjectsByFirstIdCodeAndLocal) {
    apply();
    // The objects that follow differ from this one in a single property each, code, local or first
    // database id, so each survivor shows that this property is compared.
    const long own = commitRaw(ocGate, kLocalPoint, kAdId);
    const long otherCode = commitRaw(ocGroundLight, kLocalPoint, kAdId);
    const long otherLocal = commitRaw(ocGate, kLocalLine, kAdId);
    // The id as a second database id: the object belongs to another row first.
    const long second = [&] {
        const TMapObject object(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
        mapRegisterObject(object.get(), ocGate, kLocalPoint);
        mapAppendPointGeoWGS84(object.get(), 1, 0.6, 0);
        // The order of the two appends matters: 7 becomes the first database id and the
        // aerodrome's id the second, and a search for any matching id would wrongly find this
        // object.
        mapAppendSemanticDouble(object.get(), DbIdSemantic, 7);
        mapAppendSemanticDouble(object.get(), DbIdSemantic, kAdId);
        return mapCommitObject(object.get());
    }();
    // With 0 as the id the gate carrying kAdId goes and the one with 7 first stays, so 0 works on
    // the aerodrome's own id.
    sketch.DeleteObjects(ocGate, kLocalPoint, 0);
    EXPECT_EQ(keysOf(ocGate), (std::vector<long>{otherLocal, second}));
    EXPECT_EQ(keysOf(ocGroundLight), (std::vector<long>{otherCode}));
    (void)own;
}

TEST_F(SketchTest, NothingWithoutAnAerodrome) {
    infra.runways = {runway({{2500, 45}})};
    infra.gates = {TGate{}};
    // The runway and the light are complete enough to be drawn in other tests, so the id 0 is what
    // keeps the chart empty, down to the reference point.
    aerodrome.id = 0;
    apply();
    sketch.DrawRunways(true, true);
    sketch.DrawGates(true);
    sketch.DrawSurfaces();
    TAeroLights lights(1);
    lights[0].id = 5;
    lights[0].position = aerodrome.reference;
    sketch.DrawAeroLights(lights);
    for (const long code : ObjectCodes) EXPECT_TRUE(keysOf(code).empty()) << code;
}

// ---- Landing aids and lights -------------------------------------------------------------------------

TEST_F(SketchTest, IlsAndMls) {
    apply();
    TIlsParams ils(2);
    ils[0].id = 10;
    // The name takes the bearing in tens of degrees, rounded: 237 gives 24 and 82 gives 8, without
    // a leading zero.
    ils[0].llzMagBearing = 237;
    ils[0].llzPosition = at({55.84, 38.05});
    ils[0].gpPosition = at({55.8401, 37.99});
    ils[1].id = 11;
    ils[1].llzMagBearing = 82;
    ils[1].llzPosition = at({55.85, 38.05});   // no glide path
    sketch.DrawIls(ils);
    // Drawing twice must leave the same three aids, two for the first system and one for the
    // second, which has no glide path.
    sketch.DrawIls(ils);
    const auto aids = keysOf(ocLandingAid);
    ASSERT_EQ(aids.size(), 3u);
    const auto names = keysOf(ocNameText);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(sem(aids[0], smName), "КРМ 24");
    EXPECT_EQ(sem(aids[0], smLandingAidKind), "2");
    EXPECT_EQ(sem(aids[1], smName), "ГРМ 24");
    EXPECT_EQ(sem(aids[1], smLandingAidKind), "3");
    EXPECT_EQ(sem(aids[2], smName), "КРМ 8");
    EXPECT_EQ(textOf(names[1]), "ГРМ 24");
    // The symbol gets its direction from a second point 0.0001 radian further east.
    EXPECT_NEAR(geoOf(aids[0], 2).lon - 38.05, 0.0001 / geotest::kRad, 1e-9);
    // Symbol and text hold each other's key, so either can be found from the other.
    EXPECT_EQ(sem(aids[1], ChildLinkSemantic), std::to_string(names[1]));
    EXPECT_EQ(sem(names[1], ParentLinkSemantic), std::to_string(aids[1]));

    TMlsParams mls(1);
    mls[0].id = 12;
    mls[0].name = "МЛС";
    mls[0].ident = "MZR";
    mls[0].channel = 540;
    mls[0].azPosition = at({55.86, 38.05});
    sketch.DrawMls(mls);
    sketch.DrawMls(mls);
    // One more than before: the two MLS drawings leave one azimuth symbol and do not touch the ILS
    // objects, although both kinds share the code.
    EXPECT_EQ(count(ocLandingAid), 4u);
    const long azimuth = keysOf(ocLandingAid).back();
    EXPECT_EQ(sem(azimuth, smLandingAidKind), "1");
    EXPECT_EQ(sem(azimuth, smChannel), "540");
    // The text is neither the name nor the ident of the record, so it does not come from either
    // field.
    EXPECT_EQ(textOf(keysOf(ocNameText).back()), "ДРЛ");
    EXPECT_EQ(count(ocNameText), 4u);
}

TEST_F(SketchTest, LightGroupLengthsAndPlaces) {
    infra.runways = {runway({})};
    // The bearings are moved away from the thresholds, which still lie along 90. The lines come
    // out at 84, which is 264 turned by 180 degrees, so they follow the recorded bearings and not
    // the threshold positions.
    infra.runways[0].directions[0].trueBearing = 264;
    infra.runways[0].directions[1].trueBearing = 84;
    TTaxyway taxiway;
    taxiway.id = 400;
    for (const double lat : {55.84, 55.841, 55.842}) taxiway.centreLine.push_back({std::nullopt, clPlain, at({lat, 38.01}), 0});
    infra.taxiways = {taxiway, TTaxyway{}};
    apply();
    const auto group = [](Deg position, int lights, double spacing) {
        TLightGroup g;
        g.position = at(position);
        g.lightsAlong = lights;
        g.spacingAlong = spacing;
        g.lightsAcross = 2;
        g.spacingAcross = 45;
        g.intensity = 'H';
        g.colour = 0xFFFFFF;
        g.symmetric = 1;
        return g;
    };
    struct Case { const char* name; int lights; double spacing, length; };
    // The length is lights times spacing, not the gaps between lights: 3 x 3 is 9 m, below ten,
    // and is replaced by 500; 5 x 2 is exactly 10 and stays; 30 x 30 is 900.
    const Case cases[] = {{"9 m is short: 500 m", 3, 3, 500}, {"10 m", 5, 2, 10}, {"900 m", 30, 30, 900}};
    TLightSystems systems;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TLightSystem& s = systems.emplace_back();
        s.id = 50 + int(i);
        s.kind = lkRunway;
        s.element = 0;
        s.groups = {group({55.84, 37.98}, cases[i].lights, cases[i].spacing)};
    }
    // Taken before the next push, so it is the index of the taxiway system whose groups are
    // cleared further down.
    const std::size_t onTaxiway = systems.size();
    systems.push_back({60, lkTaxiway, 0, std::nullopt, {}, {}, {group({55.8411, 38.0101}, 1, 1)}});
    // A taxiway without centre line, and a group without position: no line.
    systems.push_back({61, lkTaxiway, 1, std::nullopt, {}, {}, {group({55.84, 38.0}, 1, 1), TLightGroup{}}});
    sketch.DrawLightSystems(systems);
    sketch.DrawLightSystems(systems);

    const auto lines = keysOf(ocLightGroup);
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(geotest::distanceBetween(geoOf(lines[i], 1), geoOf(lines[i], 2)), cases[i].length, kCm);
        EXPECT_NEAR(geotest::azimuthBetween(geoOf(lines[i], 1), geoOf(lines[i], 2)), 84, 1e-6);
    }
    EXPECT_EQ(sem(lines[0], smLightsAlong), "3");
    EXPECT_EQ(sem(lines[0], smSpacingAcross), "45");
    // The letter 'H' of the record is stored as the number 3, and the colour below as a decimal
    // number.
    EXPECT_EQ(sem(lines[0], smIntensity), "3");
    EXPECT_EQ(sem(lines[0], smColour), std::to_string(0xFFFFFF));
    EXPECT_EQ(sem(lines[0], smSymmetric), "1");
    // From the nearest centre-line point on.
    EXPECT_EQ(points(lines[3]), 2);
    // The group lies at 55.8411, but the line starts at the centre-line point 55.841 next to it
    // and ends at 55.842, which makes two points.
    EXPECT_NEAR(geoOf(lines[3], 1).lat, 55.841, 1e-9);

    // A system outside the filter keeps its lines; one inside is drawn anew.
    sketch.IdFilter = {60};
    // The system is inside the filter but has no groups left: its old line is deleted and none
    // replaces it, so four lines become three.
    systems[onTaxiway].groups.clear();
    sketch.DrawLightSystems(systems);
    EXPECT_EQ(count(ocLightGroup), std::size(cases));
}

TEST_F(SketchTest, LightGroupsByLocation) {
    infra.runways = {runway({}), runway({}, 1)};
    TApron apron;
    apron.reference = at({55.85, 38.0});
    infra.aprons = {apron};
    apply();
    const T3dPoint start = at({55.84, 38.0});
    struct Case { const char* name; std::uint8_t kind; std::optional<std::size_t> element, direction; };
    // Element and direction are indexes: 0 and 1 mean the second direction of the first runway,
    // and element 1 is the runway with one direction. Index 5 points past the empty taxiway list.
    const Case cases[] = {
        {"unlocated: 0.001 radian north", lkNone, std::nullopt, std::nullopt},
        {"runway direction: its bearing + 180", lkRwyDirection, 0, 1},
        {"runway of one direction: along the plane's first axis", lkRunway, 1, std::nullopt},
        {"touchdown area: the apron's reference", lkTlof, 0, std::nullopt},
        {"an index the record does not hold: unlocated", lkTaxiway, 5, std::nullopt},
    };
    TLightSystems systems;
    for (const Case& c : cases) {
        TLightSystem& s = systems.emplace_back();
        s.id = 70 + int(systems.size());
        s.kind = c.kind;
        s.element = c.element;
        s.direction = c.direction;
        TLightGroup& g = s.groups.emplace_back();
        g.position = start;
        g.lightsAlong = 10;
        // 10 lights at 60 m give 600 m, which the runway cases must show. The unlocated lines and
        // the touchdown area ignore this length, since their end is fixed in another way.
        g.spacingAlong = 60;
    }
    sketch.DrawLightSystems(systems);
    const auto lines = keysOf(ocLightGroup);
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_NEAR(geoOf(lines[0], 2).lat - 55.84, 0.001 / geotest::kRad, 1e-9);
    // 270.2 + 180 is 450.2, which is 90.2 after taking off a full turn; the expectation subtracts
    // first to stay within range.
    EXPECT_NEAR(geotest::azimuthBetween(geoOf(lines[1], 1), geoOf(lines[1], 2)), 270.2 - 360 + 180, 1e-6);
    EXPECT_NEAR(geotest::distanceBetween(geoOf(lines[1], 1), geoOf(lines[1], 2)), 600, kCm);
    // With a single direction the 600 m are laid off in plane coordinates, so this case is checked
    // on x and y and not by geodesic distance.
    EXPECT_NEAR(planeX(lines[2], 2) - planeX(lines[2], 1), 600, 1e-6);
    EXPECT_NEAR(planeY(lines[2], 2) - planeY(lines[2], 1), 0, 1e-6);
    EXPECT_NEAR(geoOf(lines[3], 2).lat, 55.85, 1e-9);
    EXPECT_NEAR(geoOf(lines[4], 2).lat - 55.84, 0.001 / geotest::kRad, 1e-9);
}

TEST_F(SketchTest, GroundLightsSkippedWithoutPosition) {
    apply();
    TAeroLights lights(2);
    lights[0].id = 20;
    lights[0].name = "Маяк";
    lights[0].ident = "ZR";
    lights[0].position = at({55.8401, 38.0002});
    lights[1].id = 21;
    // The light with id 21 has no position and draws nothing, yet this old point must go, so
    // deletion comes before the position is looked at.
    commitRaw(ocGroundLight, kLocalPoint, 21);   // left by an earlier drawing
    sketch.DrawAeroLights(lights);
    sketch.DrawAeroLights(lights);
    const auto points = keysOf(ocGroundLight);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(sem(points[0], smIdent), "ZR");
    ASSERT_EQ(count(ocNameText), 1u);
    EXPECT_EQ(sem(points[0], ChildLinkSemantic), std::to_string(keysOf(ocNameText)[0]));
}

// ---- Obstacles ------------------------------------------------------------------------------------

TEST_F(SketchTest, AreaObstaclesByHeightAndRadius) {
    apply();
    const auto obstacle = [](int id, double height, double metresEast) {
        TAdHpObstacle o;
        o.id = id;
        o.heightAboveGround = height;
        // The elevation is above 150 in each case, so a filter that took it for the height would
        // let the 40 m obstacles pass the limit of 50.
        o.elevation = 150 + height;
        TMetricItem& item = o.outline.emplace_back();
        item.point = at(geotest::directFrom({55.84, 38.0}, 90, metresEast));
        return o;
    };
    TAdHpObstacles list;
    // The last obstacle has no outline and is not drawn under any limits.
    list.obstacles = {obstacle(1, 40, 1000), obstacle(2, 40, 6000), obstacle(3, 20, 1000), TAdHpObstacle{}};
    struct Case { const char* name; double minHeight, radius; std::size_t drawn; };
    // A radius of 0 sets no limit on distance. With 30 and 0 obstacles 1 and 2 pass; a radius of
    // 5000 removes the second, which is 6000 m away; with both at 0 the 20 m obstacle joins them.
    constexpr Case cases[] = {{"40 m passes 30 anywhere", 30, 0, 2}, {"40 m fails 50", 50, 0, 0},
                              {"within 5000 m only", 30, 5000, 1}, {"every height", 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chart is cleared by hand before each case, so the count belongs to that case alone.
        for (const long key : keysOf(ocObstacle)) mapDeleteObject(load(key).get());
        sketch.DrawAreaObstacles(list, c.minHeight, c.radius);
        EXPECT_EQ(count(ocObstacle), c.drawn);
    }
    for (const long key : keysOf(ocObstacle)) mapDeleteObject(load(key).get());
    // This drawing takes neither a height nor a radius, so the obstacle at 6000 m and the one of
    // 20 m both appear.
    sketch.DrawRwyObstacles(list);
    EXPECT_EQ(count(ocObstacle), 3u);   // every one with an outline
}

} // namespace
