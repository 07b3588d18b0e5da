// The state-border cache, airspaces and obstacles read from a demo database and drawn onto fresh
// charts.
#include "MapFixture.h"
#include "ReaderFixture.h"

#include "Database.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace maptest;

namespace {

// The label lets a test state the expected points of a border part as a short string, such as p1
// p2 p3.
struct Vertex {
    std::string label;
    double lat, lon;   // degrees
};
using Segment = std::vector<Vertex>;

// n vertices on an oval around 55.5 N 37.5 E, labelled by their number.
Segment oval(int n) {
    // Vertex 0 is the northernmost and the numbers run clockwise: with n = 100, number 25 is the
    // eastern end. The first vertex is not repeated at the end.
    Segment s;
    for (int k = 0; k < n; ++k)
        s.push_back({std::to_string(k), 55.5 + 0.5 * std::cos(2 * M_PI * k / n), 37.5 + 0.8 * std::sin(2 * M_PI * k / n)});
    return s;
}

std::string exact(double value) {
    char text[32];
    // 17 significant digits carry a double through SQL text without loss, so vertices read back
    // can be matched closely to the ones put in.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class DemoAirspacesTest : public readertest::ReaderTest, public ScratchChart {
protected:
    // A state of its own with the segments in the order given.
    int addState(const std::vector<Segment>& segments) {
        const int state = ++lastState;
        // Ids start at 901, and a segment's id is the state's times 100 plus its index: state 901
        // has segments 90100, 90101 and so on. States cannot share segment ids while each has at
        // most 100.
        exec("INSERT INTO \"GEO_BORDER\" (id, txt_code) VALUES (" + std::to_string(state) + ", 'S" +
             std::to_string(state) + "')");
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const int segment = state * 100 + int(s);
            exec("INSERT INTO \"GEO_BORDER_USE\" (state, segment, seqnr) VALUES (" + std::to_string(state) + ", " +
                 std::to_string(segment) + ", " + std::to_string(s + 1) + ")");
            for (const Vertex& v : segments[s]) {
                exec("INSERT INTO \"GEO_VERTEX\" (segment, geo_lat, geo_long) VALUES (" + std::to_string(segment) +
                     ", radians(" + exact(v.lat) + "), radians(" + exact(v.lon) + "))");
                // Remembered so that part() can name the points it gets back.
                all.push_back(v);
            }
        }
        return state;
    }
    // The border cache takes its two end points in the plane of the map it is connected to, so the
    // vertex must be converted on that same map.
    T3dPoint plane(const Vertex& v, HMAP on) const {
        T3dPoint p = MakePoint(v.lat * kRad, v.lon * kRad, 0, 0);
        p.h = 0;
        mapGeoWGS84ToPlane3D(on, &p.x, &p.y, &p.h);
        return p;
    }
    // The labels of the part's points, each by the vertex it stands on.
    std::string part(int state, const Vertex& from, const Vertex& to, HMAP on = nullptr) {
        on = on ? on : map;
        T3dArray points;
        borders.GetStateBorderPart(state, plane(from, on), points, plane(to, on));
        // Plane points go in, but the points that come out are latitude and longitude in radians.
        std::string labels;
        for (const T3dPoint& p : points) {
            std::string label = "?";
            // 1e-9 radians is about 6 mm on the ground. A point on no vertex shows as a question
            // mark. The search runs to the end, so the last vertex added at a place gives the
            // name; segments that meet there use the same label.
            for (const Vertex& v : all)
                if (std::fabs(p.x - v.lat * kRad) < 1e-9 && std::fabs(p.y - v.lon * kRad) < 1e-9) label = v.label;
            labels += (labels.empty() ? "" : " ") + label;
        }
        return labels;
    }
    // The statements the data module's connection sends while `run` runs.
    template <class Run>
    int statements(Run run) {
        // The buffer is complete only once the stream is closed, and it belongs to the caller, so
        // it is copied into the string stream before being freed. Tracing stops before the close,
        // or the connection would write to a closed stream.
        char* buffer = nullptr;
        std::size_t size = 0;
        FILE* trace = open_memstream(&buffer, &size);
        PQtrace(dm().DB.handle(), trace);
        run();
        PQuntrace(dm().DB.handle());
        std::fclose(trace);
        std::istringstream lines(std::string(buffer, size));
        std::free(buffer);
        int count = 0;
        // A trace line counts if it was sent by the client, marked F, and is a Bind or a Query.
        // These stand for one execution of a prepared or a simple statement; the Parse and Execute
        // messages around a Bind must not be counted too.
        for (std::string line; std::getline(lines, line);)
            count += (line.rfind("F\t", 0) == 0 || line.find("\tF\t") != std::string::npos) &&
                     (line.find("\tBind\t") != std::string::npos || line.find("\tQuery\t") != std::string::npos);
        return count;
    }
    int airspaceId(const std::string& ident) { return sqlInt("SELECT id FROM airspace WHERE code_id = '" + ident + "'"); }

