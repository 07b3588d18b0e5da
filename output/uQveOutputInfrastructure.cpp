// The sketch of an aerodrome's movement area: surface outlines, runways with their centre lines,
// labels, threshold texts, arrows and protection areas, the reference point, taxiway and apron
// names, gates and stands with their table, and taxi routes. Each drawing deletes the objects of
// its codes that carry the same database id, then draws them anew.
#include "uQveOutput.h"

#include "Codec.h"
#include "DbHelpers.h"
#include "FieldText.h"
#include "MapPlane.h"
#include "Number.h"
#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

using dbcore::trimmed;

namespace {

// Azimuths in this file are in radians: adding kPi turns a direction round, adding kPi / 2 turns
// it to the right.
constexpr double kPi = std::numbers::pi;
constexpr double kSectionOvershoot = 10;       // metres a centre line may run past the runway's length
// Metres along the runway: the label's base line ends 200 ahead of the runway's middle and begins
// 400 behind that end, so it is centred on the middle.
constexpr double kLabelAhead = 200, kLabelLength = 400;
constexpr double kCoordTextOffset = 500, kElevationTextOffset = 200, kNameTextOffset = 200;
// Both are distances from the threshold, measured outwards, so an arrow is 100 metres long.
constexpr double kArrowStart = 800, kArrowEnd = 900;
constexpr int kMinProtectionSize = 10;         // metres of length and width
constexpr double kGateTableOffset = 3000, kGateColumnWidth = 150, kGateCoordWidth = 1000, kGateRowStep = 80;

// The library's vertical and horizontal text alignments of the arguments -1, 0 and 1; nothing for
// any other argument. A sheet text centres vertically on the base line.
std::optional<long> verticalAlign(int argument, bool sheet) {
    switch (argument) {
    case -1: return 8;
    case 0: return sheet ? 4120 : 24;
    case 1: return 0;
    default: return std::nullopt;
    }
}
std::optional<long> horizontalAlign(int argument) {
    switch (argument) {
    case -1: return 0;
    case 0: return 6;
    case 1: return 2;
    default: return std::nullopt;
    }
}

std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// x is the latitude and y the longitude. The point's height is not passed on, so code that needs
// it must write it out, as the threshold elevation text does.
void appendGeo(HOBJ object, const T3dPoint& point) { mapAppendPointGeoWGS84(object, point.x, point.y, 0); }

} // namespace

// The obstacle object exists from construction on, which lets AttachMap use it without a null
// check.
TAirportStructObject::TAirportStructObject() : mObstacles(std::make_unique<TObstacleObject>()) {}

// Defined here, where TObstacleObject is a complete type, as the deletion of mObstacles requires.
TAirportStructObject::~TAirportStructObject() = default;

std::span<const std::int32_t> TAirportStructObject::OwnCodes() const {
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static constexpr std::int32_t kCodes[] = {
        ocReferencePoint, ocSurfaceFirst, ocSurfaceSecond,    ocSurfaceThird,  ocSurfaceFourth,      ocThresholdCoordText,
        ocRunwayLabel,    ocNameText,     ocThresholdElevText, ocProtectionSizeText, ocRunwayCentreLine, ocRunwayArrow,
        ocGate,           ocTaxiRoute,    ocLandingAid,       ocGroundLight,   ocLightGroup};
    return kCodes;
}

void TAirportStructObject::AttachMap(HMAP map, HSITE site, HWND window) {
    TBaseObject::AttachMap(map, site, window);
    // The obstacle object gets the same map, site and window, so that both work on one sketch.
    mObstacles->AttachMap(map, site, window);
}

// Draws nothing by itself. The Draw methods read both records later, so this has to be called
// before them; while the aerodrome's id is 0 they return at once.
void TAirportStructObject::SetInfrastructure(const TAdHpRec& aerodrome, const TAirportInfraStruct& infra) {
    mAerodrome = aerodrome;
    mInfra = infra;
}

// An empty filter gives false for every id, so a caller that takes "no filter" to mean
// "everything" must test for emptiness first, as DrawSurfaces does.
bool TAirportStructObject::IsInFilter(int id) const {
    return std::find(IdFilter.begin(), IdFilter.end(), id) != IdFilter.end();
}

