// ATS routes as AIXM features: each Route, its RouteSegments between consecutive points, and with
// "Y" the points of the segments as well.
#include "AixmFeatures.h"
#include "AixmPoints.h"

#include <algorithm>
#include <limits>
#include <map>
#include <regex>

namespace aixm {

namespace {

// A segment as read from rte_seg, with its end points still as ids; pointOf resolves them when the
// segment is written.
struct RouteSegmentRow {
    long long id = 0, route = 0, startPoint = 0, endPoint = 0;
    VerticalLimit upper, lower, minimum;
    std::optional<double> length, width, trueTrack, magneticTrack, reverseTrueTrack, reverseMagneticTrack;
    std::string lengthUom, widthUom, navigationType;
};

struct RouteRow {
    long long id = 0;
    std::string uuid, designator, flightRule;
    std::vector<RouteSegmentRow> segments;
};

// "UL123A": prefix U, letter L, number 123, multiple identifier A; nothing for another form.
void writeDesignatorParts(const std::string& designator, AixmWriter& writer) {
    // Static, so the pattern is compiled once. The prefix gives way when only one letter is there:
    // in "U12" the U becomes the second letter and no prefix is written.
    static const std::regex kForm("^([KUS])?([A-Z])([0-9]{1,3})([A-Z])?$");
    std::smatch parts;
    if (!std::regex_match(designator, parts, kForm)) return;
    if (parts[1].matched) writer.text("designatorPrefix", parts[1]);
    writer.text("designatorSecondLetter", parts[2]);
    // Going through a number drops leading zeros, so "A012" gives 12. Three digits at most cannot
    // overflow stoi.
    writer.text("designatorNumber", std::to_string(std::stoi(parts[3])));
    if (parts[4].matched) writer.text("multipleIdentifier", parts[4]);
}

std::optional<std::string> flightRuleOf(const std::string& code) {
    if (code == "I") return "IFR";
    if (code == "V") return "VFR";
    if (code.empty()) return std::nullopt;
    return "ALL";
}

// Without a value the reference is left out too. A null referenceElement writes the measure alone.
void writeLimit(AixmWriter& writer, const char* element, const char* referenceElement, const VerticalLimit& limit) {
    if (!limit.value) return;
    writer.measure(element, *limit.value, limit.uom);
    if (referenceElement) writer.optionalText(referenceElement, verticalReference(limit.reference));
}

void writeOptional(AixmWriter& writer, const char* element, const std::optional<double>& value) {
    if (value) writer.text(element, numberText(*value));
}

// Read fills the rows and then lists them in mObjects; the other methods take an index into that
// list. Ask CanWrite before Write, because writing a segment dereferences both of its points.
class RouteKind : public AixmFeatureKind {
public:
    void Read(const AixmSource& source, const AixmRequest& request) override {
        // The request's values are, in order, the "Y" for points, a part of the designator and the
        // level band.
        mWithPoints = request.item.value(0) == "Y";
        readRoutes(source, request);
        readSegments(source);
        // The points are read without "Y" as well, since the segments need their uuids and kinds
        // for the references.
        readPoints(source);
        // Points come first, then each route followed by its own segments. Three points and one
        // route of two segments give six objects with "Y" and three without.
        for (std::size_t p = 0; p < mPoints.size() && mWithPoints; ++p) mObjects.push_back({Object::Point, p, 0});
        for (std::size_t r = 0; r < mRoutes.size(); ++r) {
            mObjects.push_back({Object::Route, r, 0});
            for (std::size_t s = 0; s < mRoutes[r].segments.size(); ++s) mObjects.push_back({Object::Segment, r, s});
        }
    }
    int ObjectCount() const override { return int(mObjects.size()); }
    bool CanWrite(int object) const override {
        const Object& o = mObjects[std::size_t(object)];
        if (o.kind == Object::Point) return mPoints[o.index].position.has_value();
        if (o.kind == Object::Route) return true;
        const RouteSegmentRow& s = mRoutes[o.index].segments[o.segment];
        // A segment is left out when either end was not found among the points, while its route is
        // still written.
        return pointOf(s.startPoint) && pointOf(s.endPoint);
    }
    void Write(int object, AixmWriter& writer) override {
        const Object& o = mObjects[std::size_t(object)];
        if (o.kind == Object::Point) WriteSignificantPoint(mPoints[o.index], writer);
        else if (o.kind == Object::Route) writeRoute(mRoutes[o.index], writer);
        else writeSegment(mRoutes[o.index], mRoutes[o.index].segments[o.segment], writer);
    }

private:
    // `index` counts in mPoints for a Point and in mRoutes otherwise; `segment` matters only for a
    // Segment.
    struct Object {
        enum Kind { Point, Route, Segment } kind;
        std::size_t index, segment;
    };

