#pragma once
// The writer that every feature kind shares: the AIXM 5.1.1 basic message, one member per feature
// with its identifier and BASELINE time slice, gml:ids counted from the first GML index, references,
// points, curves and surfaces in EPSG:4326 (latitude first).

#include "AixmValues.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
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

// One piece of a message: the members of some objects written into memory (the pieces are
// written side by side and joined in order), or, counting, only the gml:ids they would take.
class AixmWriter {
public:
    enum class Mode { Write, Count };
    // `date` is the ISO date the time slices are valid from; gml:ids count from `firstGmlIndex`.
    AixmWriter(long long firstGmlIndex, std::string date, Mode mode = Mode::Write);
    ~AixmWriter();
    AixmWriter(const AixmWriter&) = delete;
    AixmWriter& operator=(const AixmWriter&) = delete;

    // What is written so far; valid until the next write.
    std::string_view text();
    long long NextIndex() const { return mNextIndex; }

    // A feature: the member, the feature element (aixm:<name>), its identifier and its time slice,
    // open for the properties until endFeature.
    void beginFeature(const char* name, const std::string& uuid);
    void endFeature();

    // aixm:<element> holding an object aixm:<object> with its gml:id; closed by endObject.
    void beginObject(const char* element, const char* object);
    void endObject();

    void text(const char* element, const std::string& value);
    void optionalText(const char* element, const std::optional<std::string>& value);
    // Left out when the unit is not known.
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
    void start(const char* qualifiedName);
    const char* aixmName(const char* name, const char* suffix = "");
    void close();
    void attribute(const char* name, const std::string& value);
    void content(const std::string& value);
    void generated(const std::string& value);
    void generatedAttribute(const char* name, const std::string& value);
    void pos(LatLon position);
    void posList(const std::vector<LatLon>& points);
    void segment(const RingSegment& piece);
    void beginRing(const char* element);
    void endRing();
    void check(int result);

    std::string mBegin, mName;   // the time slices' begin position; the buffer of aixmName
    long long mNextIndex;
    xmlBufferPtr mBuffer = nullptr;
    xmlTextWriterPtr mWriter = nullptr;   // none when counting
};

// The message file: the basic message's element around the pieces, written beside its final name,
// which it takes only when complete; an unfinished file is removed.
class AixmMessageFile {
public:
    AixmMessageFile(std::string path, long long gmlId);
    ~AixmMessageFile();
    AixmMessageFile(const AixmMessageFile&) = delete;
    AixmMessageFile& operator=(const AixmMessageFile&) = delete;

    void append(std::string_view piece);
    void finish();

private:
    void writeBuffer();

    std::string mPath, mPartPath;
    std::FILE* mFile = nullptr;
    xmlBufferPtr mBuffer = nullptr;
    xmlTextWriterPtr mWriter = nullptr;
    bool mFinished = false;
};

} // namespace aixm
