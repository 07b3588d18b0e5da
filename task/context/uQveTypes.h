#pragma once
// The library-exchange records: flat, fixed-layout records of the reader that the map output, the
// AIP pages, the exchange libraries and their import messages pass byte for byte. Little-endian,
// 32-bit Integers, 64-bit doubles, texts in code page 1251 arrays, dates as SYSTEMTIME, GUIDs of 16
// bytes. Every field lies at its natural alignment, so the compiler adds no padding: the asserts
// below pin each size and every offset the layouts name. Bytes no layout names are reserved and
// stay zero; a value-initialised record (`TNavPoint{}`) is all zero bytes.

#include "Codec.h"
#include "SystemTime.h"
#include "T3dPoint.h"
#include "uQveUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the exchange records are little-endian");

// A GUID in the Windows layout: 32-bit, 16-bit, 16-bit, eight bytes in the order written.
struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};
    friend bool operator==(const TGUID&, const TGUID&) = default;
};
static_assert(sizeof(TGUID) == 16);

// The GUID of its registry text "{8-4-4-4-12 hexadecimal digits}", with or without the braces (the
// server writes a uuid without them), blanks around it allowed; all zero for an empty text or one
// of another form.
TGUID GuidFromText(const std::string& text);

// ---- Points --------------------------------------------------------------------------------------

// Point types (a bit set) for which the reader fills navaid fields.
inline constexpr std::int32_t ptVor = 1, ptNdb = 2, ptTacan = 4, ptDesignated = 8, ptDme = 16, ptVorDme = 17,
                              ptMarker = 32, ptNdbMarker = 34;
// A designated point of the second kind, drawn as type 8 once a route runs through it.
inline constexpr std::int32_t ptDesignated2 = 9;

// A significant point with its navaid.
struct TNavPoint {
    std::int32_t id = 0;                 // 0: not read
    std::int32_t pointType = 0;
    std::int32_t adhp = 0;               // aerodrome the point belongs to
    std::uint8_t reserved12[4] = {};
    TGUID guid;
    SYSTEMTIME validFrom;
    SYSTEMTIME validUntil;
    std::uint8_t reserved64[32] = {};
    char ident[16] = {};                 // navaid code_id, or a designated point's name
    char locationIndicator[8] = {};      // filled by the ARINC 424 import
    std::uint8_t reserved120[4] = {};
    char region[4] = {};                 // world_region padded to 3 characters, then a zero byte
    double magVar = 0;                   // degrees
    std::uint8_t reserved136[24] = {};
    std::int32_t magVarPresent = 0;      // set by the ARINC 424 import
    std::uint8_t reserved164[4] = {};
    T3dPoint position;                   // kind 9, radians; height: navaid elevation in metres
    std::uint8_t reserved200[64] = {};
    std::int32_t chartValues[2] = {};    // kept by the AIP chart generator in points of its own
    std::uint8_t reserved272[56] = {};
    char ndbClass[2] = {};               // ARINC 424 NDB class, its first two characters (import)
    std::uint8_t reserved330[30] = {};
    char channel[8] = {};                // DME or TACAN channel
    double frequency = 0;                // Hz
    std::uint8_t reserved376[8] = {};
    char name[64] = {};
    char nameAlt[64] = {};
    std::uint8_t reserved512[80] = {};
};
using TNavPoints = std::vector<TNavPoint>;

// ---- Route segments and services -----------------------------------------------------------------

// One call sign of a service: the reader fills the text of the first entry only.
struct TCallSignEntry {
    std::int32_t rowId = 0;      // callsign_detail id, set on import
    std::int32_t language = 0;   // set on import
    char text[56] = {};
};
static_assert(sizeof(TCallSignEntry) == 64);

// An air traffic service of an object; the language is the list it is delivered in.
struct TServiceRec {
    std::uint8_t reserved0[4] = {};
    std::int32_t used = 0;              // 1 when the element holds a service
    std::uint8_t reserved8[96] = {};
    char typeCode[16] = {};             // txt_code of the service type, at most 4 characters
    std::uint8_t reserved120[88] = {};
    T3dPoint radar;                     // kind 0: no radar; radians, elevation in metres (import)
    std::uint32_t frequency = 0;        // Hz, the low 32 bits
    std::uint32_t receiveFrequency = 0; // Hz, 0 none (import)
    std::uint8_t reserved248[16] = {};
    char emission[16] = {};             // CODE_EM_RDO code (import)
    std::uint8_t reserved280[64] = {};
    TCallSignEntry callSigns[4];
    std::int32_t callSignCount = 0;     // set by the ARINC 424 library
    std::int32_t selcal = 0;            // not 0: SELCAL available (import)
    std::uint8_t reserved608[8] = {};
    char remark[64] = {};               // import
};
using TQveServiceList = std::vector<TServiceRec>;

// Directions of a segment (offset 1412).
inline constexpr std::int32_t kBothWays = 0, kAgainstRoute = -1, kAlongRoute = 1;
// Usage bits (offset 2616), by usage class VFR, OAT, GAT, CAT.
inline constexpr std::int32_t kUsageVfr = 1, kUsageOat = 2, kUsageGat = 4, kUsageCat = 8;

