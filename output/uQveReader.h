#pragma once
// TQveDbReader: reads one aeronautical object at a time by its id into the library-exchange
// records. It never touches the map. Each caller keeps a reader of its own, binds it once to a
// connection and reuses it: the code lists are loaded at binding, and every fixed statement is
// prepared once per connection. Missing data never fails a read (a record not found comes back
// cleared with false, nulls give the defaults named per field); database errors reach the caller.

#include "AerodromeLists.h"
#include "Query.h"
#include "uQveTypes.h"
#include "uQveUtils.h"

#include "gevcore.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }

// The reader's queries, in the order of the reader's design.
enum TReaderQuery : std::size_t {
    rqScratch,          // set per use, cleared after use: code lists, aerodrome helpers
    rqDeclaredDistances, // declared distances of a runway direction
    rqPoint,            // a significant point with its navaid rows
    rqRouteSegments,    // segment ids of a route
    rqSegment,          // one route segment
    rqSegmentUse,       // usage levels of a segment
    rqAirspace,         // one airspace
    rqBorder,           // border vertices, circle or corridor centre line of an airspace
    rqAerodrome,        // one aerodrome
    rqServices,         // services and frequencies of an object
    rqRunways,          // runways of an aerodrome
    rqRwyDirection,     // one runway direction
    rqObstacle,         // one obstacle in its state valid on a date
    rqObstacleVertices, // vertices of an obstacle state
    rqProcHeader,       // header of a terminal procedure or holding, built per call
    rqProcLegs,         // legs of a procedure
    rqGuid,             // GUID of an object
    rqCount
};

// The reader's code lists, in their order of loading.
enum TReaderList : std::size_t {
    rlUomDistVer, rlCodeDistVer, rlUomElev, rlUomDistHorz, rlUomFreq, rlCodeDatum, rlUomDur, rlCodeTypeAs,
    rlCodeClassAs, rlCodeBorderType, rlCodeTypeAirspaceVertex, rlCodeRteAvbl, rlCodeTypeTimetable,
    rlCodeTypeMilOps, rlCodeTypeAdHp, rlCodeObstaclePattern, rlCodeYesNo, rlCodeMetric, rlCodeTypeProcPath,
    rlCodePhaseProc, rlCodeDirTurn, rlCodeCatAcft, rlCodeTypeRte, rlCodeTypeCourse, rlUomSpeed,
    rlCodeDescrDistVer, rlCodeStrengthSfc, rlCodeTypeDeclDistRwy, rlCodeCompositionSft, rlCodeCondSfc,
    rlCodeStsSfc, rlCodeColour, rlCodeIntstLgt, rlCodeMeteoApproach, rlCodeMeteoTakeoff, rlCodePsnTwy,
    rlCodePsnTlof, rlCodePsnRwy, rlCount
};

// The service types of an airspace's ATS units.
extern const std::vector<std::string> kAtsServiceTypes;

class TQveDbReader {
public:
    // Creates the queries with their fixed SQL, unbound; the working date is now.
    TQveDbReader();
    virtual ~TQveDbReader();
    TQveDbReader(const TQveDbReader&) = delete;
    TQveDbReader& operator=(const TQveDbReader&) = delete;

    // Binds every query to the connection and loads the code lists, unless already bound; either
    // way the first scratch query's SQL is cleared.
    void SetDatabase(db::TPSQLDatabase* database);
    bool IsConnected() const;

    // The working date; callers copy the data module's date here before reading.
    db::TDateTime WorkDate;

    static TGUID TextToGuid(const std::string& text);
    // The GUID "$global" keeps for the id; all zero when there is none.
    TGUID ReadGuid(int id);
    // The surface of composition, condition and status ids (null or 0: empty, 0, 0).
    TSurfaceDescription SurfaceText(const db::Variant& composition, const db::Variant& condition,
                                    const db::Variant& status) const;
    // Pavement strength: "PCN 50", "Вес 30 т.", "Шасси 20 т./подв." or the value alone; "" for no value.
    std::string StrengthText(const db::Variant& strengthCode, const db::Variant& value) const;

    // Points. ReadPoint: true when the point exists (the record is all zero otherwise). FillPoint
    // fills the record whose id is set, without the GUID: id 0 leaves it untouched, a missing
    // point leaves it all zero.
    bool ReadPoint(int id, TNavPoint& point);
    void FillPoint(TNavPoint& point);

    // Route segments: true when the segment exists and has an end point; a route's segments in
    // route order, true when there is any.
    bool ReadSegment(int id, TEnrouteSegment& segment);
    bool ReadRouteSegments(int routeId, TQveEnroute& segments);
    // The services of an object whose type code is one of `serviceTypes` (empty: every type),
    // call signs of language 7 into `first` and of language 24 into `second`; true when any.
    bool ReadServices(int objectId, const std::vector<std::string>& serviceTypes, TQveServiceList& first,
                      TQveServiceList& second);

