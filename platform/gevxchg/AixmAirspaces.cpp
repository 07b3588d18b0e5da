// Airspaces as AIXM features: each Airspace with one geometry component whose volume carries the
// limits and the outline: vertices (great circle and rhumb line runs, arcs, parts of a state
// border), a circle, or a corridor's centre line and width.
#include "AixmFeatures.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace aixm {

namespace {

// One corner of an outline together with the segment that leaves it: `code` says how the line runs
// from `position` to the position of the next vertex. `centre` and `radius` serve arcs only, and a
// `borderState` of 0 means the state of the airspace itself.
struct Vertex {
    std::string code;
    LatLon position;
    std::optional<LatLon> centre;
    std::optional<double> radius;
    std::string radiusUom;
    long long borderState = 0;
};

// The first row read for an airspace sets the width and its unit; the centre line grows by one
// point for each row after that too.
struct Corridor {
    std::optional<double> width;
    std::string widthUom;
    std::vector<LatLon> centreline;
};

struct Circle {
    LatLon centre;
    double radius = 0;
    std::string uom;
};

// `state` comes from the airspace's `border` column and is the fallback for border vertices that
// name no state of their own. The optional shapes stay empty unless their table has a row for this
// id.
struct AirspaceRow {
    long long id = 0, state = 0;
    std::string uuid, type, designator, name, borderType;
    VerticalLimit upper, lower;
    std::vector<Vertex> vertices;
    std::optional<Circle> circle;
    std::optional<Corridor> corridor;
};

constexpr double kPi = 3.14159265358979323846;

// Serves the level band filter only; the limits in the file go through writeLimit, which treats a
// missing or zero value by the same rule. Change the two together, or the filter and the output
// will disagree about what counts as unlimited.
double metresOf(const VerticalLimit& limit, bool upper) {
    // An upper limit of 0 or none is unlimited; a lower one the ground.
    if (!limit.value || *limit.value == 0) return upper ? std::numeric_limits<double>::infinity() : 0;
    return verticalMetres(*limit.value, limit.uom);
}

// A missing or zero value becomes the word UNL or GND with the unit OTHER instead of a number. The
// reference is handed on in both cases.
void writeLimit(AixmWriter& writer, const char* element, const char* referenceElement, const VerticalLimit& limit, bool upper) {
    if (!limit.value || *limit.value == 0) writer.measureText(element, upper ? "UNL" : "GND", "OTHER");
    else writer.measure(element, *limit.value, limit.uom);
    writer.optionalText(referenceElement, verticalReference(limit.reference));
}

// The true bearing from `centre` to `point`, in [0, 360).
double bearingDeg(LatLon centre, LatLon point) {
    // The centre goes in first because the first azimuth that Inverse returns is the one at its
    // first point. GeographicLib gives azimuths from -180 to 180, so a point due west comes back
    // as -90 and is returned as 270.
    double distance = 0, azimuth = 0, back = 0;
    GeographicLib::Geodesic::WGS84().Inverse(centre.latDeg, centre.lonDeg, point.latDeg, point.lonDeg, distance,
                                             azimuth, back);
    return azimuth < 0 ? azimuth + 360 : azimuth;
}

// The arc from `from` to `to` around the vertex's centre; clockwise arcs end above their start.
RingSegment arcOf(const Vertex& v, LatLon to) {
    RingSegment arc;
    arc.kind = RingSegment::Kind::Arc;
    arc.centre = *v.centre;
    arc.radius = v.radius.value_or(0);
    arc.radiusUom = v.radiusUom;
    // Both bearings are taken from the centre, so `v.centre` must be set; CanWrite refuses an
    // outline with an arc that lacks it.
    arc.startDeg = bearingDeg(*v.centre, v.position);
    double end = bearingDeg(*v.centre, to);
    // The sign of end minus start carries the direction of turn. Clockwise from 350 to 10 gives an
    // end of 370, a sweep of 20; counter-clockwise from 10 to 350 gives -10. Equal bearings turn
    // into a full circle, 360 either way, because the comparisons include equality.
    if (v.code == "CWA" && end <= arc.startDeg) end += 360;
    if (v.code == "CCA" && end >= arc.startDeg) end -= 360;
    arc.endDeg = end;
    return arc;
}

// Treats degrees as plane coordinates, so the result serves to compare nearby points and is not a
// length in metres.
double planeDistance(LatLon a, LatLon b) { return std::hypot(a.latDeg - b.latDeg, a.lonDeg - b.lonDeg); }
bool samePosition(LatLon a, LatLon b) { return planeDistance(a, b) < 1e-9; }

// Border vertices are kept in radians; a nanodegree (0.1 mm) keeps whole degrees whole.
double borderDegrees(double radians) { return std::round(radians * 180 / kPi * 1e9) / 1e9; }

// Linear scan; the strict comparison lets the lowest index win a tie. An empty outline would yield
// 0, which is no valid index, so borderPart returns before calling this for fewer than two
// vertices.
std::size_t nearestVertex(const std::vector<LatLon>& outline, LatLon p) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < outline.size(); ++i)
        if (planeDistance(outline[i], p) < planeDistance(outline[best], p)) best = i;
    return best;
}

