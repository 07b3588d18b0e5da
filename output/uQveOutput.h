#pragma once
// The map output objects: each writes database objects onto one map site as classified objects of
// the program's classifier and finds them again on the next run by the database id in semantic
// 32900, so that a repeated output updates instead of copying. TBaseObject holds the site and the
// protocol (search by id, attributes, labels and links, the status clean-up); TPointObject draws
// points and navaids, TTerminalPointObject procedure fixes, TRouteObject route segments.

#include "AerodromeLists.h"
#include "Windows.h"
#include "gevcore.h"
#include "uLegMath.h"
#include "uQveTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TDbPolitical;
class TGevWindow;

// Map object keys or database ids.
using TIntArray = std::vector<std::int32_t>;

// Results of the last single-object output (OutputState), the index of TOutputCounts.
inline constexpr std::uint8_t osUnchanged = 0, osRemoved = 1, osCreated = 2, osUpdated = 3, osNotReady = 4;
// The counters of an output run, by OutputState.
using TOutputCounts = std::array<int, 5>;

// Values of StatusSemantic.
inline constexpr int stAccepted = 0, stGone = 1, stNew = 2, stChanged = 3;

// A course or bearing in whole degrees as the outputs write it: "000°".
std::string CourseText(int degrees);

// Owns an object handle of the map access library.
struct MapObjectFree {
    void operator()(void* object) const noexcept { mapFreeObject(object); }
};
using TMapObject = std::unique_ptr<void, MapObjectFree>;

class TBaseObject {
public:
    TBaseObject();
    virtual ~TBaseObject();
    TBaseObject(const TBaseObject&) = delete;
    TBaseObject& operator=(const TBaseObject&) = delete;

    // Releases, keeps a given window, and binds to map and site when both are given; only a site
    // of the program's own classifier makes the object ready.
    virtual void AttachMap(HMAP map, HSITE site, HWND window);
    void Release();
    bool IsReady() const { return mMap && mSite && mSelect; }
    HMAP Map() const { return mMap; }
    HSITE Site() const { return mSite; }

    // The keys, in seek order, of the local's objects carrying the id whose code is the first or
    // the second (any code for a first code of -1); true when any.
    bool FindByDbId(int id, int firstCode, int secondCode, TIntArray& keys, int local);
    // Gives the object the id: an attribute 32900 already holding it is rewritten, otherwise one
    // is appended; 32900 attributes of other ids stay.
    void SetDbId(HOBJ object, int id);
    void DeleteByKey(int key);

    // Replace-or-append of the first attribute of the code. A blank text writes nothing.
    void SetSemText(HOBJ object, int code, const std::string& text);
    // The same for a code page 1251 field of a record.
    template <std::size_t N>
    void SetSemPChar(HOBJ object, int code, const char (&field)[N]) { SetSemText(object, code, RecordText(field)); }
    void SetSemInt(HOBJ object, int code, long long value);
    // The shortest text that reads back as the same double.
    void SetSemFloat(HOBJ object, int code, double value);
    void DeleteSem(HOBJ object, int code);
    // The first attribute of the code, trimmed; "" when absent.
    static std::string GetSemText(HOBJ object, int code);
    // Whether the first n characters differ once both are upper-cased as code page 1251 text.
    static bool TextDiffers(const std::string& a, const std::string& b, int n);
    // Lower level and thickness: class 1 to 3 as the CDR pairs, any other class as 321/322. A pair
    // that holds these values already is not written again.
    void SetLevels(HOBJ object, int upper, int lower, int levelClass);

    // The owner gets the child as its first child link, the child the owner as its parent.
    void LinkObjects(int ownerKey, int childKey);
    // The owner's child links become keys[0..highestIndex]; each child found gets its parent link.
    void LinkChildren(int ownerKey, const TIntArray& keys, int highestIndex);
    // A label vector from the point, `length` metres (1000 to 100000) along the plane's y, moved
    // to the quadrant of the label settings.
    void AppendLabelVector(HOBJ object, const T3dPoint& point, double length);