// A route segment: a rte_seg row and the point of the next row of its route.
struct TEnrouteSegment {
    std::int32_t id = 0;
    std::int32_t seqNr = 0;               // set by the ARINC 424 library
    TGUID guid;
    SYSTEMTIME validFrom;                 // set by the ARINC 424 library
    std::uint8_t reserved40[40] = {};
    char airac[8] = {};                   // set by the ARINC 424 library
    std::uint8_t reserved88[16] = {};
    char designator[8] = {};              // at most 5 characters
    char regionCode[8] = {};              // set by the ARINC 424 library
    char attribute300[8] = {};            // written by the route output as attribute 300 when filled
    TNavPoint start;                      // without GUID
    TNavPoint end;                        // without GUID
    TVerticalLimits limits;               // minimum altitude in metres at block offset 20
    double lengthKm = 0;
    double widthNm = 0;                   // one decimal
    std::int32_t track = 0;               // magnetic, degrees; -1 when null
    std::int32_t reverseTrack = 0;
    std::uint8_t reserved1400[12] = {};
    std::int32_t direction = 0;           // kBothWays, kAgainstRoute, kAlongRoute
    std::uint8_t reserved1416[72] = {};
    TVerticalLimits cdrBands[3];          // CDR classes 1, 2, 3
    std::uint8_t reserved1680[408] = {};
    char cdrText[64] = {};                // "CDR1 900/1500;3000/4500;", at most 63 characters
    std::int32_t cdrCoversSegment = 0;    // 1 when every CDR class present covers the segment's band
    std::int32_t levelClass = 0;          // the CDR class digits present as one number (1 and 3: 13)
    TVerticalLimits otherBand;            // last usage row of no known class
    std::uint8_t reserved2224[136] = {};
    TVerticalLimits usageBands[4];        // VFR, OAT, GAT, CAT
    std::int32_t usageBits = 0;
    std::uint8_t reserved2620[36] = {};
    std::int32_t border = 0;              // "GEO_BORDER" id
    std::int32_t used = 0;                // set by the ARINC 424 library
};
using TQveEnroute = std::vector<TEnrouteSegment>;

// ---- Airspaces -----------------------------------------------------------------------------------

// Element kinds of an outline.
inline constexpr std::int32_t mkVertex = 0, mkRhumbLine = 1, mkArcLeft = 2, mkArcRight = 3, mkStateBorder = 4,
                              mkCircle = 5, mkEllipse = 6;

// One element of an airspace or obstacle outline.
struct TMetricItem {
    std::int32_t kind = 0;                // mkVertex .. mkEllipse
    std::int32_t stateId = 0;             // "GEO_BORDER" id of an mkStateBorder element
    std::uint8_t reserved8[16] = {};
    T3dPoint point;                       // vertex or centre, radians; height: radius or corridor width (m)
    // Arc centre with the arc radius in metres as height. Circles and ellipses keep the axis ratio
    // in its x (offset 64) and the azimuth of the first axis in degrees in its y (offset 72).
    T3dPoint centre;
    std::uint8_t reserved88[16] = {};
};
using TBaseMetric = std::vector<TMetricItem>;

// An airspace with its limits and ATS units.
struct TAirspaceRec {
    std::int32_t id = 0;
    std::int32_t spaceType = 0;           // number in the type list, 10 for none of them
    std::uint8_t reserved8[4] = {};
    std::int32_t workHours = 0;
    TGUID guid;
    SYSTEMTIME validFrom;                 // set by the ARINC 424 library, as airac
    std::uint8_t reserved48[40] = {};
    char airac[8] = {};
    char ident[16] = {};
    std::uint8_t reserved112[24] = {};
    char identAlt[16] = {};
    char region[8] = {};                  // at most 4 characters
    char spaceClass[8] = {};
    std::uint8_t reserved168[16] = {};
    char name[32] = {};
    char nameAlt[32] = {};
    std::uint8_t reserved248[16] = {};
    TVerticalLimits limits;               // aerodrome elevation (m) in the block's adElevation
    std::uint8_t reserved328[112] = {};
    TServiceRec services[3];              // call signs of language 7
    TServiceRec servicesAlt[3];           // call signs of language 24
    std::uint8_t reserved4520[84] = {};
    std::int32_t hasOutline = 0;
};

// The working-hours texts by the working-hours code number of an airspace (TAirspaceRec::workHours):
// the Russian and the English text joined by a colon.
inline constexpr std::array<const char*, 7> WorkHoursList = {
    "круглосуточно:H24", "дневное время:HJ", "не установлено:HX", "по запросу:HO",
    "по НОТАМ:NOTAM",    "по графику:TIMSH", "разрешение органа ОВД:ATC"};

// ---- Obstacles -----------------------------------------------------------------------------------

// An obstacle in its construction state valid on the reader's working date.
struct TObstacleRec {
    std::int32_t id = 0;
    std::uint8_t reserved4[4] = {};
    TGUID guid;
    SYSTEMTIME stateDate;                 // set by the ARINC 424 library
    std::uint8_t reserved40[52] = {};
    std::int32_t metricKind = 0;          // 0 point, 1 line, 2 surface; from the ARINC 424 library 3: mobile
    std::int32_t group = 0;               // 2 for a group; from the ARINC 424 library not 0: a group
    std::int32_t marking = 0;             // 2 for markers
    // Up to typeName sent by the ARINC 424 library only.
    std::int32_t lightMode = 0;           // its decimal text is the CODE_LIGHT_MODE code
    std::uint8_t reserved108[4] = {};
    std::uint8_t frangible = 0;           // not 0: frangible
    std::uint8_t reserved113[7] = {};
    char region[4] = {};                  // ICAO region
    std::uint8_t reserved124[20] = {};
    char aerodrome[8] = {};               // code of the aerodrome the obstacle belongs to
    std::uint8_t reserved152[24] = {};
    char typeName[16] = {};               // from the ARINC 424 library: the obstacle's identifier
    std::uint8_t reserved192[16] = {};
    T3dPoint position;                    // first vertex; height: elevation of the state in metres
    std::uint8_t reserved240[40] = {};
    double boxLength = 0;                 // sent by the ARINC 424 library, as the next fields to name
    double boxWidth = 0;
    double heightAboveGround = 0;         // metres
    std::uint8_t reserved304[60] = {};
    char pattern[4] = {};                 // marking pattern: "MC", "CQ", "HB", "VB", "FL", "MR"
    char firstColour[4] = {};             // marking colours, code_colour_marked codes
    char secondColour[4] = {};
    std::uint8_t reserved376[56] = {};
    char lightColour = 0;                 // 'B', 'G', 'P', 'R', 'W', 'Y'
    std::uint8_t reserved433[31] = {};
    char name[52] = {};
    char link = 0;                        // '3': a new obstacle belongs to the aerodrome at 144
    std::uint8_t reserved517[307] = {};
};

