#pragma once
// The map access library, libgevcore.so ("gevcore.dll" by name): map documents with numbered sites,
// classified objects with metric and semantics, selections, geodesy on WGS 84, height matrices and
// the geoid. Every handle is a pointer-width opaque value; a null, foreign or stale handle gives the
// function's failure value (0, -1 or 0.0 as each function says), never a crash.
//
// Conventions:
// - Texts handed in and out are zero-terminated code page 1251; file names too, except where a
//   function takes UTF-16 (char16_t).
// - Geodetic coordinates are WGS 84 latitude (B) and longitude (L) in radians, heights in metres.
// - Plane coordinates are metres of the document's transverse Mercator plane: X grows northwards,
//   Y eastwards.
// - Point and semantic numbers count from 1; subject 0 is the main contour, 1.. the further ones.
// - Failures leave a reason that mapLastErrorText gives back.
// - One thread: the host's GUI thread.
//
// Drawing a document: sites 0 to mapGetSiteCount (mapGetSiteIdent); per site a selection context
// without conditions walked with mapSeekSiteSelectObject (kSeekFirst, then kSeekNext) into one
// object handle; per object mapObjectLocal, mapObjectExcode, mapPolyCount, mapPointCount,
// mapXPlane/mapYPlane, mapGetText and its alignments, drawn in the order mapGetSiteDrawOrder
// gives; mapGetSiteFrame for the first view, mapSetShowScale and mapPlaneToPicture for zoom,
// mapGetDataVersion to know when to repaint.

#include <cstdint>

