#pragma once
// The geometric steps every builder of a procedure flight path shares: turns of a given radius,
// the turn towards a fix, the straight part of a leg, the point where a climb reaches an altitude,
// the cut of a path at a DME distance or at a radial, and the crossing of two lines. Positions are
// WGS 84 radians, latitude first; distances, azimuths, turn centres and arcs are computed on the
// ellipsoid through the map's geodesic direct and inverse computations. The plane of the map
// document gives the first guess of each cut, which is then refined on the ellipsoid. The functions
// hold no state; a point of kind 0 (or a false result) means there is none.

#include "MapPlane.h"
#include "uQveTypes.h"

#include <cstdint>
#include <string>

// One leg of a flight path under construction.
struct TMapLeg {
    std::int32_t pathTerminator = 0;   // PathTerminatorCode of the leg's path terminator
    TProcLeg leg;                      // the leg as read, completed by the builders
    std::int32_t turnPointCount = 0;   // path points before the straight part; 0 without one
    std::int32_t distance = 0;         // metres; left 0 by the construction
    T3dArray path;                     // geodetic radians
};

// The text of a construction error 1 to 13; empty for 0 and any code without a text.
std::string LegErrorText(int code);
void ClearMapLeg(TMapLeg& leg);

// Appends the shape points at 0.1 and 0.5 of the way from A to B (kind 0, straight in the map
// plane); returns the path's length before. The caller appends B.
int AppendStraightPoints(const MapPlane& map, const T3dPoint& a, const T3dPoint& b, T3dArray& path);
// The turn radius in metres for the speed (km/h) and bank angle: v^2 / (9.81 tan bank); 0 for no bank.
double TurnRadius(int speedKmh, int bankDegrees);
// Appends the arc around the centre at the radius from the point at the azimuth (radians, at the
// centre) by the arc angle (degrees, positive clockwise): a point every ArcStep degrees and the
// last at the exact angle, each on the ellipsoid; the arc's start itself is not appended.
void AppendArcAround(const MapPlane& map, const T3dPoint& centre, double fromAzimuth, double arcDegrees,
                     double radius, T3dArray& path);
// Appends the arc of a turn from S of the radius from the old to the new course (degrees):
// direction 255 left, 1 right, 0 the shorter way. S comes first, then a point every ArcStep
// degrees around the centre and the last at the exact arc angle.
void TurnArc(const MapPlane& map, const T3dPoint& start, std::uint8_t direction, T3dArray& path, double radius,
             double newCourse, double oldCourse);
// The turn of the leg from S on the old course to the leg's course, into the leg's path; a bank
// angle of 0 becomes 15 degrees and a radius of 0 the one of the leg's speed. True when the path
// has points.
bool BuildTurn(const MapPlane& map, const T3dPoint& start, TMapLeg& leg, double oldCourse);
// The turn from S towards the leg's fix: the leg's course becomes the azimuth to the fix, then,
// once turned, its rho the distance and its course the azimuth from the turn's end to the fix.
bool TurnToFix(const MapPlane& map, const T3dPoint& start, TMapLeg& leg, double oldCourse);

// The geodesic from one point to another: its length in metres and its azimuth at the first in radians.
struct Geodesic {
    double distance = 0;
    double azimuth = 0;
};
Geodesic GeodesicTo(const MapPlane& map, const T3dPoint& from, const T3dPoint& to);
// The point at the distance (metres) along the geodesic of the bearing (degrees), kind 9.
T3dPoint PointAtBearing(const MapPlane& map, const T3dPoint& point, double bearing, double distance);
// Where a climb (positive angle, degrees) or descent (negative) from the current to the target
// altitude ends along the course; kind 0 for an angle of at most 0.1 degrees or of the wrong sign.
T3dPoint ClimbPoint(const MapPlane& map, const T3dPoint& point, double angle, double current, double target,
                    double course);
// The first point of the path at the distance (metres) from the centre, the path cut after the
// segment that reaches it; without one, the point along the course from the path's end, the path
// kept whole. Kind 9, or kind 0 for none, an empty path, an invalid centre or a radius up to 100 m.
T3dPoint DmeIntercept(const MapPlane& map, T3dArray& path, const T3dPoint& centre, double radius, double course);
// The same for the radial (degrees) from the navaid.
T3dPoint RadialIntercept(const MapPlane& map, T3dArray& path, const T3dPoint& navaid, double radial, double course);
// The crossing of the lines A1-B1 and A2-B2 nearest to the reference point; all zero for none.
T3dPoint LineIntersectPoint(const MapPlane& map, const T3dPoint& reference, const T3dPoint& a1, const T3dPoint& b1,
                            const T3dPoint& a2, const T3dPoint& b2);

// A copy of the list in plane coordinates.
T3dArray GeoListToPlane(const MapProjection& map, const T3dArray& list);
// The point of the list nearest to the reference (the first of equal ones), kind 9; all zero for
// an empty list.
T3dPoint NearestPoint(const T3dPoint& reference, const T3dArray& list);