    int lastState = 900;
    std::vector<Vertex> all;
    TDbPolitical borders;
};

TEST_F(DemoAirspacesTest, BorderCacheJoinsSegmentsAndServesParts) {
    // The last argument is the thinning step: 1 keeps each vertex, and 3 is tried further down.
    borders.SetConnection(&dm().DB, map, 1);
    const Segment first = {{"a0", 55.0, 37.0}, {"a1", 55.2, 37.2}, {"a2", 55.4, 37.4}};
    const Segment headToHead = {{"b0", 54.6, 36.6}, {"b1", 54.8, 36.8}, {"a0", 55.0, 37.0}};
    // Both segments have a0 as an end, the first at its start and the second at its end, so they
    // join only if the second goes in front.
    const int stored = addState({first, headToHead});
    EXPECT_EQ(part(stored, headToHead[1], first[1]), "b1 a0 a0 a1");   // the second, then the first

    const Segment a = {{"p0", 55.0, 37.0}, {"p1", 55.1, 37.1}, {"p2", 55.2, 37.2}};
    const Segment b = {{"p2", 55.2, 37.2}, {"p3", 55.3, 37.3}, {"p4", 55.4, 37.4}};
    const Segment c = {{"p4", 55.4, 37.4}, {"p5", 55.5, 37.5}, {"p6", 55.6, 37.6}};
    // Stored in the order a, c, b: c does not touch a, so it has to wait until b is joined. The
    // shared ends p2 and p4 stay in the border twice, as the expected strings show.
    const int acb = addState({a, c, b});
    EXPECT_EQ(part(acb, a[1], b[2]), "p1 p2 p2 p3 p4");
    EXPECT_EQ(part(acb, b[2], c[2]), "p4 p4 p5 p6");

    const Segment ring = oval(100);
    const int round = addState({ring});
    // From 2 to 97 is 5 steps through 0 and 95 the other way. The part starts at the first point
    // given, so swapping the ends reverses the list.
    EXPECT_EQ(part(round, ring[2], ring[97]), "2 1 0 99 98 97");   // the shorter way round
    EXPECT_EQ(part(round, ring[97], ring[2]), "97 98 99 0 1 2");
    EXPECT_EQ(part(round, ring[5], ring[5]), "5");
    borders.SetConnection(nullptr, nullptr, 3);
    // With step 3 the part keeps its first point, each third one after it and the end, 7, even
    // though 7 is off the step.
    EXPECT_EQ(part(round, ring[0], ring[7]), "0 3 6 7");

    const int empty = ++lastState;   // no segments at all
    EXPECT_EQ(part(empty, ring[0], ring[7]), "");
    const int single = addState({{{"s0", 55.0, 37.0}}});   // one vertex cannot be joined
    EXPECT_EQ(part(single, ring[0], ring[7]), "");
}

TEST_F(DemoAirspacesTest, SecondRequestReadsNothingAndAnotherMapRebuilds) {
    const Segment ring = oval(20);
    const int state = addState({ring});
    borders.SetConnection(&dm().DB, map, 1);
    // The first request for a state costs two statements. The next one asks for the same part
    // backwards and must be answered from memory.
    EXPECT_EQ(statements([&] { EXPECT_EQ(part(state, ring[1], ring[3]), "1 2 3"); }), 2);   // segments, vertices
    EXPECT_EQ(statements([&] { EXPECT_EQ(part(state, ring[3], ring[1]), "3 2 1"); }), 0);

    gevtest::ScratchFolder otherFolder;
    HMAP other = gevtest::createMap(otherFolder.file("other.sit"), 40 * kRad);
    borders.SetConnection(&dm().DB, other, 1);
    // The same state costs two statements again, so what was read for one map is not used for
    // another.
    EXPECT_EQ(statements([&] { EXPECT_EQ(part(state, ring[1], ring[3], other), "1 2 3"); }), 2);
    mapCloseMap(other);
}