    // Airspaces. ReadAirspace: true when the outline has elements; a missing airspace gives a zero
    // record and leaves the outline as it was. ReadAirspaceBorder: the outline alone, by the state
    // id and the border type (a code id, or "$B" / "$C"); true when the border type is known.
    bool ReadAirspace(int id, TAirspaceRec& space, TBaseMetric& outline);
    bool ReadAirspaceBorder(int id, const db::Variant& stateId, const db::Variant& borderType, TBaseMetric& outline);

    // Obstacles in their construction state in force on WorkDate (the latest not after it): true
    // when that state has vertices; the outline holds them. The compact form keeps its own outline.
    bool ReadObstacle(int id, TObstacleRec& obstacle, TBaseMetric& outline);
    bool ReadAdHpObstacle(int id, TAdHpObstacle& obstacle);

    // A code list loaded at binding (the AIP pages name their units, colours and intensities by it).
    const TZevuDomain& List(TReaderList which) const { return mLists[which]; }

    // Aerodromes. ReadAerodrome: true when the aerodrome exists and its reference point has a
    // latitude other than 0; an existing aerodrome is read in full either way, a missing one
    // leaves the record all zero.
    bool ReadAerodrome(int id, TAdHpRec& aerodrome);
    // A runway direction by its id, an integer or null: null leaves the record cleared and runs no
    // query; an id without a valid direction row leaves it cleared but for the declared distances
    // stored for that id.
    void ReadRwyDirection(const db::Variant& id, TRwyDirectionRec& direction);
    // The aerodrome's valid runways; with `namesOnly` each holds its id and designator alone.
    void ReadRunways(int adhpId, TRunways& runways, bool namesOnly);

    // The movement area. ReadInfrastructure: true when the aerodrome exists, with every part read
    // and the outlines bound to their owners; the others: true when they read any row. Each
    // empties its output first.
    bool ReadInfrastructure(int adhpId, TAirportInfraStruct& infra);
    bool ReadTaxiways(int adhpId, TTaxyways& taxiways);
    bool ReadAprons(int adhpId, TAprons& aprons);
    // Gates and stands sorted by designator, each bound to the first of `aprons` with its apron id.
    bool ReadGates(int adhpId, const TAprons& aprons, TGates& gates);
    bool ReadSurfaces(int adhpId, TAdhpSurface& surfaces);
    bool ReadTaxiRoutes(int adhpId, TRudderRoutes& routes);

    // Landing aids, navaids and lights of an aerodrome; each empties its list first and answers
    // whether it read any. A localizer, glide path or antenna that is missing or not valid comes
    // with a position of kind 0. A light system is located in the given infrastructure record;
    // those of a runway direction stay unlocated. ReadLightGroups fills every system's groups.
    bool ReadIls(int adhpId, TIlsParams& ils);
    bool ReadMls(int adhpId, TMlsParams& mls);
    bool ReadAdNavaids(int adhpId, TNavPoints& points);
    bool ReadLightSystems(const TAirportInfraStruct& infra, TLightSystems& systems);
    bool ReadRwyLightSystems(const TRwyDirectionRec& direction, TLightSystems& systems);
    void ReadLightGroups(TLightSystems& systems);
    void ReadAeroLights(int adhpId, TAeroLights& lights);

    // Obstacles recorded for an object or a runway direction with their position relative to it;
    // both empty the obstacle array only, the second sets the direction id and threshold.
    void ReadAreaObstacles(int objectId, TAdHpObstacles& obstacles);
    void ReadRwyObstacles(const TRwyDirectionRec& direction, TAdHpObstacles& obstacles);
    // The minima of the aerodrome's runway directions, one entry per designator and category;
    // true when any.
    bool ReadMeteoMinima(int adhpId, TAdHpMeteominimum& minima);
    // The OCA/OCH of an approach, one entry per approach type; true when any.
    bool ReadOcaOch(int approachId, TTableOCH& table);
    // The object's MSA group with its sectors in bearing order; false (and an empty record) when
    // it has none.
    bool ReadMsa(int objectId, TSectorMSA& msa);
    // Addresses and working hours of an object; a null or non-numeric id gives empty results.
    void ReadAddress(const db::Variant& objectId, TQveAddress& address);
    void WorkHoursText(const db::Variant& objectId, TWorkTime& rows, std::string& text);