// The part of a closed state border from the vertex nearest `from` to the one nearest `to`, the
// shorter way round.
std::vector<LatLon> borderPart(const std::vector<LatLon>& outline, LatLon from, LatLon to) {
    std::vector<LatLon> part;
    if (outline.size() < 2) return part;
    const std::size_t n = outline.size(), i = nearestVertex(outline, from), j = nearestVertex(outline, to);
    // Adding n before subtracting keeps the unsigned difference from wrapping. With n = 10, i = 8
    // and j = 1, forward is 3 and backward is 7, so the loop takes the vertices 8, 9, 0 and 1. The
    // way is chosen by the number of vertices, not by distance.
    const std::size_t forward = (j + n - i) % n, backward = (i + n - j) % n;
    // The bound is inclusive so that both end vertices belong to the part; when `from` and `to`
    // share a nearest vertex, the part is that one vertex.
    for (std::size_t k = 0; k <= std::min(forward, backward); ++k)
        part.push_back(outline[(forward <= backward ? i + k : i + n - k) % n]);
    return part;
}

// Read fills the two members, and after that CanWrite and Write only look at them. That must stay
// so, because the export calls both from several threads at once without a lock.
class AirspaceKind : public AixmFeatureKind {
public:
    // The order of steps matters. The airspaces come first, since their ids select the rows of the
    // other tables and their positions in `mSpaces` go into `index`; the vector must not be
    // reordered or shortened afterwards. The borders come last, because the vertices tell which
    // states are needed.
    void Read(const AixmSource& source, const AixmRequest& request) override {
        readAirspaces(source, request);
        std::map<long long, std::size_t> index;
        std::vector<long long> ids;
        for (std::size_t i = 0; i < mSpaces.size(); ++i) {
            index[mSpaces[i].id] = i;
            ids.push_back(mSpaces[i].id);
        }
        const std::string array = integerArray(ids);
        readVertices(source, array, index);
        readCircles(source, array, index);
        readCorridors(source, array, index);
        readBorders(source);
    }
    int ObjectCount() const override { return int(mSpaces.size()); }
    bool CanWrite(int object) const override {
        const AirspaceRow& s = mSpaces[std::size_t(object)];
        if (s.circle) return true;
        if (s.corridor) return s.corridor->width && s.corridor->centreline.size() >= 2;
        // arcOf dereferences the centre, so a single arc without one rules out the whole outline.
        for (const Vertex& v : s.vertices)
            if ((v.code == "CWA" || v.code == "CCA") && !v.centre) return false;
        // END rows were dropped on reading and do not count towards the three.
        return s.vertices.size() >= 3;
    }
    void Write(int object, AixmWriter& writer) override { writeAirspace(mSpaces[std::size_t(object)], writer); }

private:
    void readAirspaces(const AixmSource& source, const AixmRequest& request) {
        // The band is tested here and not in the query because the limits of a row come in units
        // of their own and must be turned into metres first.
        const std::optional<LevelBand> band = parseLevelBand(request.item.value(2));
        // A region of ALL, an empty type and an empty search text each switch their condition off.
        // With a real region, an airspace without a matching border row drops out, since its
        // `world_region` is null. Both validity dates are inclusive, and an open end passes.
        const AixmRows rows = source.query(
            "SELECT A.id, A.code_type, A.code_id, A.txt_name, A.code_border_type, A.val_dist_ver_upper, "
            "A.uom_dist_ver_upper, A.code_dist_ver_upper, A.val_dist_ver_lower, A.uom_dist_ver_lower, "
            "A.code_dist_ver_lower, G.uid, A.border FROM airspace A LEFT OUTER JOIN \"$global\" G ON G.id = A.id "
            "LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = A.border LEFT OUTER JOIN \"CATALOG\" K ON K.id = A.code_type "
            "WHERE A.valid = 'Y' AND (A.data_wef IS NULL OR A.data_wef <= $1::date) "
            "AND (A.data_til IS NULL OR A.data_til >= $1::date) AND ($2 = 'ALL' OR B.world_region = $2) "
            "AND ($3 = '' OR trim(K.txt_code) = $3) "
            "AND ($4 = '' OR strpos(upper(concat_ws(' ', A.txt_name, A.txt_name_alt, A.code_id)), $4) > 0) "
            "ORDER BY A.id",
            {request.head.date, request.head.region, request.item.value(0), request.item.value(1)});
        for (int row = 0; row < rows.size(); ++row) {
            AirspaceRow s;
            s.id = rows.integer(row, 0);
            s.type = source.code(rows, row, 1);
            s.designator = rows.text(row, 2);
            s.name = rows.text(row, 3);
            s.borderType = source.code(rows, row, 4);
            s.upper = source.limit(rows, row, 5);
            s.lower = source.limit(rows, row, 8);
            // Without a stored uid the identifier is derived from the table name and the id.
            s.uuid = rows.isNull(row, 11) ? nameUuid("airspace", s.id) : rows.text(row, 11);
            s.state = rows.integer(row, 12);
            // An airspace without an upper limit reaches to infinity here, and one without a lower
            // limit starts at 0 metres. Skipping the row before it enters `mSpaces` also keeps its
            // id out of the later queries.
            if (band && !band->overlaps(metresOf(s.lower, false), metresOf(s.upper, true))) continue;
            mSpaces.push_back(std::move(s));
        }
    }

