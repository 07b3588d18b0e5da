#pragma once
// The route file of the procedure export: procedures handed over one by one with their legs and
// flight paths, each written as its features once its legs are in.

#include "AixmWriter.h"
#include "gevxchg.h"

#include <string>
#include <vector>

namespace aixm {

// A leg and its flight path (degrees).
struct RouteLegPath {
    TAixmRouteLeg leg;
    std::vector<LatLon> path;
};

// The features of one procedure: the procedure with its transition through the legs, then each
// leg with its end point and path; a holding's holding legs as holding patterns.
void WriteRoute(const TAixmRouteHeader& header, const std::vector<RouteLegPath>& legs, AixmWriter& writer);

// The points of a path in degrees.
std::vector<LatLon> PathOf(const TAixmPathItem* points, std::int32_t count);

class AixmRouteWriter {
public:
    AixmRouteWriter(std::string path, long long firstGmlIndex);
    void AppendRoute(const TAixmRouteHeader& header);
    void AppendLeg(const TAixmRouteHeader& header, const TAixmRouteLeg& leg, std::vector<LatLon> path);
    // Writes the last procedure and completes the file.
    void Finish();

private:
    void flush();

    AixmMessageFile mFile;
    long long mNextIndex;
    bool mPending = false;
    TAixmRouteHeader mHeader{};
    std::vector<RouteLegPath> mLegs;
};

} // namespace aixm