// Bits of an obstacle's marking (attribute 600 of its vector).
inline constexpr std::uint8_t obMarked = 1, obGroup = 2;
// The bits of an obstacle's marking and group numbers (2: markers, 2: a group).
inline std::uint8_t ObstacleMarkingBits(std::int32_t marking, std::int32_t group) {
    return std::uint8_t((marking == 2 ? obMarked : 0) | (group == 2 ? obGroup : 0));
}

// An obstacle near an aerodrome as the aerodrome readers keep it; held in memory only.
struct TAdHpObstacle {
    std::int32_t id = 0;
    std::uint8_t marking = 0;             // obMarked, obGroup
    std::uint8_t zero = 0;
    char name[33] = {};                   // at most 32 characters
    char typeName[33] = {};               // at most 32 characters
    std::int32_t metricKind = 0;          // 0 point, 1 line, 2 surface
    double elevation = 0;                 // metres
    double heightAboveGround = 0;         // metres
    TBaseMetric outline;
    // Filled by the aerodrome readers, kind 9 when given: distance (m) and bearing (degrees) from
    // the threshold or object; distance along the runway centre line and to it (m).
    T3dPoint fromReference;
    T3dPoint fromCentreLine;
};

// ---- Procedures ----------------------------------------------------------------------------------

// Procedure kinds (TProcHeader offset 4).
inline constexpr std::int32_t pkSid = 1, pkStar = 2, pkApproach = 3, pkHolding = 4;

// A terminal procedure or holding.
struct TProcHeader {
    std::int32_t id = 0;
    std::int32_t kind = 0;                // pkSid .. pkHolding
    TGUID guid;
    SYSTEMTIME validFrom;
    SYSTEMTIME validUntil;
    std::uint8_t reserved56[24] = {};
    char airac[8] = {};
    char designatorLong[32] = {};         // the same text as `designator`
    char designator[8] = {};
    char aerodromeIcao[8] = {};
    TGUID aerodromeGuid;                  // holding: GUID of its STAR
    TNavPoint transitionFix;
    std::uint8_t reserved744[16] = {};
    TGUID ilsGuid;
    std::uint8_t reserved776[16] = {};
    TGUID runwayGuid;                     // holding: of its object
    std::uint8_t reserved808[4] = {};
    std::int32_t routeType = 0;           // 2 RNA, 1 another code, 0 none
    std::int32_t alwaysOne = 0;
    std::int32_t alwaysFour = 0;
    std::uint8_t reserved824[4] = {};
    std::int32_t categoryMask = 0;
    char categoryCode[8] = {};
    char runwayDesignator[7] = {};
    char routeTypeFirst = 0;
    char routeTypeCode[8] = {};
    double rnp = 0;
    std::uint8_t reserved864[32] = {};
    char availability[16] = {};
    std::uint8_t reserved912[216] = {};
    char comFailure[128] = {};
    std::uint8_t reserved1256[128] = {};
    char remarks[64] = {};
    std::uint8_t reserved1448[296] = {};
    char missedApproach[64] = {};
    std::uint8_t reserved1808[28] = {};
    std::int32_t runwayDirection = 0;     // holding: its object
    std::uint8_t reserved1840[4] = {};
    std::int32_t hasLegs = 0;
};

// The end of a procedure leg as the flight-path construction leaves it for the next leg.
struct TLegEnd {
    std::int32_t endKind = 0;             // 1 at its fix, 2 course to a fix, 3 altitude, 4 other ends
    std::int32_t fixOutput = 0;           // 0: no fix label at this end
    T3dPoint fixPoint;                    // geodetic
    char navaidIdent[8] = {};
    std::int32_t bearing = 0;             // whole degrees from the reference navaid, -1 none
    std::int32_t distance = 0;            // whole metres from the reference navaid, -1 none
    T3dPoint nextStart;                   // kind 9
    double magneticCourse = 0;
    double trueCourse = 0;
    std::int32_t lower = 0;               // metres
    std::int32_t upper = 0;
    std::int32_t constraint = 0;
    std::int32_t set = 0;                 // 1 once computed
};

// One leg of a procedure.
struct TProcLeg {
    std::int32_t id = 0;
    std::int32_t seqNr = 0;
    TGUID guid;                           // of the procedure, as the leg row gives it
    SYSTEMTIME validFrom;                 // copied from the header, as are the next three
    SYSTEMTIME validUntil;
    std::uint8_t reserved56[24] = {};
    char airac[8] = {};
    TGUID procedureGuid;
    char pathTerminator[4] = {};
    char phase[4] = {};
    char fixRole[8] = {};
    char turnValidCode[8] = {};           // set by the ARINC 424 library
    std::uint8_t reserved128[20] = {};
    std::int32_t turnValid = 0;           // 2 Y, 1 another code, 0 none
    TNavPoint fix;
    std::uint8_t reserved744[592] = {};
    TNavPoint navaid;                     // reference navaid
    double course = 0;                    // whole degrees
    std::uint8_t courseKind = 0;          // set by the ARINC 424 library: 1 or 3 true, else magnetic
    std::uint8_t reserved1937[3] = {};
    std::int32_t turnDirection = 0;       // -1 left, 1 right, 0 none
    std::int32_t speed = 0;               // km/h
    std::int32_t speedReference = 0;      // set by the ARINC 424 library
    std::int32_t bankAngle = 0;
    std::int32_t distance = 0;            // metres
    std::int32_t duration = 0;            // seconds
    std::uint8_t reserved1964[4] = {};
    TVerticalLimits altitudes;            // lower and upper altitude in metres, references, level texts
    std::int32_t altitudeDescription = 0; // 1 LA, 2 BH, 3 L, 4 B, 0 other
    std::uint8_t reserved2036[36] = {};
    double theta = 0;                     // whole degrees, 1 to 360
    double rho = 0;                       // metres
    double verticalAngle = 0;             // degrees
    double arcRadius = 0;                 // metres, RF and AF legs
    std::uint8_t reserved2104[8] = {};
    TLegEnd legEnd;
    std::uint8_t reserved2232[596] = {};
    std::int32_t used = 0;                // 1 when the record holds a leg
};
using TQveProcEnroute = std::vector<TProcLeg>;