    // Procedures. ReadProcedure: the header, and the legs in sequence order appended to `legs`
    // (a leg whose sequence number is 0 is skipped); true when `legs` then holds a leg. A missing
    // procedure, or one whose table is not sid, star, iap or holding_procedure, reads nothing and
    // gives false. `magVar` (degrees) turns magnetic courses and radials into true ones.
    bool ReadProcedure(int id, TQveProcEnroute& legs, double magVar, TProcHeader& header);
    // One leg from the current row of the leg query; true when the row has a path terminator.
    bool ReadProcLeg(const db::TPSQLQuery& row, TProcLeg& leg, double magVar);
    // A holding from the first holding leg (HA, HF, HM) of its procedure; true when there is one.
    bool ReadHolding(int id, THoldingRec& holding, double magVar);

protected:
    db::TPSQLQuery& Query(TReaderQuery which) { return mQueries[which]; }

private:
    // Opens a query whose only parameter is :id.
    db::TPSQLQuery& openById(TReaderQuery which, int id);
    // The same, for a read of one row: nothing (and the query closed) when there is no row.
    db::TPSQLQuery* openRow(TReaderQuery which, int id);
    void readUsage(TEnrouteSegment& segment);
    void readDeclaredDistances(int directionId, TRwyDirectionRec& direction);
    void readRunwayDirections(TRunway& runway);
    void readRunwayCentreLine(TRunway& runway);
    void readRunwaySections(TRunway& runway);
    static void bindOwner(TAirportInfraStruct& infra, TSurfBorder& surface);
    void readTaxiwayCentreLine(TTaxyway& taxiway);
    void readVertices(TSurfBorder& surface);
    void readRouteVertices(TRudderRoute& route);
    // The header row of a procedure whose kind is set.
    void readProcedureHeader(int id, TProcHeader& header);
    // Runs a statement of the first scratch query with :id bound, prepared once per connection,
    // hands each row to `row` and clears the SQL again.
    void forEachScratchRow(const char* sql, int id, const std::function<void(const db::TPSQLQuery&)>& row);
    // The same with the parameters that `bind` sets.
    void forEachScratchRow(const char* sql, const std::function<void(db::TPSQLQuery&)>& bind,
                           const std::function<void(const db::TPSQLQuery&)>& row);
    void readIlsComponents(TIlsParam& ils);
    void readMlsAntennas(TMlsParam& mls);
    void locateLightSystem(const TAirportInfraStruct& infra, int locationId, const db::TPSQLQuery& row,
                           TLightSystem& system) const;
    // One pass of the minima: take-off (false) or approach (true) rows into the entries.
    void readMinimaPass(int adhpId, bool approach, TAdHpMeteominimum& minima);
    void readMsaSectors(TSectorMSA& msa);

    std::array<db::TPSQLQuery, rqCount> mQueries;
    std::array<TZevuDomain, rlCount> mLists;
};

// The state borders that airspace outlines follow. Each state's border segments, stored in any
// direction and order, are joined once into one outline in the plane of the bound map and kept;
// a request gives the part of it between two points, the shorter way round.
class TDbPolitical {
public:
    TDbPolitical();
    virtual ~TDbPolitical();
    TDbPolitical(const TDbPolitical&) = delete;
    TDbPolitical& operator=(const TDbPolitical&) = delete;

    // Binds a given connection; a given map replaces the held one, and a map other than the held
    // one empties the cache, whose outlines lie in the held map's plane. Step 0 is taken as 1.
    void SetConnection(db::TPSQLDatabase* database, HMAP map, std::uint8_t step);
    // The state's outline from the vertex nearest `from` to the vertex nearest `to` (both in the
    // map's plane) as WGS 84 points, every step-th vertex and both ends; empty without a map, a
    // connection or an outline of two vertices.
    void GetStateBorderPart(int stateId, const T3dPoint& from, T3dArray& part, const T3dPoint& to);

    // How segment B's ends meet outline A's: 1 B follows A, 2 B reversed goes before A, 3 B goes
    // before A, 4 B reversed follows A; 0 (distance untouched) when either is empty. The distance
    // is the nearest pair of ends, rounded to whole metres.
    static int EndsRelation(const T3dArray& outline, const T3dArray& segment, int& distance);
    // Joins the segment to the outline at its nearest ends.
    static void AppendSegment(T3dArray& outline, const T3dArray& segment);
    // The first of the nearest vertices.
    static int NearestVertex(const T3dArray& outline, const T3dPoint& point);

private:
    struct TUseRegion {
        int stateId = 0;
        std::string code;     // txt_code of the state's first segment row
        T3dArray outline;     // plane coordinates of the held map
    };
    int OutlineIndex(int stateId);
    T3dArray LoadSegment(int segmentId);
    void AddVertex(T3dArray& part, const T3dArray& outline, int k, int i, int j) const;

    HMAP mMap = nullptr;
    std::uint8_t mStep = 1;
    db::TPSQLQuery mSegments;
    db::TPSQLQuery mVertices;
    std::vector<TUseRegion> mCache;
};