// The id must be non-zero because it is the key under which most objects are written and later
// found for deletion.
bool TAirportStructObject::CanDraw() const { return IsReady() && mAerodrome.id != 0; }

// Solves the direct geodesic problem: from a point, an azimuth and a distance in metres to the
// point reached. The start's height is not carried over, and the azimuth at the far end is
// dropped.
T3dPoint TAirportStructObject::Moved(const T3dPoint& point, double azimuth, double distance) const {
    T3dPoint moved = MakePoint(0, 0, 0, 0);
    double azimuthAtEnd = 0;
    mapDirectPositionComputation(Map(), point.x, point.y, azimuth, distance, &moved.x, &moved.y, &azimuthAtEnd);
    return moved;
}

// ---- Deletion and texts --------------------------------------------------------------------------

// The site's index on 32900 gives the candidates, so that a deletion does not walk the whole site.
void TAirportStructObject::DeleteObjects(int code, int local, int id) {
    if (!IsReady()) return;
    // An id of 0 stands for the aerodrome itself, so pass a real id for objects stored under a
    // taxiway, an apron or a runway direction.
    const int wanted = id == 0 ? mAerodrome.id : id;
    ForEachObjectWithDbId(Map(), Site(), Select(), wanted, local, [&](HOBJ object) {
        // The candidates are chosen by id and locality, not by code, so the code is checked here.
        // Without that, deleting the names, for instance, would also take other texts with the
        // same id.
        if (mapObjectExcode(object) == code &&
            roundHalfEvenInt(mapSemanticCodeDoubleValue(object, DbIdSemantic, 1)) == wanted)
            mapDeleteObject(object);
        // The answer is the same after a deletion, since many objects may share one id: both
        // thresholds' texts carry the aerodrome's, for example.
        return true;
    });
}

int TAirportStructObject::WriteText(int code, const std::string& text, int vertical, int horizontal, bool sheet,
                                    std::optional<int> id, const std::function<void(HOBJ)>& placePoints) {
    // An empty text creates no object and returns 0, so callers may pass a blank name unchecked.
    if (text.empty() || !IsReady()) return 0;
    const TMapObject object = CreateObject(code, kLocalText);
    // Without an id the text gets no database id, the key by which DeleteObjects finds its
    // objects.
    if (id) SetDbId(object.get(), *id);
    // The caller's function supplies the base line, in geographic or plane coordinates; this is
    // the only step in which the two sorts of text differ besides the vertical alignment.
    placePoints(object.get());
    SetSemText(object.get(), smName, text);
    mapPutText(object.get(), win::utf8ToCp1251(text).c_str(), 0);
    // An argument outside -1 to 1 leaves the object's alignment as it was.
    if (const auto align = verticalAlign(vertical, sheet)) mapPutTextVerticalAlign(object.get(), *align, 0);
    if (const auto align = horizontalAlign(horizontal)) mapPutTextHorizontalAlign(object.get(), *align, 0);
    return int(mapCommitObject(object.get()));
}

int TAirportStructObject::TextLabel(int id, int code, const T3dPoint& first, const T3dPoint& second,
                                    const std::string& text, int vertical, int horizontal) {
    return WriteText(code, text, vertical, horizontal, false, id, [&](HOBJ object) {
        appendGeo(object, first);
        appendGeo(object, second);
    });
}

// Builds the base line by shifting the point along the plane's Y axis instead of along an azimuth,
// so the text lies level on the sheet whatever the direction of the runway or taxiway.
int TAirportStructObject::TextLabelOffset(int id, int code, const T3dPoint& point, double distance,
                                          const std::string& text, int vertical, int horizontal) {
    double x = point.x, y = point.y, h = point.h;
    const MapPlane plane(Map());
    plane.geoToPlane(x, y, h);
    y += distance;
    plane.planeToGeo(x, y);
    // Copying the point first keeps its height and kind; only the position is replaced.
    T3dPoint second = point;
    second.x = x;
    second.y = y;
    return TextLabel(id, code, point, second, text, vertical, horizontal);
}

// The width sets the length of the base line along Y, in plane units; the text itself is neither
// cut nor wrapped here.
int TAirportStructObject::SheetText(int code, const DOUBLEPOINT& point, double width, const std::string& text,
                                    int vertical, int horizontal) {
    return SheetTextBetween(code, point, DOUBLEPOINT{point.X, point.Y + width}, text, vertical, horizontal);
}