    // Status 0 for this output's objects of status 2 or 3; the number changed.
    int AcceptChanges();
    // This output's objects whose first database id is not in the list are deleted or marked
    // gone (status 1); the number of them. An empty list changes nothing.
    int PurgeMissing(const TIntArray& ids, bool deleteObjects);

    // Whether two WGS 84 points lie less than `tolerance` metres apart in the document's plane.
    bool IsNear(const T3dPoint& first, const T3dPoint& second, double tolerance) const;
    static void Point3d(T3dPoint& point, double x, double y, double height);

    HWND Window = nullptr;          // receives the progress of the clean-up
    std::uint8_t NameOrder = 0;     // 0 names as stored, 1 alternative name first, other: no names
    std::uint8_t TranslitMode = 0;  // for NameOrder 1
    std::uint8_t NewStatus = 0;     // 0 new objects get status 2, 1 status 0, other: none
    bool SemanticsChanged = false;
    std::uint8_t OutputState = osUnchanged;

protected:
    // The object codes this output writes; the status clean-up visits only objects of these.
    virtual std::span<const std::int32_t> OwnCodes() const = 0;

    HOBJ Work() const { return mWork; }
    HSELECT Select() const { return mSelect; }
    // A new object of the site of the metric kind, registered with the code and local.
    TMapObject CreateObject(int code, int local, long kind = kMetricDouble2D) const;
    // The status of a new object, by NewStatus.
    void WriteNewStatus(HOBJ object);
    // Loads the key into the work object; false when the site has no such object.
    bool SeekKey(int key) const;
    // Deletes every key but the one kept (the last or the first) and loads that into the work
    // object; its key.
    int KeepLast(const TIntArray& keys);
    int KeepFirst(const TIntArray& keys);
    // Commits the object kept by KeepLast or KeepFirst only when a write since changed a value, so
    // that an unchanged run leaves the site as it was.
    void CommitIfChanged(HOBJ object);
    // WGS 84 latitude, longitude and height into the plane (x, y), kind 9.
    T3dPoint ToPlane(const T3dPoint& geo) const;
    // The first and the last metric point in WGS 84.
    static T3dPoint FirstPointGeo(HOBJ object);
    static T3dPoint LastPointGeo(HOBJ object);
    // Every 32900 value of the object, rounded, in attribute order.
    static TIntArray DbIds(HOBJ object);

private:
    bool OwnsCode(long code) const;
    void SendProgress(int percent) const;
    void WriteLevelPair(HOBJ object, int lowerCode, int thicknessCode, int lower, int thickness);

    HMAP mMap = nullptr;
    HSITE mSite = nullptr;
    HOBJ mWork = nullptr;
    HRSC mRscIdent = nullptr;
    HSELECT mSelect = nullptr;
    bool mObjectChanged = false;   // a value written differs from the one the object held
};

// Points and navaids: a point object (2000100) and a label vector (2000200) per database point.
class TPointObject : public TBaseObject {
public:
    // Whether the map's point matches the database point as this output writes it.
    virtual bool IsSameAs(const TNavPoint& mapPoint, const TNavPoint& dbPoint) const;
    virtual void WriteSemantics(HOBJ object, const TNavPoint& point);
    virtual void ReadFromMap(HOBJ object, TNavPoint& point) const;
    // The key of the point object (0 when not ready); a type 8 is drawn as 8 + typeShift.
    virtual int OutputPoint(const TNavPoint& point, int typeShift);
    // The key of the label vector (0 when not ready); an existing label keeps its place.
    virtual int OutputLabel(const TNavPoint& point);
    // The point's objects of type 9 become type 8 with status 3.
    virtual void RetypeNineToEight(const TNavPoint& point);
    // The first point object with the ident (and region when given), its key as the record's id.
    virtual bool FindByIdent(const std::string& ident, const std::string& region, TNavPoint& point);

    // The point record as WriteSemantics leaves it on the map: names by the name order, the ident
    // cut to 8 characters, the elevation as written.
    TNavPoint AsWritten(const TNavPoint& point) const;

protected:
    std::span<const std::int32_t> OwnCodes() const override;
};

