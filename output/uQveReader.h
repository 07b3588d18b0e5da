#pragma once
// TQveDbReader: reads one aeronautical object at a time by its id into the library-exchange
// records. It never touches the map. Each caller keeps a reader of its own, binds it once to a
// connection and reuses it: the code lists are loaded at binding, and every fixed statement is
// prepared once per connection. Missing data never fails a read (a record not found comes back
// cleared with false, nulls give the defaults named per field); database errors reach the caller.

#include "Query.h"
#include "uQveTypes.h"
#include "uQveUtils.h"

#include <array>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }

// The reader's queries, in the order of the reader's design.
enum TReaderQuery : std::size_t {
    rqScratch,          // set per use, cleared after use: code lists, aerodrome helpers
    rqScratch2,         // second scratch query of the aerodrome readers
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

    // A code list loaded at binding (the AIP pages name their units, colours and intensities by it).
    const TZevuDomain& List(TReaderList which) const { return mLists[which]; }

protected:
    db::TPSQLQuery& Query(TReaderQuery which) { return mQueries[which]; }

private:
    // Opens a query whose only parameter is :id.
    db::TPSQLQuery& openById(TReaderQuery which, int id);
    // The same, for a read of one row: nothing (and the query closed) when there is no row.
    db::TPSQLQuery* openRow(TReaderQuery which, int id);
    void readUsage(TEnrouteSegment& segment);

    std::array<db::TPSQLQuery, rqCount> mQueries;
    std::array<TZevuDomain, rlCount> mLists;
};