int TAirportStructObject::SheetTextBetween(int code, const DOUBLEPOINT& first, const DOUBLEPOINT& second,
                                           const std::string& text, int vertical, int horizontal) {
    // No id is passed, so these texts are not tied to the aerodrome, unlike the gate table, which
    // calls PlaneText with one.
    return PlaneText(code, first, second, text, vertical, horizontal, std::nullopt);
}

int TAirportStructObject::PlaneText(int code, const DOUBLEPOINT& first, const DOUBLEPOINT& second,
                                    const std::string& text, int vertical, int horizontal, std::optional<int> id) {
    return WriteText(code, text, vertical, horizontal, true, id, [&](HOBJ object) {
        mapAppendPointPlane(object, first.X, first.Y, 0);
        mapAppendPointPlane(object, second.X, second.Y, 0);
    });
}

// ---- Surfaces ------------------------------------------------------------------------------------

void TAirportStructObject::DrawSurfaces() {
    if (!CanDraw()) return;
    // All four codes are cleared even when IdFilter is set, so surfaces outside the filter vanish
    // from the sketch. Protection areas share ocSurfaceFirst but are stored under their runway
    // direction's id, which is how they are told apart from these outlines.
    for (const int code : {ocSurfaceFirst, ocSurfaceSecond, ocSurfaceThird, ocSurfaceFourth})
        DeleteObjects(code, kLocalArea, 0);
    for (const TSurfBorder& surface : mInfra.surfaces) {
        if ((!IdFilter.empty() && !IsInFilter(surface.id)) || surface.vertices.empty()) continue;
        // Stays in force, with an empty name, for a surface whose owner is not a runway, taxiway
        // or apron.
        int code = ocSurfaceFirst;
        std::string name;
        if (surface.ownerKind == okRunway) {
            code = ocSurfaceSecond;
            // The owner is a position in the list, not a database id. If it finds no element, the
            // surface keeps the code of its kind and is drawn without a name.
            if (const TRunway* runway = ElementAt(mInfra.runways, surface.owner)) name = runway->designator;
        } else if (surface.ownerKind == okTaxiway) {
            code = ocSurfaceThird;
            if (const TTaxyway* taxiway = ElementAt(mInfra.taxiways, surface.owner)) name = taxiway->designator;
        } else if (surface.ownerKind == okApron) {
            code = ocSurfaceFourth;
            if (const TApron* apron = ElementAt(mInfra.aprons, surface.owner)) name = apron->name;
        }
        HOBJ object = Work();
        // The work object is reused for each surface, so it is cleared first; otherwise the
        // vertices of the previous outline would remain in it.
        mapClearObject(object, 1, kMetricPlain);
        mapRegisterObject(object, code, kLocalArea);
        for (const T3dPoint& vertex : surface.vertices) appendGeo(object, vertex);
        // Outlines carry the aerodrome's id, not their own, so the deletion above replaces them as
        // a group.
        SetDbId(object, mAerodrome.id);
        SetSemText(object, smName, name);
        mapCommitObject(object);
    }
}

// ---- Runways -------------------------------------------------------------------------------------

void TAirportStructObject::DrawReferencePoint() {
    if (!CanDraw()) return;
    DeleteObjects(ocReferencePoint, kLocalPoint, 0);
    const TAdHpRec& a = mAerodrome;
    const TMapObject point = CreateObject(ocReferencePoint, kLocalPoint);
    appendGeo(point.get(), a.reference);
    SetDbId(point.get(), a.id);
    SetSemInt(point.get(), smAerodromeType, a.mapType);
    SetSemPChar(point.get(), smName, a.name);
    SetSemPChar(point.get(), smLocationIndicator, a.icao);
    SetSemText(point.get(), smLatitudeText, FormatDms(true, 0, a.reference.x));
    SetSemText(point.get(), smLongitudeText, FormatDms(false, 0, a.reference.y));
    // The flag decides, not the value, because a variation of 0 is a valid one and must still be
    // written.
    if (a.magVarPresent != 0) SetSemText(point.get(), smMagVar, win::formatDouble(a.magVar) + "°");
    mapCommitObject(point.get());
}