    void readRoutes(const AixmSource& source, const AixmRequest& request) {
        const std::optional<LevelBand> band = parseLevelBand(request.item.value(2));
        // A null validity date leaves that side open. The region fits if at least one valid
        // segment of the route has a border in it. The designator is upper-cased before the search
        // and $3 is not, so the text sought has to be in upper case. The outer join keeps routes
        // without an entry in $global.
        const AixmRows rows = source.query(
            "SELECT R.id, R.txt_desig, R.val_lower_m, R.val_upper_m, G.uid, R.flight_type FROM en_route_rte R "
            "LEFT OUTER JOIN \"$global\" G ON G.id = R.id WHERE R.valid = 'Y' "
            "AND (R.data_wef IS NULL OR R.data_wef <= $1::date) AND (R.data_til IS NULL OR R.data_til >= $1::date) "
            "AND ($2 = 'ALL' OR EXISTS (SELECT 1 FROM rte_seg S JOIN \"GEO_BORDER\" B ON B.id = S.border "
            "WHERE S.route = R.id AND S.valid <> 'N' AND B.world_region = $2)) "
            "AND ($3 = '' OR strpos(upper(R.txt_desig), $3) > 0) ORDER BY R.txt_desig, R.id",
            {request.head.date, request.head.region, request.item.value(1)});
        for (int row = 0; row < rows.size(); ++row) {
            // A missing lower limit counts as 0 and a missing upper one as unlimited, so a route
            // without limits is tested against the band as 0 to infinity.
            const double lower = rows.number(row, 2).value_or(0);
            const double upper = rows.number(row, 3).value_or(std::numeric_limits<double>::infinity());
            if (band && !band->overlaps(lower, upper)) continue;
            RouteRow& r = mRoutes.emplace_back();
            r.id = rows.integer(row, 0);
            r.designator = rows.text(row, 1);
            // A route without a stored uid gets one made from the table name and its id. Segments
            // refer to this same field in routeFormed, so both always agree.
            r.uuid = rows.isNull(row, 4) ? nameUuid("en_route_rte", r.id) : rows.text(row, 4);
            r.flightRule = source.code(rows, row, 5);
        }
    }

    // A segment runs from a row's point to the point of the next row of its route.
    void readSegments(const AixmSource& source) {
        std::vector<long long> ids;
        // Leads from a route's id to its place in mRoutes, so that each segment row finds its
        // owner without a search through the routes.
        std::map<long long, std::size_t> routeIndex;
        for (std::size_t r = 0; r < mRoutes.size(); ++r) {
            ids.push_back(mRoutes[r].id);
            routeIndex[mRoutes[r].id] = r;
        }
        // The join with seqnr + 1 makes the pairs, so a route's last row starts no segment. A gap
        // is not bridged: rows 1, 2 and 4 give only the segment from 1 to 2. The row numbers used
        // below follow the column order of this SELECT, so change both together.
        const AixmRows rows = source.query(
            "SELECT S.id, S.route, S.point, N.point, S.val_dist_ver_upper, S.uom_dist_ver_upper, "
            "S.code_dist_ver_upper, S.val_dist_ver_lower, S.uom_dist_ver_lower, S.code_dist_ver_lower, "
            "S.val_dist_ver_mnm, S.uom_dist_ver_mnm, S.code_dist_ver_mnm, S.val_len, S.uom_dist, S.val_wid, "
            "S.uom_wid, S.val_true_track, S.val_mag_track, S.val_revers_true_track, S.val_revers_mag_track, "
            "S.code_type FROM rte_seg S JOIN rte_seg N ON N.route = S.route AND N.seqnr = S.seqnr + 1 "
            "AND N.valid <> 'N' WHERE S.route = ANY($1::integer[]) AND S.valid <> 'N' AND N.point IS NOT NULL "
            "ORDER BY S.route, S.seqnr",
            {integerArray(ids)});
        for (int row = 0; row < rows.size(); ++row) {
            RouteSegmentRow s;
            s.id = rows.integer(row, 0);
            s.route = rows.integer(row, 1);
            s.startPoint = rows.integer(row, 2);
            s.endPoint = rows.integer(row, 3);
            // Each limit spans three columns from the one given: value, unit and reference, here 4
            // to 6, then 7 to 9 and 10 to 12.
            s.upper = source.limit(rows, row, 4);
            s.lower = source.limit(rows, row, 7);
            s.minimum = source.limit(rows, row, 10);
            s.length = rows.number(row, 13);
            s.lengthUom = source.code(rows, row, 14);
            s.width = rows.number(row, 15);
            s.widthUom = source.code(rows, row, 16);
            s.trueTrack = rows.number(row, 17);
            s.magneticTrack = rows.number(row, 18);
            s.reverseTrueTrack = rows.number(row, 19);
            s.reverseMagneticTrack = rows.number(row, 20);
            s.navigationType = source.code(rows, row, 21);
            // The query asks only for the ids in routeIndex, so at() finds the route. The ORDER BY
            // keeps the segments in their order along it.
            mRoutes[routeIndex.at(s.route)].segments.push_back(std::move(s));
        }
    }