// The fix of a procedure leg as the procedure drawing hands it to the fix output.
struct TTerminalFix {
    std::int32_t pathTerminator = 0;   // 1 AF .. 23 VR
    char fixRole[8] = {};              // such as "FAF"
    TProcHeader header;                // routeType 2: an RNAV procedure
    TNavPoint fix;                     // its id is the leg's id when the point has none
    TLegEnd legEnd;
    std::uint8_t flyOver = 0;          // 1 when the leg's turn validity is 2 (Y)
};

// Procedure fixes: a navaid fix through the point output, any other a fix object (2001100) and a
// fix label (2001200), both drawn anew on every output.
class TTerminalPointObject : public TPointObject {
public:
    int OutputFix(const TTerminalFix& fix);
    int OutputFixLabel(const TTerminalFix& fix);
    void SetConstraintTexts(HOBJ object, const TTerminalFix& fix);

private:
    int FixRole(const TTerminalFix& fix) const;
};

// Route segments: a line per segment (3000100 two-way, 3000200 one-way, 3000500 "MR" routes),
// CDR labels (3000300, 3000400), the end points through a point output, and the merging of lines
// of several routes over the same two points.
class TRouteObject : public TBaseObject {
public:
    // 0 unchanged or not drawn, 1 marked gone by the layer or usage cut, 2 created, 3 updated.
    // The segment's limits come back as they were; its designator as drawn.
    std::uint8_t OutputSegment(TEnrouteSegment& segment);
    void OutputSegmentEnds(const TEnrouteSegment& segment, bool withEnd);
    // The number of lines merged into others.
    int ComposeSegments(const TGevWindow* window);
    bool OutputSegmentLabels(const TEnrouteSegment& segment, int lineKey);

    // A line as read back from the map, with the whole designator list of its 9.
    struct TMapSegment {
        TEnrouteSegment segment;
        std::string designators;
        TIntArray dbIds;   // several on a line composed of several segments
        long code = 0;
    };
    // Difference bits; kind 1 two-way, 0 one-way, 2 "MR" route.
    int DiffSegment(const TMapSegment& line, const TEnrouteSegment& segment, int kind) const;
    void ReadSegmentFromMap(HOBJ object, bool shortRead, TMapSegment& line) const;

    TPointObject* PointOutput = nullptr;   // not owned
    std::uint8_t Layer = 0;                // 0 all, 1 upper airspace, 2 lower airspace
    std::uint8_t Mode = 0;                 // 0 no cut, 1 to the layer, 16 + usage bits

protected:
    std::span<const std::int32_t> OwnCodes() const override;

private:
    std::uint8_t OutputNormalSegment(const TEnrouteSegment& segment, int matchedBits);
    std::uint8_t OutputMrRoute(TEnrouteSegment& segment, int matchedBits);
    void CutToLayer(TVerticalLimits& limits) const;
    int CutToUsage(TEnrouteSegment& segment) const;
    bool MarkSegmentGone(int id);
    void UpdateSegment(HOBJ object, const TEnrouteSegment& segment, int bits);
    // Takes the segment's id and designator off a line it shares with other routes.
    void DetachSegment(HOBJ line, const TEnrouteSegment& segment);
    void UpdateMrRoute(HOBJ object, const TEnrouteSegment& segment, int bits);
    void WriteNewSegment(HOBJ object, const TEnrouteSegment& segment, int matchedBits);
    void WriteClassLevels(HOBJ object, const TEnrouteSegment& segment);
    void AppendSegmentMetric(HOBJ object, const TEnrouteSegment& segment) const;
    void AppendMrMetric(HOBJ object, const TEnrouteSegment& segment) const;
    void ReplaceMetric(HOBJ object, const TEnrouteSegment& segment, bool mrRoute) const;
    // Start and end in the plane, swapped for a segment flown only backwards.
    std::pair<T3dPoint, T3dPoint> SegmentEnds(const TEnrouteSegment& segment) const;
    void SetSymbolSizes(HOBJ object, const TEnrouteSegment& segment);
    void SetCourseTexts(HOBJ object, const TEnrouteSegment& segment);
    void SetEndIdents(HOBJ object, const TEnrouteSegment& segment);
    bool DeleteLabels(int id);
    void AppendDesignator(HOBJ object, const std::string& designator);
    int OutputLabel(const TEnrouteSegment& segment, int code, const std::string& digits,
                    const TVerticalLimits& merged, const std::pair<T3dPoint, T3dPoint>& points, bool& changed);
    bool EndsNear(const TEnrouteSegment& a, const TEnrouteSegment& b) const;
};