    void readVertices(const AixmSource& source, const std::string& ids, const std::map<long long, std::size_t>& index) {
        const AixmRows rows = source.query(
            "SELECT space, code_type, geo_lat, geo_long, geo_lat_arc, geo_long_arc, val_radius_arc, uom_radius_arc, "
            "border_as FROM airspace_border_vertex WHERE space = ANY($1::integer[]) AND valid <> 'N' "
            "ORDER BY space, seqnr",
            {ids});
        for (int row = 0; row < rows.size(); ++row) {
            Vertex v;
            v.code = source.code(rows, row, 1);
            // The outline needs no closing row: ringOf leads the last vertex back to the first.
            // Kept, an END row would add a segment of its own.
            if (v.code == "END") continue;
            v.position = packedPosition(rows.number(row, 2).value_or(0), rows.number(row, 3).value_or(0));
            // Half a centre counts as none, which makes CanWrite refuse the arc.
            if (!rows.isNull(row, 4) && !rows.isNull(row, 5))
                v.centre = packedPosition(*rows.number(row, 4), *rows.number(row, 5));
            v.radius = rows.number(row, 6);
            v.radiusUom = source.code(rows, row, 7);
            v.borderState = rows.integer(row, 8);
            // Rows arrive sorted by `seqnr` within each airspace, so appending keeps the order of
            // the outline.
            mSpaces[index.at(rows.integer(row, 0))].vertices.push_back(std::move(v));
        }
    }

    // The id of a circle row is the id of its airspace. The query leaves out rows without a
    // radius, and that is what allows the radius to be dereferenced below.
    void readCircles(const AixmSource& source, const std::string& ids, const std::map<long long, std::size_t>& index) {
        const AixmRows rows = source.query("SELECT id, geo_lat_cen, geo_long_cen, val_radius, uom_radius FROM "
                                           "airspace_circle_vertex WHERE id = ANY($1::integer[]) AND valid <> 'N' "
                                           "AND val_radius IS NOT NULL",
                                           {ids});
        for (int row = 0; row < rows.size(); ++row)
            mSpaces[index.at(rows.integer(row, 0))].circle =
                Circle{packedPosition(rows.number(row, 1).value_or(0), rows.number(row, 2).value_or(0)),
                       *rows.number(row, 3), source.code(rows, row, 4)};
    }

    void readCorridors(const AixmSource& source, const std::string& ids, const std::map<long long, std::size_t>& index) {
        const AixmRows rows = source.query(
            "SELECT C.space, C.val_width, C.uom_width, V.geo_lat, V.geo_long FROM airspace_corridor C "
            "JOIN airspace_cline_vertex V ON V.corridor = C.id AND V.valid <> 'N' "
            "WHERE C.space = ANY($1::integer[]) AND C.valid <> 'N' ORDER BY C.space, C.id, V.seqnr",
            {ids});
        for (int row = 0; row < rows.size(); ++row) {
            std::optional<Corridor>& c = mSpaces[index.at(rows.integer(row, 0))].corridor;
            // The join repeats width and unit on each vertex row, so only the first row creates
            // the corridor. A corridor without centre line vertices yields no row and stays unset.
            if (!c) c = Corridor{rows.number(row, 1), source.code(rows, row, 2), {}};
            c->centreline.push_back(packedPosition(rows.number(row, 3).value_or(0), rows.number(row, 4).value_or(0)));
        }
    }