void TAirportStructObject::DrawRunways(bool runwayLabels, bool thresholdDetails) {
    if (!CanDraw()) return;
    DrawReferencePoint();
    // Old objects are removed once, before the loop, because those of all runways share the
    // aerodrome's id: deleting inside DrawRunway would wipe out the runway just drawn. Kinds that
    // are switched off are not deleted, so earlier ones stay on the sketch.
    if (thresholdDetails) {
        for (const int code : {ocThresholdCoordText, ocThresholdElevText, ocProtectionSizeText})
            DeleteObjects(code, kLocalText, 0);
        DeleteObjects(ocRunwayArrow, kLocalVector, 0);
    }
    DeleteObjects(ocRunwayCentreLine, kLocalLine, 0);
    if (runwayLabels) DeleteObjects(ocRunwayLabel, kLocalText, 0);
    // DrawRunway takes the front and back directions as the two ends, so it needs at least two.
    for (const TRunway& runway : mInfra.runways)
        if (runway.directions.size() >= 2) DrawRunway(runway, runwayLabels, thresholdDetails);
}

void TAirportStructObject::DrawRunway(const TRunway& runway, bool runwayLabels, bool thresholdDetails) {
    const TRwyDirectionRec& first = runway.directions.front();
    const TRwyDirectionRec& last = runway.directions.back();
    double azimuth = 0;
    // The call also fills azimuth, the direction from the first threshold to the last, on which
    // everything below depends. From the first threshold, azimuth + kPi leads away from the
    // runway; from the last, azimuth does.
    const double length = double(roundHalfEven(
        mapInversePositionComputation(Map(), first.threshold.x, first.threshold.y, last.threshold.x, last.threshold.y,
                                      &azimuth)));

    // The centre line runs through the thresholds, or through the ends of the sections laid one
    // after the other from the first threshold; its text holds the sections' widths.
    std::vector<T3dPoint> points;
    // Remains as the text when the runway has no sections.
    std::string widths = "?";
    if (runway.sections.size() < 2) {
        for (const TRwyDirectionRec& direction : runway.directions) points.push_back(direction.threshold);
        if (runway.sections.size() == 1) widths = std::to_string(runway.sections.front().width) + ";";
    } else {
        points.push_back(first.threshold);
        widths.clear();
        double sum = 0;
        for (const TRwySection& section : runway.sections) {
            sum += section.length;
            // Each end is measured from the first threshold, not from the previous end, because
            // the azimuth holds at that threshold and errors then do not add up.
            points.push_back(Moved(first.threshold, azimuth, sum));
            widths += std::to_string(section.width) + ";";
            // Tested after the point is added, so the section that overshoots is still drawn and
            // only later ones are dropped. With a length of 2500 and sections of 1500, 1000, 300
            // and 200 the sums are 1500, 2500 and 2800; 2800 exceeds 2510, and the fourth section
            // is left out.
            if (sum > length + kSectionOvershoot) break;
        }
    }
    // Drops the last separator, "45;30;" becoming "45;30". The size test spares the lone "?".
    if (widths.size() > 1) widths.pop_back();
    const TMapObject line = CreateObject(ocRunwayCentreLine, kLocalLine);
    SetDbId(line.get(), mAerodrome.id);
    for (const T3dPoint& point : points) appendGeo(line.get(), point);
    SetSemText(line.get(), smRunwaySections, widths);
    mapCommitObject(line.get());

    if (runwayLabels) DrawRunwayLabel(runway, first, last, azimuth);
    if (thresholdDetails) {
        for (const TRwyDirectionRec* direction : {&first, &last})
            TextLabelOffset(mAerodrome.id, ocThresholdCoordText, direction->threshold, kCoordTextOffset,
                            FormatDms(true, 0, direction->threshold.x) + "\r\n" +
                                FormatDms(false, 0, direction->threshold.y),
                            1, 1);
        for (const TRwyDirectionRec* direction : {&first, &last})
            TextLabelOffset(mAerodrome.id, ocThresholdElevText, direction->threshold, kElevationTextOffset,
                            "Нпор\r\n" + oneDecimal(direction->threshold.h), 1, 0);
        DrawArrow(first, azimuth + kPi);
        DrawArrow(last, azimuth);
    }
    // Drawn whatever the two flags say, each area reaching outwards from its threshold.
    DrawProtectionArea(first, azimuth + kPi);
    DrawProtectionArea(last, azimuth);
}