TEST_F(DemoAirspacesTest, DemoAirspacesDrawnTwice) {
    borders.SetConnection(&dm().DB, map, 1);
    TSpaceObject spaces;
    spaces.AttachMap(map, map, nullptr);
    // Needed for the FIR: without a cache a state border item adds no points to the outline.
    spaces.Borders = &borders;
    const std::vector<int> ids = {airspaceId("UXXX"), airspaceId("UXAA"), airspaceId("UXR1")};
    // Draws each airspace the way the program does: border, then label, then the link between
    // them. OutputState is read right after the border, before the label is output by the same
    // object.
    auto run = [&] {
        std::vector<std::uint8_t> states;
        for (const int id : ids) {
            TAirspaceRec space;
            TBaseMetric outline;
            EXPECT_TRUE(reader.ReadAirspace(id, space, outline)) << id;
            const int border = spaces.OutputAirspace(space, outline);
            states.push_back(spaces.OutputState);
            spaces.LinkObjects(border, spaces.OutputAirspaceLabel(space, outline));
        }
        return states;
    };
    EXPECT_EQ(run(), (std::vector<std::uint8_t>{osCreated, osCreated, osCreated}));
    ASSERT_EQ(keysOf(ocAirspaceFirst).size(), 3u);
    ASSERT_EQ(keysOf(ocAirspaceLabel).size(), 3u);

    // The FIR runs along the state border from 55.5 N 40.5 E by 54.5 N 38 E to 55 N 36 E.
    const TMapObject fir = load(keysOf(ocAirspaceFirst)[0]);
    // Looks for a point that belongs to the state border and lies between the ends of that
    // stretch, to within about a centimetre. It shows that the border was followed and not cut
    // short by a straight line.
    bool throughBorderVertex = false;
    for (long n = 1; n <= mapPointCount(fir.get(), 0); ++n) {
        double b = 0, l = 0;
        mapGetGeoPointWGS84(fir.get(), &b, &l, n, 0);
        throughBorderVertex |= std::fabs(b / kRad - 54.5) < 1e-7 && std::fabs(l / kRad - 38.0) < 1e-7;
    }
    EXPECT_TRUE(throughBorderVertex);
    EXPECT_EQ(mapPointCount(load(keysOf(ocAirspaceFirst)[1]).get(), 0), 37);   // the CTR circle

    // Three borders and three labels.
    EXPECT_EQ(spaces.AcceptChanges(), 6);
    const long version = mapGetDataVersion(map);
    // All three are read from the database again, so this also shows that reading gives the same
    // values each time. The version proves that labels and links were not written either.
    EXPECT_EQ(run(), (std::vector<std::uint8_t>{osUnchanged, osUnchanged, osUnchanged}));
    EXPECT_EQ(mapGetDataVersion(map), version);
    for (const long code : {ocAirspaceFirst, ocAirspaceLabel})
        for (const long key : keysOf(code)) EXPECT_EQ(sem(key, StatusSemantic), "0") << key;

    // An unknown border type gives no outline to draw.
    TAirspaceRec space;
    TBaseMetric outline;
    // The circle's row is still in place; with the type gone, the reader no longer knows to use
    // it.
    exec("UPDATE airspace SET code_border_type = NULL WHERE code_id = 'UXAA'");
    EXPECT_FALSE(reader.ReadAirspace(ids[1], space, outline));
    EXPECT_TRUE(outline.empty());
}

class DemoObstaclesTest : public DemoAirspacesTest {
protected:
    // An obstacle of the mark pattern and group codes with a state of each date, in metres.
    int addObstacle(const std::string& pattern, const std::string& group,
                    const std::vector<std::pair<std::string, std::vector<double>>>& states) {
        // Gives one obstacle a dated state for each entry of the list. The elevation is raised
        // before it is written, so the first state gets 110 and the second 120, which lets a test
        // tell from the elevation which state was read.
        const int id = insert("INSERT INTO obstacle (txt_name, mark_pattern, group_of, valid) VALUES ('Труба', " +
                              code("CODE_OBSTACLE_PATTERN", pattern) + ", " + code("CODE_YES_NO", group) + ", 'Y')");
        int seqnr = 0, elevation = 100;
        for (const auto& [date, heights] : states) {
            const int state = insert("INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt, uom_elev) VALUES (" +
                                     std::to_string(id) + ", " + std::to_string(++seqnr) + ", date '" + date + "', " +
                                     std::to_string(elevation += 10) + ", " + code("UOM_ELEV", "M") + ")");
            int n = 0;
            for (const double h : heights) {
                ++n;
                exec("INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long, val_elev) VALUES (" +
                     std::to_string(state) + ", " + std::to_string(n) + ", 554700, " + std::to_string(373000 + n * 10) +
                     ", " + std::to_string(h) + ")");
            }
        }
        return id;
    }
    static db::TDateTime date(int year, int month, int day) { return db::encodeDateTime({year, month, day, 0, 0, 0}); }
};