// A holding, built from its first holding leg.
struct THoldingRec {
    std::int32_t id = 0;
    std::int32_t holdingKind = 0;         // set by the ARINC 424 library: 0 terminal, 1 en-route
    std::uint8_t reserved8[16] = {};
    SYSTEMTIME validFrom;                 // set by the ARINC 424 library, as the fields up to fix
    std::uint8_t reserved40[40] = {};
    char airac[8] = {};
    char aerodromeIcao[8] = {};
    TNavPoint fix;
    char designator[32] = {};             // set by the ARINC 424 library
    std::uint8_t reserved720[296] = {};
    // The leg's altitude block, with the speed limit in km/h in the first 4 bytes after the minimum
    // altitude slot (offset 1040) and 1 in its flag (1044) when it was taken over.
    TVerticalLimits altitudes;
    // Whole degrees; the ARINC 424 library sends the outbound course here (-1 not given).
    double inboundCourse = 0;
    std::uint8_t reserved1088[8] = {};
    std::int32_t turnDirection = 0;
    std::int32_t level = 0;               // set by the ARINC 424 library, as the fields up to used
    std::int32_t levelUse = 0;            // a CODE_HOLD_USE code written as a number
    std::int32_t length = 0;              // metres
    std::int32_t duration = 0;            // outbound leg, seconds
    std::int32_t width = 0;               // metres
    std::int32_t radius = 0;              // metres
    std::uint8_t reserved1124[8] = {};
    std::int32_t used = 0;
};

// ---- Aerodromes ----------------------------------------------------------------------------------

struct TAdHpRec {
    std::int32_t id = 0;
    std::int32_t mapType = 0;             // written by the aerodrome output as semantic 500
    std::uint8_t reserved8[4] = {};
    std::int32_t kind = 0;                // 0 JOINT .. 6 EXP; 4 heliport, 5 landing site
    TGUID guid;
    std::uint8_t reserved32[64] = {};
    char codeId[8] = {};
    char icao[8] = {};
    char iata[4] = {};
    char region[4] = {};                  // decimal text of the region id (import: ICAO region code)
    std::uint8_t reserved120[12] = {};
    std::int32_t workHours = 0;
    std::uint8_t reserved136[136] = {};
    double magVar = 0;
    std::uint8_t reserved280[24] = {};
    std::int32_t magVarPresent = 0;       // set by the ARINC 424 library
    std::uint8_t reserved308[4] = {};
    T3dPoint reference;                   // reference point; height: elevation in metres
    std::uint8_t reserved344[440] = {};
    char name[48] = {};
    char nameAlt[48] = {};
    std::uint8_t reserved880[936] = {};
    std::int32_t flightRules = 0;         // sent by the ARINC 424 library: 0 VFR, 1 IFR
    std::int32_t transitionAltitude = 0;  // sent by the ARINC 424 library, metres
    std::uint8_t reserved1824[264] = {};
    char runways[64] = {};                // designators, each followed by ";"
    std::uint8_t reserved2152[48] = {};
    // The tower service block, 2200 to 2879.
    std::uint8_t towerReserved2200[120] = {};
    std::uint32_t towerFrequency = 0;     // Hz
    std::uint8_t towerReserved2324[104] = {};
    std::int32_t towerLanguage = 0;       // 2 language 7, 1 language 24, 0 no tower
    char towerCallSign[56] = {};
    std::uint8_t towerReserved2488[204] = {};
    std::int32_t hasTower = 0;
    std::uint8_t towerReserved2696[184] = {};
    std::uint8_t reserved2880[1304] = {};
    char tacanLatin[4] = {};
    char tacanCyrillic[4] = {};
    char tacanChannel[4] = {};
    std::uint8_t reserved4196[84] = {};
};

struct TRwyDirectionRec {
    std::int32_t id = 0;
    std::int32_t stopwayLength = 0;       // sent by the ARINC 424 library
    std::uint8_t reserved8[120] = {};
    char icao[16] = {};                   // sent by the ARINC 424 library
    char designator[8] = {};
    double magBearing = 0;
    double trueBearing = 0;
    double meht = 0;                      // metres
    std::uint8_t reserved176[32] = {};
    double vasisAngle = 0;                // degrees
    double obstacleSlope = 0;
    T3dPoint threshold;                   // height: elevation in metres
    std::uint8_t reserved256[16] = {};
    std::int32_t protectionLength = 0;    // metres (import: runway length)
    std::int32_t protectionWidth = 0;     // metres (import: runway width)
    std::uint8_t reserved280[576] = {};
    std::int32_t tora = 0;
    std::uint8_t reserved860[204] = {};
    std::int32_t toda = 0;
    std::uint8_t reserved1068[204] = {};
    std::int32_t asda = 0;
    std::uint8_t reserved1276[204] = {};
    std::int32_t lda = 0;
    std::uint8_t reserved1484[236] = {};
};

// ---- Surfaces -----------------------------------------------------------------------------------

// A surface as the aerodrome infrastructure records embed it.
struct TSurfaceDescription {
    char composition[32] = {};            // name of the composition, at most 31 characters
    std::uint8_t condition = 0;           // 1 poor, 2 fair, 3 good, 0 other
    std::uint8_t status = 0;              // 0 F.., 1 W.., 2 P.., 3 C.., 4 S.. by the status code's letter
};
static_assert(sizeof(TSurfaceDescription) == 34);

// ---- Classifier codes ----------------------------------------------------------------------------
// The codes of the program's classifier are the file format of the map output: a later run finds,
// reads back and compares its objects by them, and people and other tools read the charts by them.