void TAirportStructObject::DrawRunwayLabel(const TRunway& runway, const TRwyDirectionRec& first,
                                           const TRwyDirectionRec& last, double azimuth) {
    // The plain mean of latitudes and longitudes is close enough to the middle over the length of
    // a runway.
    const T3dPoint middle =
        MakePoint((first.threshold.x + last.threshold.x) / 2, (first.threshold.y + last.threshold.y) / 2, 0, 0);
    const T3dPoint ahead = Moved(middle, azimuth, kLabelAhead);
    const T3dPoint behind = Moved(ahead, azimuth + kPi, kLabelLength);
    const std::string surface = trimmed(win::utf8Left(RecordText(runway.surface.composition), 32));
    const std::string text =
        surface + " " + std::to_string(runway.nominalLength) + " х " + std::to_string(runway.nominalWidth);
    // The base line runs from behind to ahead, so the text follows the runway in the direction
    // from the first threshold to the last.
    TextLabel(mAerodrome.id, ocRunwayLabel, behind, ahead, text, 1, 0);
}

void TAirportStructObject::DrawArrow(const TRwyDirectionRec& direction, double azimuth) {
    const TMapObject arrow = CreateObject(ocRunwayArrow, kLocalVector);
    // The caller passes the outward azimuth, so the arrow lies beyond the runway's end and points
    // away from it.
    appendGeo(arrow.get(), Moved(direction.threshold, azimuth, kArrowStart));
    appendGeo(arrow.get(), Moved(direction.threshold, azimuth, kArrowEnd));
    SetDbId(arrow.get(), mAerodrome.id);
    SetSemPChar(arrow.get(), smName, direction.designator);
    SetSemFloat(arrow.get(), smRunwayTrueBearing, direction.trueBearing);
    SetSemText(arrow.get(), smRunwayMagBearing, std::to_string(roundHalfEven(direction.magBearing)) + "°");
    mapCommitObject(arrow.get());
}

void TAirportStructObject::DrawProtectionArea(const TRwyDirectionRec& direction, double azimuth) {
    // Deletion comes before the size check, so an area whose size has since fallen below the
    // minimum disappears. The direction's id must not be 0, which DeleteObjects would read as the
    // aerodrome's.
    DeleteObjects(ocSurfaceFirst, kLocalArea, direction.id);
    DeleteObjects(ocProtectionSizeText, kLocalText, direction.id);
    const int length = direction.protectionLength, width = direction.protectionWidth;
    // Both sides must reach the minimum: 10 by 10 is drawn, 9 by 300 is not.
    if (length < kMinProtectionSize || width < kMinProtectionSize) return;
    const T3dPoint& threshold = direction.threshold;
    // Dividing by 2.0 keeps the half metre of an odd width: 75 gives 37.5 to each side, where
    // integer division would give 37.
    const T3dPoint p1 = Moved(threshold, azimuth + kPi / 2, width / 2.0);
    const T3dPoint p2 = Moved(threshold, azimuth - kPi / 2, width / 2.0);
    const T3dPoint p3 = Moved(p1, azimuth, length);
    const T3dPoint p4 = Moved(p2, azimuth, length);
    const TMapObject area = CreateObject(ocSurfaceFirst, kLocalArea);
    // Goes round the rectangle, near right, far right, far left, near left, and back to the start
    // to close it. Taking the points in the order of their numbers would make the sides cross.
    for (const T3dPoint* p : {&p1, &p3, &p4, &p2, &p1}) appendGeo(area.get(), *p);
    SetDbId(area.get(), direction.id);
    mapCommitObject(area.get());
    TextLabel(direction.id, ocProtectionSizeText, p1, p3, std::to_string(length) + " x " + std::to_string(width), 0, 0);
}

// ---- Names, gates and taxi routes ----------------------------------------------------------------