TEST_F(DemoObstaclesTest, StateInForceOnTheWorkingDate) {
    // The state in force is the latest one not after the working date, and its first day counts:
    // on 1 June 2021 the second state already applies, and in 2019 there is none. The height is
    // the greatest of the vertices but not below 0, so 20, 35, 0 gives 35 and -5, -1 gives 0.
    const int id = addObstacle("MARKERS", "Y", {{"2020-01-01", {20, 35, 0}}, {"2021-06-01", {-5, -1}}});
    const struct {
        db::TDateTime workDate;
        bool read;
        double elevation, height;
        std::size_t vertices;
    } cases[] = {
        {date(2021, 1, 1), true, 110, 35, 3},
        {date(2021, 6, 1), true, 120, 0, 2},
        {date(2019, 1, 1), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The date stays set on the reader after the loop. The last case leaves it in 2019, and
        // the drawing check at the end depends on that to find no state.
        reader.WorkDate = c.workDate;
        TObstacleRec obstacle;
        TBaseMetric outline;
        EXPECT_EQ(reader.ReadObstacle(id, obstacle, outline), c.read);
        EXPECT_EQ(obstacle.position.h, c.elevation);
        EXPECT_EQ(obstacle.heightAboveGround, c.height);
        EXPECT_EQ(outline.size(), c.vertices);
        // Elevation, height and outline are checked before this, so a failed read must also leave
        // nothing in the record.
        if (!c.read) continue;
        EXPECT_EQ(RecordText(obstacle.name), "Труба");
        EXPECT_EQ(TObstacleObject::MarkingBits(obstacle), 3);
        EXPECT_EQ(obstacle.position.kind, kValidPointKind);
        EXPECT_NEAR(obstacle.position.y, outline.front().point.y, 0);
        TAdHpObstacle compact;
        // The compact form must choose the same state by the same date and agree in marking,
        // elevation and number of vertices.
        EXPECT_TRUE(reader.ReadAdHpObstacle(id, compact));
        EXPECT_EQ(compact.marking, 3);
        EXPECT_EQ(compact.elevation, c.elevation);
        EXPECT_EQ(compact.outline.size(), c.vertices);
    }

    // Without a state on the date nothing is drawn.
    TObstacleObject obstacles;
    obstacles.AttachMap(map, map, nullptr);
    TObstacleRec none;
    TBaseMetric outline;
    reader.ReadObstacle(id, none, outline);
    // An obstacle that was not read is refused with key 0 and its own state, and no object appears
    // on the chart.
    EXPECT_EQ(obstacles.OutputObstacle(none), 0);
    EXPECT_EQ(obstacles.OutputState, osNotReady);
    EXPECT_TRUE(keysOf(ocObstacle).empty());
}

TEST_F(DemoObstaclesTest, DemoObstacleDrawnTwice) {
    TObstacleObject obstacles;
    obstacles.AttachMap(map, map, nullptr);
    TObstacleRec mast;
    TBaseMetric outline;
    ASSERT_TRUE(reader.ReadObstacle(sqlInt("SELECT id FROM obstacle WHERE code_id = 'UX0001'"), mast, outline));
    const int key = obstacles.OutputObstacle(mast);
    EXPECT_EQ(obstacles.OutputState, osCreated);
    EXPECT_EQ(sem(key, smName), "Мачта связи");
    EXPECT_EQ(sem(key, smElevation), "120");
    EXPECT_EQ(sem(key, smHeightAboveGround), "290");
    // An unchanged obstacle gives 0 and not its key, unlike OutputAirspace, which returns the key
    // in that case too. Code that needs the key must keep it from the first call.
    EXPECT_EQ(obstacles.OutputObstacle(mast), 0);
    EXPECT_EQ(obstacles.OutputState, osUnchanged);
}

} // namespace