    // The outlines of the states whose border some vertex follows, in degrees; the border segments
    // are joined in their order, each turned round where it meets the outline by its last vertex.
    void readBorders(const AixmSource& source) {
        std::vector<long long> states;
        for (const AirspaceRow& s : mSpaces)
            for (const Vertex& v : s.vertices)
                if (v.code == "FNT") states.push_back(v.borderState ? v.borderState : s.state);
        // Without a vertex that follows a border there is nothing to load, and `mBorders` stays
        // empty.
        if (states.empty()) return;
        const AixmRows rows = source.query(
            "SELECT U.state, U.seqnr, V.geo_lat, V.geo_long FROM \"GEO_BORDER_USE\" U "
            "JOIN \"GEO_VERTEX\" V ON V.segment = U.segment WHERE U.state = ANY($1::integer[]) "
            "ORDER BY U.state, U.seqnr, V.id",
            {integerArray(states)});
        // The key of state and sequence number makes the map hand out the segments of a state in
        // their joining order.
        std::map<std::pair<long long, long long>, std::vector<LatLon>> segments;
        for (int row = 0; row < rows.size(); ++row)
            segments[{rows.integer(row, 0), rows.integer(row, 1)}].push_back(
                {borderDegrees(rows.number(row, 2).value_or(0)), borderDegrees(rows.number(row, 3).value_or(0))});
        for (auto& [key, points] : segments) {
            std::vector<LatLon>& outline = mBorders[key.first];
            // If the outline ends at B and the next segment runs from C to B, it is turned into B
            // to C; the loop below then skips the second B, so that joints do not appear twice.
            if (!outline.empty() && samePosition(outline.back(), points.back())) std::reverse(points.begin(), points.end());
            for (const LatLon& p : points)
                if (outline.empty() || !samePosition(outline.back(), p)) outline.push_back(p);
        }
        // A closed border ends where it began. Dropping the repeated vertex lets borderPart count
        // round the ring modulo its size without meeting one place twice.
        for (auto& [state, outline] : mBorders)
            if (outline.size() > 1 && samePosition(outline.front(), outline.back())) outline.pop_back();
    }

    // Makes one segment per vertex, each ending where the next begins. The modulo closes the ring:
    // of four vertices, the last one (index 3) runs to index 0.
    std::vector<RingSegment> ringOf(const AirspaceRow& s) const {
        std::vector<RingSegment> ring;
        const std::size_t n = s.vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vertex& v = s.vertices[i];
            const LatLon next = s.vertices[(i + 1) % n].position;
            if (v.code == "CWA" || v.code == "CCA") {
                ring.push_back(arcOf(v, next));
                continue;
            }
            RingSegment run;
            // Codes other than the arcs and GRC become straight runs, border runs among them.
            run.kind = v.code == "GRC" ? RingSegment::Kind::Geodesic : RingSegment::Kind::Straight;
            run.points.push_back(v.position);
            if (v.code == "FNT") {
                // A state without a loaded outline leaves a straight line between the two
                // vertices. Otherwise the border's points go in between, without those that
                // coincide with either end, as these are added separately.
                const auto found = mBorders.find(v.borderState ? v.borderState : s.state);
                if (found != mBorders.end())
                    for (const LatLon& p : borderPart(found->second, v.position, next))
                        if (!samePosition(p, v.position) && !samePosition(p, next)) run.points.push_back(p);
            }
            run.points.push_back(next);
            ring.push_back(std::move(run));
        }
        return ring;
    }

    void writeAirspace(const AirspaceRow& s, AixmWriter& writer) const {
        writer.beginFeature("Airspace", s.uuid);
        writer.optionalText("type", listCode(s.type, {"FIR", "UIR", "CTA", "TMA", "CTR", "ATZ", "P", "R", "D", "TSA",
                                                      "ADIZ", "SECTOR", "CLASS", "TRA"}));
        if (!s.designator.empty()) writer.text("designator", s.designator);
        if (!s.name.empty()) writer.text("name", s.name);
        writer.beginObject("geometryComponent", "AirspaceGeometryComponent");
        writer.text("operation", "BASE");
        writer.text("operationSequence", "1");
        writer.beginObject("theAirspaceVolume", "AirspaceVolume");
        writeLimit(writer, "upperLimit", "upperLimitReference", s.upper, true);
        writeLimit(writer, "lowerLimit", "lowerLimitReference", s.lower, false);
        if (s.corridor) {
            writer.measure("width", *s.corridor->width, s.corridor->widthUom);
            writer.curve("centreline", s.corridor->centreline);
        } else if (s.circle) {
            writer.circle("horizontalProjection", s.circle->centre, s.circle->radius, s.circle->uom);
        } else {
            writer.surface("horizontalProjection", ringOf(s));
        }
        // The volume closes first, then the geometry component that holds it.
        writer.endObject();
        writer.endObject();
        writer.endFeature();
    }

    // The position in this vector is the object number that the export uses.
    std::vector<AirspaceRow> mSpaces;
    // Outlines by state, in degrees, without a repeated closing vertex.
    std::map<long long, std::vector<LatLon>> mBorders;
};

// The initialiser runs for its side effect, which makes the kind known under "space" before an
// export asks for it.
const bool kRegistered = RegisterFeatureKind("space", [] { return std::make_unique<AirspaceKind>(); });

} // namespace

} // namespace aixm