// Object codes, with the local each is registered with.
inline constexpr std::int32_t ocPoint = 2000100;            // point: significant point or navaid
inline constexpr std::int32_t ocPointLabel = 2000200;       // vector: label of a point (5000 m)
inline constexpr std::int32_t ocFix = 2001100;              // point: procedure fix that is not a navaid
inline constexpr std::int32_t ocFixLabel = 2001200;         // vector: label of such a fix (1000 m)
inline constexpr std::int32_t ocLandingAid = 2000500;       // vector: ILS localizer, glide path, MLS azimuth
inline constexpr std::int32_t ocSegmentOneWay = 3000200;    // line: ATS route segment, one direction
inline constexpr std::int32_t ocSegmentTwoWay = 3000100;    // line: ATS route segment, both directions
inline constexpr std::int32_t ocMrRoute = 3000500;          // line: "MR" route (start, middle, end)
inline constexpr std::int32_t ocSegmentClassLabel = 3000300;   // vector: digits of the CDR classes
inline constexpr std::int32_t ocSegmentCdrLabel = 3000400;     // vector: CDR remark and merged limits
inline constexpr std::int32_t ocLegPath = 3001000;          // line: flight path of a procedure leg
inline constexpr std::int32_t ocHoldingArrow = 3001100;     // vector: course arrow of a holding
inline constexpr std::int32_t ocAirspaceSecond = 4000100;   // line: airspace border, second kind
inline constexpr std::int32_t ocAirspaceFirst = 4000500;    // line: airspace border, first kind
inline constexpr std::int32_t ocAirspaceLabel = 4000200;    // vector: airspace label (5000 m)
inline constexpr std::int32_t ocAerodrome = 5000100;        // point: aerodrome or heliport
inline constexpr std::int32_t ocAerodromeLabel = 5000200;   // vector: aerodrome label (5000 m)
inline constexpr std::int32_t ocSurfaceFirst = 5100100;     // area: first surface kind, protection area
inline constexpr std::int32_t ocThresholdCoordText = 5100110;   // text
inline constexpr std::int32_t ocRunwayLabel = 5100120;      // text
inline constexpr std::int32_t ocRunwayProfileText = 5100130;    // text
inline constexpr std::int32_t ocNameText = 5100140;         // text
inline constexpr std::int32_t ocThresholdElevText = 5100150;    // text
inline constexpr std::int32_t ocProtectionSizeText = 5100160;   // text
inline constexpr std::int32_t ocRunwayCentreLine = 5100200;     // line
inline constexpr std::int32_t ocRunwayArrow = 5100300;      // vector
inline constexpr std::int32_t ocReferencePoint = 5000301;   // point
inline constexpr std::int32_t ocGate = 5100400;             // point
inline constexpr std::int32_t ocTaxiRoute = 5100500;        // line
inline constexpr std::int32_t ocGroundLight = 5000610;      // point
inline constexpr std::int32_t ocLightGroup = 5000620;       // line
inline constexpr std::int32_t ocSurfaceSecond = 5100600;    // area
inline constexpr std::int32_t ocSurfaceThird = 5100700;     // area
inline constexpr std::int32_t ocSurfaceFourth = 5100800;    // area
inline constexpr std::int32_t ocObstacle = 6000100;         // vector: 3-D vector at obstacle height

inline constexpr std::array<std::int32_t, 35> ObjectCodes = {
    ocPoint, ocPointLabel, ocFix, ocFixLabel, ocLandingAid, ocSegmentOneWay, ocSegmentTwoWay, ocMrRoute,
    ocSegmentClassLabel, ocSegmentCdrLabel, ocLegPath, ocHoldingArrow, ocAirspaceSecond, ocAirspaceFirst,
    ocAirspaceLabel, ocAerodrome, ocAerodromeLabel, ocSurfaceFirst, ocThresholdCoordText, ocRunwayLabel,
    ocRunwayProfileText, ocNameText, ocThresholdElevText, ocProtectionSizeText, ocRunwayCentreLine, ocRunwayArrow,
    ocReferencePoint, ocGate, ocTaxiRoute, ocGroundLight, ocLightGroup, ocSurfaceSecond, ocSurfaceThird,
    ocSurfaceFourth, ocObstacle};

// Scratch objects of the output runs, never committed as part of a chart.
inline constexpr std::int32_t ocScratchLine = 1000000;      // line: a segment against the limiting object
inline constexpr std::int32_t ocScratchPicked = 1000001;    // area: the picked limiting object; line: a measured point list
inline constexpr std::int32_t ocScratchOutline = 10000000;  // area: outline comparison of the airspace output

// Semantic codes.
inline constexpr std::int32_t smHeightAboveGround = 1, smElevation = 4, smName = 9, smLocationIndicator = 10,
    smIdent = 11, smWorkHours = 12, smIdentAlt = 13, smNameAlt = 19, smLowerText = 20, smUpperText = 21,
    smMagVar = 23, smUsageUpperText = 24, smUsageLowerText = 25, smDistanceText = 26, smConstraintText = 27,
    smCallSign = 30, smCallSign2 = 31, smFrequency = 35, smFrequency2 = 36, smSpacingAlong = 50,
    smSpacingAcross = 51, smLightsAlong = 53, smLightsAcross = 52, smRegion = 54, smStatus = 99,
    smPointType = 200, smLatitudeText = 201, smLongitudeText = 202, smChannel = 203, smFixRole = 205,
    smLandingAidKind = 210, smFixDirection = 211, smLevelClass = 300, smCourse = 301, smReverseCourse = 302,
    smLengthKm = 303, smEndIdents = 304, smCdrText = 306, smProcedureKind = 310, smStartSymbol = 311,
    smEndSymbol = 312, smUsageBits = 313, smLowerLevel = 321, smThickness = 322, smClass1Lower = 331,
    smClass2Lower = 333, smClass3Lower = 335, smClass1Thickness = 332, smClass2Thickness = 334,
    smClass3Thickness = 336, smAirspaceType = 400, smAirspaceClasses = 401, smAerodromeType = 500,
    smRunwayTrueBearing = 501, smRunwayMagBearing = 504, smRunwaySections = 505, smGateName = 506,
    smTaxiRouteKind = 510, smSymmetric = 520, smIntensity = 521, smObstacleMarking = 600, smNumber = 701,
    smTimeText = 702, smLabelNumber = 704, smArrowValue = 705, smConstraintKind = 707, smFixBearing = 708,
    smFixDistance = 709, smPathTerminator = 710, smProcedureText = 711;