// The symbol size of a point type at a segment's end; 0 for types without a symbol.
double SymbolSize(std::int32_t pointType);

// Airspaces: a border line (4000500, or 4000100 for border class 1) and a label vector (4000200),
// both carrying the airspace's attributes. Outlines are built from vertices, rhumb lines, arcs on
// the ellipsoid, state borders from the cache, circles and ellipses.
class TSpaceObject : public TBaseObject {
public:
    // The border's key (0 when not ready); OutputState 4 not ready, 0 unchanged, 2 created,
    // 3 updated.
    int OutputAirspace(const TAirspaceRec& space, const TBaseMetric& outline);
    // The label's key: 0 when not ready, or when there is none and the outline is empty. The
    // label's first point is the outline's first point, its second 5000 m along the plane's y.
    int OutputAirspaceLabel(const TAirspaceRec& space, const TBaseMetric& outline);
    // Replaces the object's main contour by the outline; with `close` an outline of more than two
    // elements that does not end where it starts gets its first point again.
    void BuildBorder(HOBJ object, const TBaseMetric& outline, bool close);
    // Appends the start, the arc on the ellipsoid around the centre (radius in metres in its
    // height) every 2.5 degrees of azimuth, and the end; a radius below 1 m gives the start alone.
    void ArcPoints(HOBJ object, const T3dPoint& start, const T3dPoint& end, const T3dPoint& centre,
                   bool clockwise) const;
    void WriteSemantics(HOBJ object, const TAirspaceRec& space);
    void ReadFromMap(HOBJ object, TAirspaceRec& space) const;
    // Rewrites in the work object the attributes of `dbSpace` that differ from `mapSpace` as read
    // back; true when any was written.
    bool UpdateSemantics(const TAirspaceRec& dbSpace, const TAirspaceRec& mapSpace);
    // Whether the work object's outline differs from the database outline by area or by place;
    // a changed one is rebuilt.
    bool OutlineChanged(const TBaseMetric& outline);

    TDbPolitical* Borders = nullptr;   // not owned; without it state-border elements add nothing
    std::uint8_t BorderClass = 0;      // 0 draws 4000500, 1 draws 4000100

protected:
    std::span<const std::int32_t> OwnCodes() const override;

private:
    int BorderCode() const;
    void CorrectDirection(HOBJ object) const;
    void AppendStateBorder(HOBJ object, const TMetricItem& item, const TMetricItem& next) const;
    void AppendCircle(HOBJ object, const TMetricItem& item) const;
    void AppendEllipse(HOBJ object, const TMetricItem& item) const;
    void UpdateAtsUnits(const TAirspaceRec& dbSpace, const TAirspaceRec& mapSpace);
};

// Obstacles: a 3-D vector (6000100) from the obstacle's position at its elevation, whose length
// on the chart follows the site's scale.
class TObstacleObject : public TBaseObject {
public:
    void AttachMap(HMAP map, HSITE site, HWND window) override;
    // The key of a created or updated vector, 0 otherwise; OutputState 4 not ready or without a
    // position, 0 unchanged, 2 created, 3 updated.
    int OutputObstacle(const TObstacleRec& obstacle);
    int OutputAdObstacle(const TAdHpObstacle& obstacle);
    // Gives every obstacle vector of the site the length of the site's current scale, leaving
    // those within 10 % of it.
    void RescaleObstacles();
    void WriteSemantics(HOBJ object, const TObstacleRec& obstacle);
    static std::uint8_t MarkingBits(const TObstacleRec& obstacle);
    // Bits of attribute 600 into the marking and group codes: 2 when the bit is set, 1 otherwise.
    static void SplitMarking(int bits, int& marking, int& group);
    // The vector length for a scale denominator: one 250th of it, 500 when that rounds to 0.
    static int LengthForScale(long scale);