void TAirportStructObject::DrawTaxiwayNames() {
    if (!CanDraw()) return;
    for (const TTaxyway& taxiway : mInfra.taxiways) {
        // Each name is stored under its taxiway's own id, so deleting inside the loop leaves the
        // names already drawn alone.
        DeleteObjects(ocNameText, kLocalText, taxiway.id);
        const std::size_t n = taxiway.centreLine.size();
        // At least two points are needed: with one, n / 2 - 1 would wrap round, as n is unsigned.
        // The name stands at the middle or just before it: index 0 of 2 points, 1 of 5, 2 of 6. A
        // taxiway with a shorter line loses its old name and gets no new one.
        if (n > 1)
            TextLabelOffset(taxiway.id, ocNameText, taxiway.centreLine[n / 2 - 1].point, kNameTextOffset,
                            trimmed(taxiway.designator), 0, 0);
    }
}

void TAirportStructObject::DrawApronNames() {
    if (!CanDraw()) return;
    for (const TApron& apron : mInfra.aprons) {
        DeleteObjects(ocNameText, kLocalText, apron.id);
        // Kind 0 marks a reference point that is not set; the old name is then removed and none is
        // drawn.
        if (apron.reference.kind != 0)
            TextLabelOffset(apron.id, ocNameText, apron.reference, kNameTextOffset, trimmed(apron.name), 0, 0);
    }
}

// The table texts carry the aerodrome's id, so that the next drawing replaces the table as it
// replaces the gates.
void TAirportStructObject::DrawGates(bool withTable) {
    if (!CanDraw()) return;
    DeleteObjects(ocGate, kLocalPoint, 0);
    // Done even without withTable, so drawing the gates alone also takes an earlier table away.
    DeleteObjects(ocNameText, kLocalText, 0);
    const T3dPoint origin = ToPlane(mAerodrome.reference);
    // The table hangs from the reference point in plane coordinates. With the origin at Y = 0 the
    // designators run from 3000 to 3150 and the coordinates from 3150 to 4150.
    DOUBLEPOINT designatorCell{origin.x, origin.y + kGateTableOffset};
    DOUBLEPOINT coordCell{designatorCell.X, designatorCell.Y + kGateColumnWidth};
    for (const TGate& gate : mInfra.gates) {
        // A gate without a position gets neither a point nor a table row; the row step comes at
        // the end of the loop, so no gap is left.
        if (gate.position.kind == 0) continue;
        const TMapObject point = CreateObject(ocGate, kLocalPoint);
        appendGeo(point.get(), gate.position);
        SetDbId(point.get(), mAerodrome.id);
        SetSemText(point.get(), smGateName, gate.designator);
        // The gate refers to its apron by place in the list; if there is none, the point goes
        // without the apron's name.
        if (const TApron* apron = ElementAt(mInfra.aprons, gate.apron)) SetSemText(point.get(), smName, apron->name);
        mapCommitObject(point.get());
        if (!withTable) continue;
        const auto cell = [&](const DOUBLEPOINT& at, double width, const std::string& text) {
            PlaneText(ocNameText, at, DOUBLEPOINT{at.X, at.Y + width}, text, 0, -1, mAerodrome.id);
        };
        cell(designatorCell, kGateColumnWidth, "N" + trimmed(gate.designator));
        cell(coordCell, kGateCoordWidth,
             FormatDms(true, -2, gate.position.x) + " " + FormatDms(false, -2, gate.position.y));
        // Both cells step together to keep a row level. X falls by 80 a row, so the third row lies
        // 160 below the first.
        designatorCell.X -= kGateRowStep;
        coordCell.X -= kGateRowStep;
    }
}

void TAirportStructObject::DrawTaxiRoutes() {
    if (!CanDraw()) return;
    DeleteObjects(ocTaxiRoute, kLocalLine, 0);
    for (const TRudderRoute& route : mInfra.routes) {
        if (route.centreLine.empty()) continue;
        HOBJ object = Work();
        // Clears the shared work object, so that a route does not inherit the points and
        // attributes of the one before.
        mapClearObject(object, 1, kMetricPlain);
        mapRegisterObject(object, ocTaxiRoute, kLocalLine);
        mapAppendSemanticLong(object, smTaxiRouteKind, route.kind);
        for (const TRudderVertex& vertex : route.centreLine) appendGeo(object, vertex.vertex);
        // Routes are stored under the aerodrome's id, which lets the single deletion before the
        // loop replace them all.
        SetDbId(object, mAerodrome.id);
        SetSemText(object, smName, route.remark);
        mapCommitObject(object);
    }
}