inline constexpr std::array<std::int32_t, 70> SemanticCodes = {
    smHeightAboveGround, smElevation, smName, smLocationIndicator, smIdent, smWorkHours, smIdentAlt, smNameAlt,
    smLowerText, smUpperText, smMagVar, smUsageUpperText, smUsageLowerText, smDistanceText, smConstraintText,
    smCallSign, smCallSign2, smFrequency, smFrequency2, smSpacingAlong, smSpacingAcross, smLightsAlong,
    smLightsAcross, smRegion, smStatus, smPointType, smLatitudeText, smLongitudeText, smChannel, smFixRole,
    smLandingAidKind, smFixDirection, smLevelClass, smCourse, smReverseCourse, smLengthKm, smEndIdents, smCdrText,
    smProcedureKind, smStartSymbol, smEndSymbol, smUsageBits, smLowerLevel, smThickness, smClass1Lower,
    smClass2Lower, smClass3Lower, smClass1Thickness, smClass2Thickness, smClass3Thickness, smAirspaceType,
    smAirspaceClasses, smAerodromeType, smRunwayTrueBearing, smRunwayMagBearing, smRunwaySections, smGateName,
    smTaxiRouteKind, smSymmetric, smIntensity, smObstacleMarking, smNumber, smTimeText, smLabelNumber,
    smArrowValue, smConstraintKind, smFixBearing, smFixDistance, smPathTerminator, smProcedureText};
// The database id of an object's source row; a composed route line carries several.
inline constexpr std::int32_t DbIdSemantic = 32900;
inline constexpr std::int32_t StatusSemantic = smStatus;

// Written where they are used: the turn result of a leg, a Windows colour value, and the links
// between an owner and its labels or children (one child link per child).
inline constexpr std::int32_t smTurnResult = 308, smColour = 31002;
inline constexpr std::int32_t ChildLinkSemantic = 32804, ParentLinkSemantic = 32805;

// Lower level and thickness of the CDR classes 1 to 3, in the order SemanticCodes holds them.
inline constexpr std::array<std::int32_t, 3> ClassLowerCodes = {smClass1Lower, smClass2Lower, smClass3Lower};
inline constexpr std::array<std::int32_t, 3> ClassThicknessCodes = {smClass1Thickness, smClass2Thickness,
                                                                   smClass3Thickness};

// The start of a merge of levels: lower 30000, upper 0, no texts.
inline constexpr TVerticalLimits DefaultVerticalLimits{.lower = 30000, .upper = 0};

// Symbol size of a route segment's end by its point's type; 0 for any other type.
struct TSymbolSize {
    std::int32_t pointType;
    double size;
};
inline constexpr std::array<TSymbolSize, 8> SymbolSizes = {{
    {ptVor, 3.0}, {ptNdb, 3.5}, {ptDesignated, 2.3}, {ptDesignated2, 2.3}, {ptDme, 2.5}, {ptVorDme, 2.0}, {ptMarker, 2.8},
    {ptNdbMarker, 3.5}}};

// ---- Texts of the records ------------------------------------------------------------------------

// Writes `utf8` into a text field of `record` in code page 1251: at most `maxChars` characters,
// then a zero byte. A text of full width puts that byte on the first byte of the next field, whose
// own write then replaces it; nothing is written past the record.
template <class Record, std::size_t N>
void PutText(Record& record, char (&field)[N], std::size_t maxChars, const std::string& utf8) {
    char* const end = reinterpret_cast<char*>(&record) + sizeof(Record);
    win::copyToCp1251(field, std::min<std::size_t>(maxChars + 1, std::size_t(end - field)), utf8);
}
// The text of a field, up to its zero byte or its width.
template <std::size_t N>
std::string RecordText(const char (&field)[N]) {
    return win::fromCp1251(field, N);
}

// ---- Layout ------------------------------------------------------------------------------------

#define QVE_LAYOUT(Record, size)                                                                      \
    static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>);         \
    static_assert(sizeof(Record) == (size))
#define QVE_AT(Record, field, offset) static_assert(offsetof(Record, field) == (offset), #Record "." #field)

QVE_LAYOUT(TNavPoint, 592);
QVE_AT(TNavPoint, pointType, 4); QVE_AT(TNavPoint, adhp, 8); QVE_AT(TNavPoint, guid, 16);
QVE_AT(TNavPoint, validFrom, 32); QVE_AT(TNavPoint, validUntil, 48); QVE_AT(TNavPoint, ident, 96);
QVE_AT(TNavPoint, locationIndicator, 112); QVE_AT(TNavPoint, region, 124); QVE_AT(TNavPoint, magVar, 128);
QVE_AT(TNavPoint, magVarPresent, 160); QVE_AT(TNavPoint, position, 168); QVE_AT(TNavPoint, chartValues, 264);
QVE_AT(TNavPoint, ndbClass, 328); QVE_AT(TNavPoint, channel, 360); QVE_AT(TNavPoint, frequency, 368); QVE_AT(TNavPoint, name, 384);
QVE_AT(TNavPoint, nameAlt, 448);

QVE_LAYOUT(TServiceRec, 680);
QVE_AT(TServiceRec, used, 4); QVE_AT(TServiceRec, typeCode, 104); QVE_AT(TServiceRec, frequency, 240);
QVE_AT(TServiceRec, callSigns, 344); QVE_AT(TServiceRec, callSignCount, 600);
QVE_AT(TServiceRec, radar, 208); QVE_AT(TServiceRec, receiveFrequency, 244); QVE_AT(TServiceRec, emission, 264);
QVE_AT(TServiceRec, selcal, 604); QVE_AT(TServiceRec, remark, 616);
static_assert(offsetof(TServiceRec, callSigns) + offsetof(TCallSignEntry, text) == 352);