    int VectorLength = 500;   // plane metres

    // What the vector shows of an obstacle, from either record.
    struct TDrawnObstacle {
        int id = 0;
        std::string name;
        bool exactName = false;   // compared as it stands, not upper-cased over 52 characters
        std::uint8_t marking = 0;
        double elevation = 0;
        double heightAboveGround = 0;
        T3dPoint position;        // WGS 84
    };

protected:
    std::span<const std::int32_t> OwnCodes() const override;

private:
    int Output(const TDrawnObstacle& obstacle);
    bool DiffersFromMap(const TDrawnObstacle& obstacle) const;
    void WriteDrawn(HOBJ object, const TDrawnObstacle& obstacle);
};

// Aerodromes and heliports: a point object (5000100) at the reference point and a label vector
// (5000200) of 5000 m, both carrying the aerodrome's attributes and linked by the output form.
class TADHPObject : public TBaseObject {
public:
    // The key of the point object, 0 when not ready. A point that still shows what the record
    // holds gets its coordinate texts rewritten alone; any other is rebuilt with status 3.
    int OutputAerodrome(const TAdHpRec& aerodrome);
    // The key of the label vector, 0 when not ready; an existing label keeps its geometry and
    // status and gets its attributes written again. OutputState stays as the point output set it.
    int OutputAerodromeLabel(const TAdHpRec& aerodrome);
    void WriteSemantics(HOBJ object, const TAdHpRec& aerodrome, bool label);
    // The record as the object shows it; the names as the name order wrote them.
    void ReadFromMap(HOBJ object, TAdHpRec& aerodrome) const;
    // Whether the map still shows the database's aerodrome: working hours, tower frequency and
    // call sign, names (where the name order writes them), ICAO indicator, runway list, TACAN
    // ident and channel, and the reference point within 10 m.
    bool IsSameAs(const TAdHpRec& dbRecord, const TAdHpRec& mapRecord) const;

    // The label's semantic 10: 0 the ICAO indicator, 1 the IATA code, 2 the aerodrome's own code.
    std::uint8_t LabelCode = 0;

protected:
    std::span<const std::int32_t> OwnCodes() const override;
};

// The sketch of one aerodrome: surface outlines, runway centre lines with their section widths,
// labels, threshold texts, arrows and protection areas, the reference point, taxiway and apron
// names, gates and stands, taxi routes, landing aids, lights and obstacles. Unlike the other
// outputs it does not compare with an earlier run: each drawing first deletes the objects of its
// codes that carry the same database id, then draws them anew. Every drawing does nothing while
// no aerodrome is set (id 0) or the object is not ready.
class TAirportStructObject : public TBaseObject {
public:
    TAirportStructObject();
    ~TAirportStructObject() override;

    // Attaches the owned obstacle output to the same site.
    void AttachMap(HMAP map, HSITE site, HWND window) override;
    void SetInfrastructure(const TAdHpRec& aerodrome, const TAirportInfraStruct& infra);
    bool IsInFilter(int id) const;
    const TAdHpRec& Aerodrome() const { return mAerodrome; }
    const TAirportInfraStruct& Infrastructure() const { return mInfra; }

    // Deletes the local's objects of the code whose first database id is the id (the aerodrome's
    // for 0).
    void DeleteObjects(int code, int local, int id);
    // A text object from the first to the second WGS 84 point carrying the id; its key, 0 for an
    // empty text. Alignments -1, 0 or 1 (vertical: top, middle, bottom; horizontal: left, centre,
    // right), any other sets none.
    int TextLabel(int id, int code, const T3dPoint& first, const T3dPoint& second, const std::string& text,
                  int vertical, int horizontal);
    // The same to the point `distance` metres further along the plane's second axis.
    int TextLabelOffset(int id, int code, const T3dPoint& point, double distance, const std::string& text,
                        int vertical, int horizontal);
    // Text objects without a database id for the sheet drawings, in plane coordinates: from the
    // point over the width along the second axis, or between two points.
    int SheetText(int code, const DOUBLEPOINT& point, double width, const std::string& text, int vertical,
                  int horizontal);
    int SheetTextBetween(int code, const DOUBLEPOINT& first, const DOUBLEPOINT& second, const std::string& text,
                         int vertical, int horizontal);