extern "C" {

using HMAP = void*;      // a document (also a temporary site, a height matrix opened alone)
using HSITE = void*;     // a site of a document; the document's own handle stands for its site 0
using HOBJ = void*;      // an object cursor bound to a site
using HSELECT = void*;   // a selection context bound to a site
using HRSC = void*;      // a classifier
using HCROSS = void*;    // the crossing points of two objects
using HGEOID = void*;    // an open geoid grid

// Metric kinds of mapCreateSiteObject and mapClearObject.
inline constexpr std::int32_t kMetricDouble2D = 0x7FFC7FFC;
inline constexpr std::int32_t kMetricDouble3D = 0x7FF97FF9;
inline constexpr std::int32_t kMetricPlain = 0x7FFD7FFD;   // kind of a handle emptied for reuse

// Locals.
inline constexpr std::int32_t kLocalLine = 0, kLocalArea = 1, kLocalPoint = 2, kLocalText = 3,
                              kLocalVector = 4;
// The order in which locals are drawn: areas, lines, vectors, points, texts.
inline constexpr int localDrawingRank(long local) {
    switch (local) {
    case kLocalArea: return 0;
    case kLocalLine: return 1;
    case kLocalVector: return 2;
    case kLocalPoint: return 3;
    default: return 4;
    }
}

// Selection: conditions of mapSelectSemanticAppend, links of mapSelectSemanticLink, seek flags.
inline constexpr std::int32_t kCondLess = 1, kCondEqual = 2, kCondLessEqual = 3, kCondGreater = 4,
                              kCondNotEqual = 5, kCondGreaterEqual = 6, kCondPresent = 7;
inline constexpr std::int32_t kLinkOr = 16, kLinkAnd = 32;
inline constexpr std::int32_t kSeekFirst = 0, kSeekNext = 4;

// Results of mapCheckInsidePoint.
inline constexpr std::int32_t kPointInside = 1, kPointOutside = 2, kPointOnBorder = 3, kPointOnVertex = 4;
// Results of mapCheckOverlap (a line against an area).
inline constexpr std::int32_t kLineOutside = 1, kLineInside = 2, kLineCrosses = 3,
                              kLineTouchesOutside = 4, kLineInsideTouching = 5, kLineAlongBorder = 6;
// Results of mapCheckInsideObject (an object against an area).
inline constexpr std::int32_t kObjectInside = 1, kObjectInsideTouching = 2, kObjectOverlaps = 3,
                              kObjectOutside = 4, kObjectEncloses = 5;
// Results of mapObjectDirect (as seen on the map, north up).
inline constexpr std::int32_t kDirectUnknown = 0, kDirectClockwise = 1, kDirectCounterClockwise = 2;

// Object functions of a classifier (how an object is drawn).
inline constexpr std::int32_t kFunctionLine = 128, kFunctionArea = 129, kFunctionText = 142,
                              kFunctionPoint = 143, kFunctionVector = 149, kFunctionOneWayLine = 250;

// Value below which a height means "no value".
inline constexpr double kNoHeightBelow = -1000.0;
inline constexpr double kNoHeight = -111111.0;

// The map types of mapRegisterFromMapType.
inline constexpr std::int32_t kMapTypeTransverseMercator = 17;

// Readers of mapOpenMap: 0 reads and writes, GENERIC_READ only reads (no commit, no save).
inline constexpr std::uint32_t kOpenReadOnly = 0x80000000u;

struct DOUBLEPOINT {
    double X, Y;
};
struct DFRAME {           // X1, Y1 the lower corner, X2, Y2 the upper corner
    double X1, Y1, X2, Y2;
};
struct GEODEGREE {        // the absolute angle in degrees, minutes and seconds
    std::int32_t Degree;
    std::int32_t Minute;
    float Second;
};

// Register record of a document or sheet, 208 bytes.
struct MAPREGISTEREX {
    std::int32_t Length;            // 0: 208
    char Name[32];                  // 4: chart name, code page 1251
    std::int32_t Scale;             // 36: scale denominator
    std::int32_t MapType;           // 40: kMapTypeTransverseMercator
    std::int32_t PointKind;         // 44: kind of the points the map gives (9: WGS 84 radians)
    double AxisMeridian;            // 48: central meridian, radians
    double FalseEasting;            // 56: added to Y, metres
    double FalseNorthing;           // 64: added to X, metres
    double ScaleFactor;             // 72: on the central meridian
    std::int32_t EllipsoidKind;     // 80: 9 (WGS 84)
    std::int32_t DatumKind;         // 84: 9 (WGS 84)
    std::int32_t SheetCount;        // 88: 1
    char Reserve[208 - 92];
};
static_assert(sizeof(MAPREGISTEREX) == 208);

// Parameter blocks of mapGetDocProjection and mapSetDocProjection, 16 bytes each.
struct DATUMPARAM {
    std::int32_t Kind;              // 9: WGS 84 (no shift)
    std::int32_t Reserve[3];
};
struct ELLIPSOIDPARAM {
    double SemiMajorAxis;           // metres
    double InverseFlattening;
};
static_assert(sizeof(DATUMPARAM) == 16 && sizeof(ELLIPSOIDPARAM) == 16);

// Creation record of mapCreateMapPro, 544 bytes.
struct CREATEMAP {
    std::int32_t Length;            // 0: 544
    char MapName[32];               // 4
    char SheetName[32];             // 36
    char FileName[260];             // 68: the chart name
    char Reserve[544 - 328];
};
static_assert(sizeof(CREATEMAP) == 544);

// Sheet names record of mapCreateMapPro, 1536 bytes: three UTF-16 names.
struct SHEETNAMES {
    char16_t Names[3][256];
};
static_assert(sizeof(SHEETNAMES) == 1536);

// Information record of a site, 128 bytes (mapGetSiteInfoEx).
struct SITEINFO {
    std::int32_t Length;            // 0: 128
    char Name[32];                  // 4
    std::int32_t Scale;             // 36
    std::int32_t ObjectCount;       // 40
    std::int32_t NextKey;           // 44
    std::int32_t Reserve1;          // 48
    std::int32_t PointKind;         // 52
    char Reserve2[16];              // 56
    std::int32_t MapType;           // 72
    char Reserve3[20];              // 76
    double AxisMeridian;            // 96
    double FalseEasting;            // 104
    double FalseNorthing;           // 112
    double ScaleFactor;             // 120
};
static_assert(sizeof(SITEINFO) == 128);

// Creation record of mapCreateAndAppendSite, 80 bytes; filled from SITEINFO by the callers. The
// new site takes its name and scale from it and the plane of the map it joins.
struct CREATESITE {
    std::int32_t Length;            // 0: 80
    char MapName[32];               // 4
    std::int32_t MapType;           // 36 (SITEINFO 72)
    std::int32_t PointKind;         // 40 (SITEINFO 52)
    std::int32_t Scale;             // 44 (SITEINFO 36)
    double AxisMeridian;            // 48 (SITEINFO 96..127)
    double FalseEasting;            // 56
    double FalseNorthing;           // 64
    double ScaleFactor;             // 72
};
static_assert(sizeof(CREATESITE) == 80);

// Description of an object series (mapSeriaDescribe).
struct RSCSERIA {
    std::int32_t Excode;            // 0
    std::int32_t Local;             // 4
    std::int32_t Count;             // 8: objects of the series
    std::int32_t KeySemantic;       // 12: the series' key attribute
    std::int32_t Reserve[4];
};
static_assert(sizeof(RSCSERIA) == 32);

// --- Errors ---
// The reason of the last failure on this thread, cut to size - 1 bytes; returns its length.
long mapLastErrorText(char* text, long size);

// --- Documents and sites ---
HMAP mapOpenMap(const char* name, long mode);
void mapCloseMap(HMAP map);          // writes changed sites to their files first
void mapCloseData(HMAP map);         // the same for a map made with mapCreateMapPro
HMAP mapCreateMapPro(const char16_t* mapName, const char16_t* rscName, const MAPREGISTEREX* reg,
                     const CREATEMAP* create, const SHEETNAMES* sheets, const char16_t* chartName,
                     long reserve1, long reserve2);
HMAP mapCreateTempSiteEx(const char* rscName, const MAPREGISTEREX* reg);   // no file; mapCloseMap
long mapOpenSiteForMap(HMAP map, const char* name, long mode);     // the new site's number, 0 failed
long mapCloseSiteForMap(HMAP map, HSITE site);
HSITE mapCreateAndAppendSite(HMAP map, const char* name, const char* rscName, const CREATESITE* create);
long mapSaveSite(HMAP map, HSITE site, long flag);   // writes even an unchanged site; flag: any
long mapGetSiteCount(HMAP map);                  // sites besides the main one; -1 for a bad handle
HSITE mapGetSiteIdent(HMAP map, long number);    // 0 gives the map handle itself
long mapGetSiteName(HMAP map, HSITE site, char* name, long size);
long mapGetSiteFileName(HMAP map, HSITE site, char* name, long size);
long mapGetSiteFileNameEx(HMAP map, HSITE site, char* name, long size);
long mapGetSiteScale(HMAP map, HSITE site);
long mapGetMapScale(HMAP map);
long mapGetMapPath(HMAP map, char* name, long size);     // file name of the main site
long mapGetPathShell(char* path, long size);             // folder of this library, with '/'
long mapPathToShort(const char* path, char* shortPath, long length);   // at most length characters
long mapGetSiteInfoEx(HMAP map, HSITE site, SITEINFO* info, void* reserve, long flag);
long mapGetMapInfo(HMAP map, long sheet, MAPREGISTEREX* reg, void* sheetRecord);
long mapGetMapInfoEx(HMAP map, long sheet, MAPREGISTEREX* reg, void* sheetRecord);
long mapGetDocProjection(HMAP map, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
long mapSetDocProjection(HMAP map, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                         const ELLIPSOIDPARAM* ellipsoid);
long mapRegisterFromMapType(long type, MAPREGISTEREX* reg);
long mapAdjustData(HMAP map);        // writes changed sites and counts a new data version
long mapGetDataVersion(HMAP map);    // grows with every change of the document's content
long mapGetSiteFrame(HMAP map, HSITE site, DFRAME* frame);   // 0 for an empty site
// The drawing order of a site, in which it is drawn and written to its file; walks and seeks by
// key do not change with it. Set: `keys` holds `count` keys of the site, each once, and the
// objects it leaves out follow in key order; 0 and nothing changed otherwise. Get: up to `size`
// keys into `keys`; the number of objects of the site, -1 for a bad handle.
long mapSetSiteDrawOrder(HMAP map, HSITE site, const long* keys, long count);
long mapGetSiteDrawOrder(HMAP map, HSITE site, long* keys, long size);

// --- Classifiers ---
HRSC mapGetRscIdent(HMAP map, HSITE site);
HRSC mapOpenRsc(const char* name);
void mapCloseRsc(HRSC rsc);
long mapGetRscName(HRSC rsc, char* name, long size);
long mapGetRscFileName(HRSC rsc, char* name, long size);
long mapSeriaDescribe(HRSC rsc, long excode, long local, RSCSERIA* seria);
long mapGetRscObjectCodeByNumber(HRSC rsc, long excode, long local, long number);   // incode, 0 none
long mapGetRscObjectFunction(HRSC rsc, long incode);
long mapGetRscObjectName(HRSC rsc, long incode, char* name, long size);
long mapGetRscSemanticName(HRSC rsc, long code, char* name, long size);

// --- Objects ---
HOBJ mapCreateSiteObject(HMAP map, HSITE site, long kind, long text);   // text != 0: local 3
HOBJ mapCreateObject(HMAP map, long sheet, long kind, long text);       // on the main site
void mapFreeObject(HOBJ obj);
long mapClearObject(HOBJ obj, long sheet, long kind);
long mapRegisterObject(HOBJ obj, long excode, long local);
long mapCommitObject(HOBJ obj);            // the key, 0 when refused
long mapObjectKey(HOBJ obj);               // 0 before the first commit
long mapObjectExcode(HOBJ obj);
// Our own: the site the object handle belongs to (the map handle for the main site), as
// mapGetSiteIdent gives it; nil for a bad handle or an object of another map.
HSITE mapGetObjectSiteIdent(HMAP map, HOBJ obj);
long mapObjectLocal(HOBJ obj);             // -1 unregistered or bad handle
long mapSeekSiteObject(HMAP map, HSITE site, HOBJ obj, long key);
long mapDeleteObject(HOBJ obj);
long mapReadCopyObject(HOBJ target, HOBJ source);          // target becomes a cursor on source's object
long mapCopyObjectAsNew(HOBJ target, HOBJ source);         // target gets the content as a new object
HOBJ mapCreateCopyObjectAsNew(HSITE site, HOBJ source);
long mapChangeObjectMap(HOBJ obj, HMAP map, HSITE site);   // the object becomes new on that site
long mapRelocateObject(HMAP map, HOBJ obj, const DOUBLEPOINT* shift, long place);   // place 3: metres
long mapRelocateObjectPlane(HOBJ obj, const DOUBLEPOINT* shift);
long mapRotateObject(HOBJ obj, const DOUBLEPOINT* centre, const double* angle);   // X towards Y
long mapObjectDirect(HOBJ obj, long subject);
long mapChangeObjectDirect(HOBJ obj, long subject);
long mapGetExclusiveSubject(HOBJ obj, long subject);      // 1 when the contour is closed
long mapObjectFrame(HOBJ obj, DFRAME* frame);

// --- Metric ---
long mapAppendPointGeoWGS84(HOBJ obj, double b, double l, long subject);
long mapAppendPointPlane(HOBJ obj, double x, double y, long subject);
long mapUpdatePointPlane(HOBJ obj, double x, double y, long number, long subject);
long mapDeletePointPlane(HOBJ obj, long number, long subject);
long mapDeletePartObject(HOBJ obj, long first, long last, long subject);
long mapPointCount(HOBJ obj, long subject);
long mapPolyCount(HOBJ obj);                               // contours, the main one included
double mapXPlane(HOBJ obj, long number, long subject);
double mapYPlane(HOBJ obj, long number, long subject);
double mapHPlane(HOBJ obj, long number, long subject);
long mapSetHPlane(HOBJ obj, double h, long number, long subject);
long mapGetPlanePoint(HOBJ obj, DOUBLEPOINT* point, long number, long subject);
long mapGetGeoPointWGS84(HOBJ obj, double* b, double* l, long number, long subject);
double mapSideDirection(HOBJ obj, long side, long subject);   // direction angle, radians
double mapDistance(const DOUBLEPOINT* first, const DOUBLEPOINT* second);
double mapLength(HOBJ obj);                                // on the ellipsoid, metres
long mapSquareEx(HOBJ obj, double* square);                // on the ellipsoid, square metres
long mapGetObjectsUnion(HOBJ first, HOBJ second, HOBJ result);
long mapCheckInsidePoint(HOBJ area, long subject, const DOUBLEPOINT* point);
long mapCheckOverlap(HOBJ area, HOBJ line, long subject, double precision);
long mapCheckInsideObject(HOBJ area, HOBJ obj);
HCROSS mapCreateObjectCrossPoints(HOBJ first, HOBJ second);   // 0 when they do not cross
long mapGetCrossCount(HCROSS cross);
long mapGetCrossPoint(HCROSS cross, long number, DOUBLEPOINT* point);
void mapFreeCrossPoints(HCROSS cross);

// --- Semantics ---
long mapSemanticAmount(HOBJ obj);
long mapSemanticCode(HOBJ obj, long number);
long mapSemanticNumber(HOBJ obj, long code);               // first of that code, 0 when absent
long mapAppendSemantic(HOBJ obj, long code, const char* value, long size);   // the new number
long mapAppendSemanticLong(HOBJ obj, long code, long value);
long mapAppendSemanticDouble(HOBJ obj, long code, double value);
long mapSetSemanticValue(HOBJ obj, long number, const char* value, long size);
long mapDeleteSemantic(HOBJ obj, long number);
long mapSemanticValue(HOBJ obj, long number, char* value, long size);
double mapSemanticDoubleValue(HOBJ obj, long number);
long mapSemanticCodeValue(HOBJ obj, long code, char* value, long size, long number);
double mapSemanticCodeDoubleValue(HOBJ obj, long code, long number);

// --- Texts ---
long mapPutText(HOBJ obj, const char* text, long subject);
long mapPutTextHorizontalAlign(HOBJ obj, long align, long subject);
long mapPutTextVerticalAlign(HOBJ obj, long align, long subject);
long mapGetText(HOBJ obj, char* text, long size, long subject);
long mapGetTextHorizontalAlign(HOBJ obj, long subject);
long mapGetTextVerticalAlign(HOBJ obj, long subject);

// --- Selection ---
HSELECT mapCreateSiteSelectContext(HMAP map, HSITE site);
HSELECT mapCreateMapSelectContext(HMAP map);
void mapDeleteSelectContext(HSELECT select);
long mapClearSelectContext(HSELECT select);                // everything selected again
long mapSelectLocal(HSELECT select, long local, long check);   // local -1: all
long mapSelectSemanticAppend(HSELECT select, long condition, long code, const char* value);
long mapSelectSemanticLink(HSELECT select, long link);
long mapSelectMeasureLink(HSELECT select, long link);
long mapSeekSiteSelectObject(HMAP map, HSITE site, HOBJ obj, HSELECT select, long flag);
long mapSeekSelectObject(HMAP map, HOBJ obj, HSELECT select, long flag);
long mapSeekSiteSelectCount(HMAP map, HSITE site, HSELECT select);
long mapSeekSelectObjectCount(HMAP map, HSELECT select);

// --- Geodesy ---
long mapGeoWGS84ToPlane3D(HMAP map, double* b, double* l, double* h);   // in place: X, Y, height
long mapPlaneToGeoWGS84(HMAP map, double* x, double* y);                // in place: B, L
long mapGeoToPlane(HMAP map, double* b, double* l);
long mapPlaneToPicture(HMAP map, double* x, double* y);
long mapPictureToPlane(HMAP map, double* x, double* y);
double mapGetShowScale(HMAP map);
long mapSetShowScale(HMAP map, double scale);
// The distance in metres; *azimuth the direction at the first point, radians.
double mapInversePositionComputation(HMAP map, double b1, double l1, double b2, double l2, double* azimuth);
// *azimuth2: the direction of travel at the end point.
long mapDirectPositionComputation(HMAP map, double b1, double l1, double azimuth, double distance,
                                  double* b2, double* l2, double* azimuth2);
// Points of the rhumb line between two geodetic points (X latitude, Y longitude), ends included.
long mapLoxodrome(HMAP map, const DOUBLEPOINT* first, const DOUBLEPOINT* second, DOUBLEPOINT* points,
                  long count);
long mapRadianToDegree(const double* radian, GEODEGREE* degree);   // 1, or -1 for a negative angle

// --- Height matrices (ESRI ASCII grid in WGS 84 degrees) ---
HMAP mapOpenMtr(const char* name, long mode);       // a map of the matrix alone
void mapCloseMtr(HMAP matrix);
long mapOpenMtrForMap(HMAP map, const char* name, long mode);   // the number of matrices, 0 failed
long mapGetMtrCount(HMAP map);
double mapGetHeightValue(HMAP map, double x, double y);          // kNoHeight when there is none
long mapGetHeightArray(HMAP map, double* heights, long count, const DOUBLEPOINT* first,
                       const DOUBLEPOINT* last);

// --- Geoid (PGM grid) ---
HGEOID mapOpenEgm2008(const char* name);
// mode 4: latitude and longitude in radians; 1: in degrees.
long mapReadEgm2008(HGEOID geoid, long mode, double b, double l, double* undulation);
void mapCloseEgm2008(HGEOID geoid);

} // extern "C"