QVE_LAYOUT(TEnrouteSegment, 2664);
QVE_AT(TEnrouteSegment, seqNr, 4); QVE_AT(TEnrouteSegment, guid, 8); QVE_AT(TEnrouteSegment, validFrom, 24);
QVE_AT(TEnrouteSegment, airac, 80); QVE_AT(TEnrouteSegment, designator, 104); QVE_AT(TEnrouteSegment, regionCode, 112);
QVE_AT(TEnrouteSegment, attribute300, 120); QVE_AT(TEnrouteSegment, start, 128); QVE_AT(TEnrouteSegment, end, 720);
QVE_AT(TEnrouteSegment, limits, 1312); QVE_AT(TEnrouteSegment, lengthKm, 1376); QVE_AT(TEnrouteSegment, widthNm, 1384);
QVE_AT(TEnrouteSegment, track, 1392); QVE_AT(TEnrouteSegment, reverseTrack, 1396);
QVE_AT(TEnrouteSegment, direction, 1412); QVE_AT(TEnrouteSegment, cdrBands, 1488);
QVE_AT(TEnrouteSegment, cdrText, 2088); QVE_AT(TEnrouteSegment, cdrCoversSegment, 2152);
QVE_AT(TEnrouteSegment, levelClass, 2156); QVE_AT(TEnrouteSegment, otherBand, 2160);
QVE_AT(TEnrouteSegment, usageBands, 2360); QVE_AT(TEnrouteSegment, usageBits, 2616);
QVE_AT(TEnrouteSegment, border, 2656); QVE_AT(TEnrouteSegment, used, 2660);
static_assert(offsetof(TEnrouteSegment, limits) + offsetof(TVerticalLimits, routeData) == 1332);

QVE_LAYOUT(TMetricItem, 104);
QVE_AT(TMetricItem, stateId, 4); QVE_AT(TMetricItem, point, 24); QVE_AT(TMetricItem, centre, 56);
static_assert(offsetof(TMetricItem, point) + offsetof(T3dPoint, h) == 48);
static_assert(offsetof(TMetricItem, centre) + offsetof(T3dPoint, x) == 64);
static_assert(offsetof(TMetricItem, centre) + offsetof(T3dPoint, y) == 72);
static_assert(offsetof(TMetricItem, centre) + offsetof(T3dPoint, h) == 80);

QVE_LAYOUT(TAirspaceRec, 4608);
QVE_AT(TAirspaceRec, spaceType, 4); QVE_AT(TAirspaceRec, workHours, 12); QVE_AT(TAirspaceRec, guid, 16);
QVE_AT(TAirspaceRec, ident, 96); QVE_AT(TAirspaceRec, identAlt, 136); QVE_AT(TAirspaceRec, region, 152);
QVE_AT(TAirspaceRec, spaceClass, 160); QVE_AT(TAirspaceRec, name, 184); QVE_AT(TAirspaceRec, nameAlt, 216);
QVE_AT(TAirspaceRec, limits, 264); QVE_AT(TAirspaceRec, services, 440); QVE_AT(TAirspaceRec, servicesAlt, 2480);
QVE_AT(TAirspaceRec, hasOutline, 4604); QVE_AT(TAirspaceRec, validFrom, 32); QVE_AT(TAirspaceRec, airac, 88);
static_assert(offsetof(TAirspaceRec, limits) + offsetof(TVerticalLimits, adElevation) == 272);

QVE_LAYOUT(TObstacleRec, 824);
QVE_AT(TObstacleRec, guid, 8); QVE_AT(TObstacleRec, stateDate, 24); QVE_AT(TObstacleRec, metricKind, 92);
QVE_AT(TObstacleRec, group, 96); QVE_AT(TObstacleRec, marking, 100); QVE_AT(TObstacleRec, typeName, 176);
QVE_AT(TObstacleRec, position, 208); QVE_AT(TObstacleRec, heightAboveGround, 296); QVE_AT(TObstacleRec, name, 464);
QVE_AT(TObstacleRec, lightMode, 104); QVE_AT(TObstacleRec, frangible, 112); QVE_AT(TObstacleRec, region, 120);
QVE_AT(TObstacleRec, aerodrome, 144); QVE_AT(TObstacleRec, boxLength, 280); QVE_AT(TObstacleRec, boxWidth, 288);
QVE_AT(TObstacleRec, pattern, 364); QVE_AT(TObstacleRec, firstColour, 368); QVE_AT(TObstacleRec, secondColour, 372);
QVE_AT(TObstacleRec, lightColour, 432); QVE_AT(TObstacleRec, link, 516);
static_assert(offsetof(TObstacleRec, position) + offsetof(T3dPoint, x) == 216 &&
              offsetof(TObstacleRec, position) + offsetof(T3dPoint, y) == 224 &&
              offsetof(TObstacleRec, position) + offsetof(T3dPoint, h) == 232);

QVE_LAYOUT(TProcHeader, 1848);
QVE_AT(TProcHeader, kind, 4); QVE_AT(TProcHeader, guid, 8); QVE_AT(TProcHeader, validFrom, 24);
QVE_AT(TProcHeader, validUntil, 40); QVE_AT(TProcHeader, airac, 80); QVE_AT(TProcHeader, designatorLong, 88);
QVE_AT(TProcHeader, designator, 120); QVE_AT(TProcHeader, aerodromeIcao, 128); QVE_AT(TProcHeader, aerodromeGuid, 136);
QVE_AT(TProcHeader, transitionFix, 152); QVE_AT(TProcHeader, ilsGuid, 760); QVE_AT(TProcHeader, runwayGuid, 792);
QVE_AT(TProcHeader, routeType, 812); QVE_AT(TProcHeader, alwaysOne, 816); QVE_AT(TProcHeader, alwaysFour, 820);
QVE_AT(TProcHeader, categoryMask, 828); QVE_AT(TProcHeader, categoryCode, 832);
QVE_AT(TProcHeader, runwayDesignator, 840); QVE_AT(TProcHeader, routeTypeFirst, 847);
QVE_AT(TProcHeader, routeTypeCode, 848); QVE_AT(TProcHeader, rnp, 856); QVE_AT(TProcHeader, availability, 896);
QVE_AT(TProcHeader, comFailure, 1128); QVE_AT(TProcHeader, remarks, 1384); QVE_AT(TProcHeader, missedApproach, 1744);
QVE_AT(TProcHeader, runwayDirection, 1836); QVE_AT(TProcHeader, hasLegs, 1844);