    void DrawSurfaces();
    void DrawRunways(bool runwayLabels, bool thresholdDetails);
    void DrawReferencePoint();
    void DrawTaxiwayNames();
    void DrawApronNames();
    void DrawGates(bool withTable);
    void DrawTaxiRoutes();
    void DrawIls(const TIlsParams& ils);
    void DrawMls(const TMlsParams& mls);
    void DrawAeroLights(const TAeroLights& lights);
    void DrawLightSystems(const TLightSystems& systems);
    // Obstacles at least `minHeight` metres above ground and, for a radius other than 0, whose
    // first outline point lies within `radius` metres of the reference point.
    void DrawAreaObstacles(const TAdHpObstacles& obstacles, double minHeight, double radius);
    void DrawRwyObstacles(const TAdHpObstacles& obstacles);

    // Ids of the surface outlines and light systems to draw; empty: all.
    TIntArray IdFilter;

protected:
    std::span<const std::int32_t> OwnCodes() const override;

private:
    bool CanDraw() const;
    // A text object of the points that `placePoints` appends; its key.
    int WriteText(int code, const std::string& text, int vertical, int horizontal, bool sheet, std::optional<int> id,
                const std::function<void(HOBJ)>& placePoints);
    // A sheet text between two plane points, carrying the id when one is given.
    int PlaneText(int code, const DOUBLEPOINT& first, const DOUBLEPOINT& second, const std::string& text, int vertical,
                  int horizontal, std::optional<int> id);
    void DrawRunway(const TRunway& runway, bool runwayLabels, bool thresholdDetails);
    void DrawRunwayLabel(const TRunway& runway, const TRwyDirectionRec& first, const TRwyDirectionRec& last,
                         double azimuth);
    void DrawThresholdTexts(const TRwyDirectionRec& direction);
    void DrawArrow(const TRwyDirectionRec& direction, double azimuth);
    void DrawProtectionArea(const TRwyDirectionRec& direction, double azimuth);
    // A landing-aid vector of the kind (semantic 210) with its name text linked to it.
    int DrawLandingAid(int id, int kind, const T3dPoint& position, double lonStep, const std::string& text,
                       const std::function<void(HOBJ)>& attributes);
    void DrawLightGroup(const TLightSystem& system, const TLightGroup& group);
    // The line's points after the group's position by where the system stands.
    void AppendLightGroupEnd(HOBJ line, const TLightSystem& system, const TLightGroup& group, double length) const;
    // The WGS 84 point the distance along the azimuth (radians) from the point.
    T3dPoint Moved(const T3dPoint& point, double azimuth, double distance) const;

    TAirportInfraStruct mInfra;
    TAdHpRec mAerodrome;
    std::unique_ptr<TObstacleObject> mObstacles;
};

// Where a procedure starts: the aerodrome as read, its reference point replaced by the runway
// threshold when the direction has one, for this procedure only.
TAdHpRec ProcedureStart(const TAdHpRec& aerodrome, const TRwyDirectionRec* runway);

// The flight paths of a SID, STAR, approach or holding: one TMapLeg per leg, built from the leg's
// path terminator, the end of the previous leg and the aerodrome and runway direction. The
// construction draws nothing; it needs the map only for the ellipsoid and the plane.
class TAdRouteObject : public TBaseObject {
public:
    TAdRouteObject();
    ~TAdRouteObject() override;

