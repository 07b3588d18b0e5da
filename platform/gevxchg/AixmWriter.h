#pragma once
// The writer that every feature kind shares: the AIXM 5.1.1 basic message, one member per feature
// with its identifier and BASELINE time slice, gml:ids counted from the first GML index, references,
// points, curves and surfaces in EPSG:4326 (latitude first). The file is written beside its final
// name and takes that name only when the message is complete.

#include "AixmValues.h"

#include <libxml/xmlwriter.h>

#include <optional>
#include <string>
#include <vector>

namespace aixm {

// One piece of an airspace outline: a geodesic or straight run through its points, or an arc
// around a centre from the bearing `startDeg` to `endDeg` (true bearings, clockwise increasing, so
// a counter-clockwise arc ends below its start).
struct RingSegment {
    enum class Kind { Geodesic, Straight, Arc };
    Kind kind = Kind::Geodesic;
    std::vector<LatLon> points;
    LatLon centre;
    double radius = 0;
    std::string radiusUom;
    double startDeg = 0, endDeg = 0;
};

struct Elevation {
    double value = 0;
    std::string uom;
};

class AixmWriter {
public:
    // `date` is the ISO date the time slices are valid from.
    AixmWriter(std::string path, long long firstGmlIndex, std::string date);
    ~AixmWriter();
    AixmWriter(const AixmWriter&) = delete;
    AixmWriter& operator=(const AixmWriter&) = delete;

    // Closes the message and gives the file its name.
    void finish();

    // A feature: the member, the feature element (aixm:<name>), its identifier and its time slice,
    // open for the properties until endFeature.
    void beginFeature(const char* name, const std::string& uuid);
    void endFeature();

    // aixm:<element> holding an object aixm:<object> with its gml:id; closed by endObject.
    void beginObject(const char* element, const char* object);
    void endObject();

    void text(const char* element, const std::string& value);
    void optionalText(const char* element, const std::optional<std::string>& value);
    void measure(const char* element, double value, const std::string& uom);
    void measureText(const char* element, const std::string& value, const std::string& uom);
    void reference(const char* element, const std::string& uuid);
    // aixm:<element> with an aixm:Point, or an aixm:ElevatedPoint when an elevation is given.
    void point(const char* element, LatLon position, const std::optional<Elevation>& elevation = std::nullopt);
    // aixm:<element> with an aixm:Curve through the points (geodesic).
    void curve(const char* element, const std::vector<LatLon>& points);
    // aixm:<element> with an aixm:Surface whose exterior ring is the segments.
    void surface(const char* element, const std::vector<RingSegment>& ring);
    // aixm:<element> with an aixm:Surface bounded by a circle.
    void circle(const char* element, LatLon centre, double radius, const std::string& uom);

    std::string nextGmlId();

private:
    void start(const std::string& qualifiedName);
    void close();
    void attribute(const char* name, const std::string& value);
    void content(const std::string& value);
    void pos(LatLon position);
    void posList(const std::vector<LatLon>& points);
    void segment(const RingSegment& piece);
    void beginRing(const char* element);
    void endRing();
    void check(int result);

    std::string mPath, mPartPath, mDate;
    long long mNextIndex;
    xmlTextWriterPtr mWriter = nullptr;
    bool mFinished = false;
};

} // namespace aixm