QVE_LAYOUT(TLegEnd, 120);
QVE_AT(TLegEnd, fixOutput, 4); QVE_AT(TLegEnd, fixPoint, 8); QVE_AT(TLegEnd, navaidIdent, 40);
QVE_AT(TLegEnd, bearing, 48); QVE_AT(TLegEnd, distance, 52); QVE_AT(TLegEnd, nextStart, 56);
QVE_AT(TLegEnd, magneticCourse, 88); QVE_AT(TLegEnd, trueCourse, 96); QVE_AT(TLegEnd, lower, 104);
QVE_AT(TLegEnd, upper, 108); QVE_AT(TLegEnd, constraint, 112); QVE_AT(TLegEnd, set, 116);

QVE_LAYOUT(TProcLeg, 2832);
QVE_AT(TProcLeg, seqNr, 4); QVE_AT(TProcLeg, guid, 8); QVE_AT(TProcLeg, validFrom, 24); QVE_AT(TProcLeg, validUntil, 40);
QVE_AT(TProcLeg, airac, 80); QVE_AT(TProcLeg, procedureGuid, 88); QVE_AT(TProcLeg, pathTerminator, 104);
QVE_AT(TProcLeg, phase, 108); QVE_AT(TProcLeg, fixRole, 112); QVE_AT(TProcLeg, turnValidCode, 120);
QVE_AT(TProcLeg, turnValid, 148); QVE_AT(TProcLeg, fix, 152); QVE_AT(TProcLeg, navaid, 1336);
QVE_AT(TProcLeg, course, 1928); QVE_AT(TProcLeg, courseKind, 1936); QVE_AT(TProcLeg, turnDirection, 1940); QVE_AT(TProcLeg, speed, 1944);
QVE_AT(TProcLeg, speedReference, 1948); QVE_AT(TProcLeg, bankAngle, 1952); QVE_AT(TProcLeg, distance, 1956);
QVE_AT(TProcLeg, duration, 1960); QVE_AT(TProcLeg, altitudes, 1968); QVE_AT(TProcLeg, altitudeDescription, 2032);
QVE_AT(TProcLeg, theta, 2072); QVE_AT(TProcLeg, rho, 2080); QVE_AT(TProcLeg, verticalAngle, 2088);
QVE_AT(TProcLeg, arcRadius, 2096); QVE_AT(TProcLeg, legEnd, 2112); QVE_AT(TProcLeg, used, 2828);

QVE_LAYOUT(THoldingRec, 1136);
QVE_AT(THoldingRec, holdingKind, 4); QVE_AT(THoldingRec, aerodromeIcao, 88); QVE_AT(THoldingRec, fix, 96);
QVE_AT(THoldingRec, altitudes, 1016); QVE_AT(THoldingRec, inboundCourse, 1080); QVE_AT(THoldingRec, turnDirection, 1096);
QVE_AT(THoldingRec, level, 1100); QVE_AT(THoldingRec, duration, 1112); QVE_AT(THoldingRec, used, 1132);
QVE_AT(THoldingRec, validFrom, 24); QVE_AT(THoldingRec, airac, 80); QVE_AT(THoldingRec, designator, 688);
QVE_AT(THoldingRec, levelUse, 1104); QVE_AT(THoldingRec, length, 1108); QVE_AT(THoldingRec, width, 1116);
QVE_AT(THoldingRec, radius, 1120);
static_assert(offsetof(THoldingRec, altitudes) + offsetof(TVerticalLimits, routeData) + 4 == 1040);
static_assert(offsetof(THoldingRec, altitudes) + offsetof(TVerticalLimits, filled) == 1044);

QVE_LAYOUT(TAdHpRec, 4280);
QVE_AT(TAdHpRec, mapType, 4); QVE_AT(TAdHpRec, kind, 12); QVE_AT(TAdHpRec, guid, 16); QVE_AT(TAdHpRec, codeId, 96);
QVE_AT(TAdHpRec, icao, 104); QVE_AT(TAdHpRec, iata, 112); QVE_AT(TAdHpRec, region, 116);
QVE_AT(TAdHpRec, workHours, 132); QVE_AT(TAdHpRec, magVar, 272); QVE_AT(TAdHpRec, magVarPresent, 304);
QVE_AT(TAdHpRec, reference, 312); QVE_AT(TAdHpRec, name, 784); QVE_AT(TAdHpRec, nameAlt, 832);
QVE_AT(TAdHpRec, flightRules, 1816); QVE_AT(TAdHpRec, transitionAltitude, 1820); QVE_AT(TAdHpRec, runways, 2088);
QVE_AT(TAdHpRec, towerReserved2200, 2200); QVE_AT(TAdHpRec, towerFrequency, 2320);
QVE_AT(TAdHpRec, towerLanguage, 2428); QVE_AT(TAdHpRec, towerCallSign, 2432); QVE_AT(TAdHpRec, hasTower, 2692);
QVE_AT(TAdHpRec, reserved2880, 2880); QVE_AT(TAdHpRec, tacanLatin, 4184); QVE_AT(TAdHpRec, tacanCyrillic, 4188);
QVE_AT(TAdHpRec, tacanChannel, 4192);

QVE_LAYOUT(TRwyDirectionRec, 1720);
QVE_AT(TRwyDirectionRec, stopwayLength, 4); QVE_AT(TRwyDirectionRec, icao, 128); QVE_AT(TRwyDirectionRec, designator, 144);
QVE_AT(TRwyDirectionRec, magBearing, 152); QVE_AT(TRwyDirectionRec, trueBearing, 160); QVE_AT(TRwyDirectionRec, meht, 168);
QVE_AT(TRwyDirectionRec, vasisAngle, 208); QVE_AT(TRwyDirectionRec, obstacleSlope, 216);
QVE_AT(TRwyDirectionRec, threshold, 224); QVE_AT(TRwyDirectionRec, protectionLength, 272);
QVE_AT(TRwyDirectionRec, protectionWidth, 276); QVE_AT(TRwyDirectionRec, tora, 856); QVE_AT(TRwyDirectionRec, toda, 1064);
QVE_AT(TRwyDirectionRec, asda, 1272); QVE_AT(TRwyDirectionRec, lda, 1480);

#undef QVE_AT
#undef QVE_LAYOUT