    // Prepares a new procedure; a SID, or a STAR or approach with a start record, gets its first
    // IF leg here.
    void InitProcedure(const TAdHpRec& aerodrome, const TProcHeader& header, const TLegEnd* start = nullptr,
                       const TRwyDirectionRec* runway = nullptr);
    // 0 on success, else a construction error 1 to 13 (LegErrorText). A failed leg stays listed.
    int AddLeg(TProcLeg leg);
    int LegCount() const { return int(mLegs.size()); }
    // False for an index out of range.
    bool GetLeg(int index, TMapLeg& leg) const;
    void Clear();
    // Metres along the line through the geodetic points.
    double PathLength(const T3dArray& points);
    // Whether the leg has a turn direction; fills its bank angle and speed by the procedure kind.
    bool ApplyLegDefaults(int pathTerminator, TProcLeg& leg) const;
    void SetLegEnd(int lower, int upper, TLegEnd& end, const T3dPoint& point, int constraint, double trueCourse) const;
    // The end of the leg before `index`; zeros for the first.
    TLegEnd GetPrevLegEnd(int index) const;

    // The point that manual-termination legs fly to.
    const T3dPoint& StartPoint() const { return mStartPoint; }

    // Deletes the line of every leg drawn before (by leg id) and draws each leg of at least two
    // path points anew with the procedure's attributes.
    void DrawLegs();
    // A fix point and its label for the end of every leg, linked; nothing without a fix output.
    void DrawFixes(TTerminalPointObject* fixes);
    // Deletes the holding's arrows drawn before and draws one towards its fix when it has one.
    void DrawCourseArrow(THoldingRec holding);

protected:
    std::span<const std::int32_t> OwnCodes() const override;

private:
    int Build(int index);
    int BuildIF(TMapLeg& leg);
    int BuildTF(TMapLeg& leg, const TLegEnd& prev);
    int BuildCF(TMapLeg& leg, const TLegEnd& prev);
    int BuildDF(TMapLeg& leg, const TLegEnd& prev);
    int BuildToAltitude(TMapLeg& leg, const TLegEnd& prev, bool fromFix);
    // Cut at the DME distance (radial false) or at the radial, from the previous end or the fix.
    int BuildToDistanceOrRadial(TMapLeg& leg, const TLegEnd& prev, bool fromFix, bool radial);
    int BuildFC(TMapLeg& leg, const TLegEnd& prev);
    int BuildManual(TMapLeg& leg, const TLegEnd& prev);
    int BuildPI(TMapLeg& leg);
    int BuildHolding(TMapLeg& leg);
    int BuildIntercept(TMapLeg& leg, const TLegEnd& prev);
    void TurnOntoIntercept(TMapLeg& leg, const T3dPoint& start, const T3dPoint& crossing, const T3dPoint& target,
                           double radius, double oldCourse);
    bool TurnFromNavaid(TMapLeg& leg, const T3dPoint& start, const T3dPoint& navaid, const T3dPoint& target,
                        double radius, double oldCourse);
    int BuildAF(TMapLeg& leg, const TLegEnd& prev);
    int BuildRF(TMapLeg& leg, const TLegEnd& prev);
    void DrawLeg(const TMapLeg& leg);
    // Metres: half the line for HA, the racetrack's parts for HF and HM, else the whole line.
    int DrawnLength(const TMapLeg& leg, HOBJ line) const;
    void EndLeg(TMapLeg& leg, const T3dPoint& point, double course) const;
    void AppendStraight(TMapLeg& leg, const T3dPoint& point) const;
    // The straight part to the fix, and the leg's end there on its course.
    void FlyToFixEnd(TMapLeg& leg, const T3dPoint& fix) const;
    // The straight part to the point, and the leg's end there with the direction across its course.
    void FlyToPointEnd(TMapLeg& leg, const T3dPoint& point, int endKind) const;
    // Whole degrees 0..360 on the ellipsoid.
    double Azimuth(const T3dPoint& from, const T3dPoint& to) const;
    MapPlane Plane() const { return MapPlane(Map()); }

    TAdHpRec mAerodrome;
    TRwyDirectionRec mRunway;
    TProcHeader mHeader;
    std::vector<TMapLeg> mLegs;
    T3dPoint mStartPoint;
};