    void readPoints(const AixmSource& source) {
        std::vector<long long> ids;
        for (const RouteRow& r : mRoutes)
            for (const RouteSegmentRow& s : r.segments) {
                ids.push_back(s.startPoint);
                ids.push_back(s.endPoint);
            }
        // Neighbouring segments share a point, and unique drops only adjacent duplicates, hence
        // the sort. Segments 5 to 7 and 7 to 9 give 5, 7, 7, 9 and then 5, 7, 9.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        mPoints = ReadSignificantPoints(source, "S.id = ANY($1::integer[])", {integerArray(ids)});
    }

    // A binary search, so mPoints has to be in ascending order of id. Gives null for an id that
    // was not read; the pointer holds only while mPoints is unchanged.
    const SignificantPoint* pointOf(long long id) const {
        const auto found = std::lower_bound(mPoints.begin(), mPoints.end(), id,
                                            [](const SignificantPoint& p, long long key) { return p.id < key; });
        return found != mPoints.end() && found->id == id ? &*found : nullptr;
    }

    void writeRoute(const RouteRow& route, AixmWriter& writer) const {
        writer.beginFeature("Route", route.uuid);
        writeDesignatorParts(route.designator, writer);
        // The full designator goes into the name whether or not it could be split into parts, so
        // one of an unusual form is still exported.
        if (!route.designator.empty()) writer.text("name", route.designator);
        writer.text("type", "ATS");
        writer.optionalText("flightRule", flightRuleOf(route.flightRule));
        writer.endFeature();
    }

    void writeSegmentPoint(const char* element, const SignificantPoint& point, AixmWriter& writer) const {
        writer.beginObject(element, "EnRouteSegmentPoint");
        // The reference's element depends on what the point is: a navaid and a designated point
        // are different choices in AIXM.
        writer.reference(point.isNavaid() ? "pointChoice_navaidSystem" : "pointChoice_fixDesignatedPoint", point.uuid);
        writer.endObject();
    }

    // AIXM defines a feature's properties as a sequence, so the order of these calls is the order
    // of the elements and has to stay.
    void writeSegment(const RouteRow& route, const RouteSegmentRow& s, AixmWriter& writer) const {
        writer.beginFeature("RouteSegment", nameUuid("rte_seg", s.id));
        writeLimit(writer, "upperLimit", "upperLimitReference", s.upper);
        writeLimit(writer, "lowerLimit", "lowerLimitReference", s.lower);
        writeOptional(writer, "trueTrack", s.trueTrack);
        writeOptional(writer, "magneticTrack", s.magneticTrack);
        writeOptional(writer, "reverseTrueTrack", s.reverseTrueTrack);
        writeOptional(writer, "reverseMagneticTrack", s.reverseMagneticTrack);
        if (s.length) writer.measure("length", *s.length, s.lengthUom);
        // The width is the corridor's whole width, centred on the segment.
        if (s.width) writer.measure("widthLeft", *s.width / 2, s.widthUom);
        if (s.width) writer.measure("widthRight", *s.width / 2, s.widthUom);
        // The null says that this altitude is written without a reference element.
        writeLimit(writer, "minimumEnrouteAltitude", nullptr, s.minimum);
        writer.optionalText("navigationType", listCode(s.navigationType, {"CONV", "RNAV", "TACAN"}));
        // Dereferenced without a test, relying on CanWrite having found both ends.
        writeSegmentPoint("start", *pointOf(s.startPoint), writer);
        writer.reference("routeFormed", route.uuid);
        writeSegmentPoint("end", *pointOf(s.endPoint), writer);
        writer.endFeature();
    }

    bool mWithPoints = false;
    std::vector<RouteRow> mRoutes;
    std::vector<SignificantPoint> mPoints;
    // Holds indices and not pointers, set up once by Read after the rows are complete.
    std::vector<Object> mObjects;
};

// The variable exists for its initializer, which registers the kind under "route" during static
// initialization. The factory makes a new RouteKind each time, so its lists start empty.
const bool kRegistered = RegisterFeatureKind("route", [] { return std::make_unique<RouteKind>(); });

} // namespace

} // namespace aixm
