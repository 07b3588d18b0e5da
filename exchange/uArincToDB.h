#pragma once
// The writer of an ARINC 424 import into the aeronautical database: per object kind a raw batch
// finds the stored rows and reserves ids for the new ones, each decoded record is written, and the
// end of the kind closes it. A kind's block is one transaction with the kind's journal triggers
// switched off inside it, so a block that does not end leaves neither rows nor switched triggers;
// every decoded record is written behind a savepoint of its own and a failing one is logged and
// skipped. After a block the change counter of each of its tables advances once, so open lists
// refresh.

#include "Arinc424Messages.h"
#include "ArincType.h"
#include "Query.h"
#include "gevcore.h"
#include "uQveTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }

// A table whose journal triggers a kind switches: <prefix>_insert, _delete, _update by mask.
struct TArincTriggerSet {
    const char* table;
    const char* prefix;
    int mask;
};

// What a raw point record names.
struct TArincRawPoint {
    bool waypoint = false;           // EA, P, H; else a navaid of D, DB, PN
    std::string ident, region, airport, cycle;
};

// One raw point record: the point it stands for and how it is to be written.
struct TPreparePoint {
    std::int32_t id = 0;
    std::int32_t storedType = 0;
    std::uint8_t state = 255;        // 0 update, 1 insert, 2 stored with a new type, 255 done
    std::string ident;
    db::Variant border;
    std::string region;
    db::Variant adhp;
    std::string airport;             // empty for en-route points
    std::string cycle;
    db::Variant airac;
    db::TDateTime validity = 0;      // the stored data_wef, today for a new point
    std::int32_t desigType = 0;
};

struct TPrepareAdhp {
    std::int32_t id = 0;
    std::uint8_t state = 255;        // 0 update, 1 insert, 255 written
    std::string icao;
    db::Variant border;
    std::string region;
};

struct TPrepareGate {
    std::int32_t id = 0;
    std::string desig;
    std::string remark;
    T3dPoint position;               // packed coordinates
    std::uint8_t state = 255;        // 0 update, 1 insert, 255 not to be written
};

struct TPrepareAdHpGate {
    db::Variant adhp;                // null while the aerodrome is not found
    std::string icao;
    std::vector<TPrepareGate> gates;
};

// One direction slot of a prepared runway.
struct TReferenceDirect {
    db::Variant id;                  // rwy_direction
    std::string desig;               // empty: a free slot
    std::int32_t threshold = 0;      // rwy_cline_point; 0 none
    std::uint8_t state = 0;          // 0 stored, 1 to be inserted, 255 written
    std::uint8_t number = 0;         // the runway number of the raw record
    db::Variant stopway;             // swy; null none
};

inline constexpr std::uint8_t kInsertGeometry = 1, kNewThresholds = 2;

// A runway: a designator and its reciprocal share it.
struct TReferenceRunway {
    db::Variant id;
    std::array<TReferenceDirect, 4> directions;
    std::uint8_t isNew = 0;          // the rwy row is still to be inserted
    std::int32_t geometry = 0;       // the rwy_geometry row to write; 0 once written
    std::uint8_t flags = 0;          // kInsertGeometry, kNewThresholds
};

struct TPrepareAdhpObjectRWY {
    db::Variant adhp;                // null while the aerodrome is not found
    std::string icao;
    std::vector<TReferenceRunway> runways;
};

// Indexes of a direction slot in the prepared runways.
struct TRunwaySlot {
    int adhp = -1;
    int runway = -1;
    int slot = -1;
};

// A landing system (ILS or MLS) of the batch.
struct TReferenceRecord {
    db::Variant id;                  // ils or mls
    std::string ident;
    db::Variant first;               // localizer or azimuth
    db::Variant second;              // glide path or elevation
    std::uint8_t state = 0;          // 0 stored, 1 new, 255 written or not to be written
    std::int32_t rwydir = 0;         // 0 none
    double magVar = 0;               // the aerodrome's; ILS only
    bool storedSecond = false;       // the stored system has its second component
    bool storedFirst = false;
};

struct TPrepareAdhpObject {
    db::Variant adhp;
    std::string icao;
    std::vector<TReferenceRecord> systems;
};
using TArrayPrepareAdhpObject = std::vector<TPrepareAdhpObject>;

// Indexes of a system in a prepared list; -1 when absent.
struct TLandingAidIndex {
    int adhp = -1;
    int system = -1;
};

// The designator of the opposite direction: 09L gives 27R, 36 gives 18, 09Л gives 27П; empty for a
// designator of at most one character.
std::string ReciprocalRunwayDesignator(const std::string& designator);

class TArincImportDB {
public:
    TArincImportDB();
    ~TArincImportDB();
    TArincImportDB(const TArincImportDB&) = delete;
    TArincImportDB& operator=(const TArincImportDB&) = delete;

    // Binds the writer to the connection and loads the code lists it writes with.
    void OpenDatabase(db::TPSQLDatabase& database, int keepTriggers, int checkDates);

    void PreparePoints(const gev424::TArincObjects& batch);
    void WritePoint(const TNavPoint& record);
    void EndPoints();
    void PrepareAirports(const gev424::TArincObjects& batch);
    void WriteAirport(const TAdHpRec& record);
    void EndAirports();
    void PrepareGates(const gev424::TArincObjects& batch);
    // Writes every prepared gate, reporting after each aerodrome; false when the window that the
    // block names answered other than 1 and the writing stopped.
    bool WriteGates(gev424::TGateProgress& block);
    void EndGates();
    void PrepareRunways(const gev424::TArincObjects& batch);
    void WriteRunway(const TRwyDirectionRec& record);
    void EndRunways();
    void PrepareIls(const gev424::TArincObjects& batch);
    void WriteIls(const TArincIlsRecord& record);
    void EndIls();
    void PrepareMls(const gev424::TArincObjects& batch);
    void WriteMls(const TArincMlsRecord& record);
    void EndMls();
    // The obstacles' raw batch is not read.
    void PrepareObstacles();
    void WriteObstacle(const TObstacleRec& record);
    void EndObstacles();
    void BeginRoutes();
    // One route: its records in route order, the last only naming the end fix. The records get
    // their segment ids, sequence numbers, start fix ids and variations.
    void WriteRoutes(std::span<TEnrouteSegment> records);
    void EndRoutes();
    void BeginAirspaces();
    void WriteAirspace(const TAirspaceRec& header, const TBaseMetric& outline);
    void EndAirspaces();
    // One service of an airspace with its frequency and call signs.
    void WriteService(std::int32_t airspaceId, TServiceRec entry, std::int32_t typeNumber);
    void BeginHoldings();
    void WriteHolding(const THoldingRec& record);
    void EndHoldings();
    // "sid", "star" or "iap" in any case; another name is logged and opens nothing.
    void BeginProcedures(const std::string& table);
    void WriteProcedure(const TProcHeader& header, std::span<const TProcLeg> legs);
    void EndProcedures();
    // One vertical limit: "FLnnn" as a flight level, otherwise the value in metres; the reference
    // number 1 to 4 gives HEI, QNH, QFE, W84, none (or a text of G, S, U) ALT, above 4 null.
    void SetLevelParams(db::TPSQLQuery& query, const std::string& levelText, std::int32_t reference,
                        std::int32_t value, const char* valueParam, const char* unitParam, const char* codeParam);
    // The map document whose geodesy gives a new obstacle's distance and bearing from its
    // aerodrome; without one (0) no such link is written.
    void SetMap(HMAP map) { mMap = map; }
    void SetLogFile(const std::string& fileName);
    // Ends the kind still open.
    void EndSession();

    // Kinds: 1 a new owner id with its "$global" row, 2 s_child, 3 s_vertex, 4 the region by
    // world_region, 5 the AIRAC by number, 6 the aerodrome by code_icao, 7 s_obstacle; null when none.
    db::Variant LookupId(int kind, const std::string& text);
    // Appends "DD.MM.YYYY HH:MM:SS: text" to the log; nothing for a text under two characters or
    // without a log name.
    void WriteLog(const std::string& text);
    void LogError(int code, const std::string& object, const std::string& text);
    // The sum of a magnetic variation and a bearing (degrees) in 0 to 360.
    static double AddBearing(double magVar, double bearing);

    // The slot of the designator at the aerodrome, entered where it is missing.
    TRunwaySlot FindRunwaySlot(const std::string& icao, const std::string& designator);
    TRunwaySlot FindPreparedDirection(const std::string& icao, const std::string& designator) const;
    const std::vector<TPrepareAdhpObjectRWY>& PreparedRunways() const { return mRunways; }
    static TLandingAidIndex FindOrAddLandingAid(TArrayPrepareAdhpObject& list, const std::string& icao,
                                                const std::string& ident);
    static TLandingAidIndex FindLandingAid(const TArrayPrepareAdhpObject& list, const std::string& icao,
                                           const std::string& ident);

    int RefusedCount() const { return mRefused; }
    const std::string& LogFileName() const { return mLogFile; }
    const std::vector<TPreparePoint>& PreparedPoints() const { return mPoints; }

private:
    enum class Kind { None, Points, Airports, Gates, Runways, Ils, Mls, Obstacles, Routes, Airspaces, Holdings, Procedures };

    bool HasDatabase() const;
    void BeginBlock(Kind kind, std::span<const TArincTriggerSet> tables);
    void EndBlock(Kind kind);
    void CloseOpenBlock();
    void AbandonBlock();
    void ResetBlock();
    void AdvanceChangeCounters(std::span<const TArincTriggerSet> tables);
    void PrepareBlock(Kind kind, std::span<const TArincTriggerSet> tables, const std::function<void()>& work);
    bool InRecordGroup(const std::string& object, const std::string& key, const std::function<void()>& work);

    struct StoredPoint {
        std::int32_t id = 0;
        db::Variant border;
        std::int32_t pointType = 0;
        db::TDateTime validity = 0;
    };
    void LoadStoredPoints(const std::vector<TArincRawPoint>& raw);
    std::optional<StoredPoint> TakeStoredPoint(const TArincRawPoint& raw);
    void PreparePoint(const TArincRawPoint& raw, std::int32_t icaoType, std::int32_t adhpType);
    void WriteNavaidRows(const TNavPoint& record, const TPreparePoint& entry, bool insert);
    void DeleteNavaidRow(std::int32_t id, const std::string& table);
    void SetNavaidParams(db::TPSQLQuery& query, const std::string& table, const TNavPoint& record,
                         const TPreparePoint& entry, bool insert);
    void SetElevationParams(db::TPSQLQuery& query, double elevation);
    std::int32_t DesignatedPointType(const std::string& code);
    void FindOrAddGate(const std::string& icao, const std::string& desig, std::size_t& adhpIndex,
                       std::size_t& gateIndex);

    void PrepareRunwayRecord(const char* raw);
    void PrepareRunwayRows(TReferenceRunway& runway);
    void WriteRunwayRow(const TPrepareAdhpObjectRWY& adhp, TReferenceRunway& runway, const TRwyDirectionRec& record);
    void WriteRunwayGeometry(TReferenceRunway& runway, const TRwyDirectionRec& record);
    void WriteDirectionRow(TReferenceRunway& runway, TReferenceDirect& slot, const TRwyDirectionRec& record);
    void WriteThreshold(TReferenceRunway& runway, TReferenceDirect& slot, const TRwyDirectionRec& record);
    void WriteStopway(const TPrepareAdhpObjectRWY& adhp, TReferenceDirect& slot, const TRwyDirectionRec& record);

    struct LandingAidKind;
    void PrepareLandingAids(const gev424::TArincObjects& batch, const LandingAidKind& kind);
    std::int32_t FindRunwayDirection(const db::Variant& adhp, const std::string& designator);
    double AerodromeMagVar(const db::Variant& adhp);
    struct ObstacleState;
    ObstacleState LocateObstacle(const TObstacleRec& record, const std::string& region,
                                 const std::optional<db::TDateTime>& date);
    void SetObstacleParams(db::TPSQLQuery& query, const TObstacleRec& record);
    db::Variant WriteConstructionState(const db::Variant& id, std::int32_t obstacle,
                                       const std::optional<db::TDateTime>& date, const TObstacleRec& record);
    void SetConstructionParams(db::TPSQLQuery& query, const std::optional<db::TDateTime>& date,
                               const TObstacleRec& record);
    void WriteObstacleVertex(const db::Variant& id, const db::Variant& state, const T3dPoint& packed,
                             const TObstacleRec& record);
    void WriteObstacleLink(const ObstacleState& state, const TObstacleRec& record);
    std::pair<TPrepareAdhpObject*, TReferenceRecord*> LandingAidToWrite(TArrayPrepareAdhpObject& list,
                                                                        const std::string& icao, const std::string& ident,
                                                                        const char* object, const char* notFound);
    db::Variant LandingAidCategory(char category);
    void WriteIlsRow(const TPrepareAdhpObject& adhp, const TReferenceRecord& entry, char category, bool insert);
    void WriteLocalizer(const TReferenceRecord& entry, const TArincIlsRecord& record, bool insert);
    void WriteGlidePath(const TReferenceRecord& entry, const TArincIlsRecord& record, bool insert);
    void WriteMlsRow(const TPrepareAdhpObject& adhp, const TReferenceRecord& entry, const TArincMlsRecord& record, bool insert);
    void WriteMlsAzimuth(const TReferenceRecord& entry, const TArincMlsRecord& record, bool insert);
    void WriteMlsElevation(const TReferenceRecord& entry, const TArincMlsRecord& record, bool insert);


    db::TPSQLDatabase* mDatabase = nullptr;
    std::uint8_t mCheckDates = 1;
    std::uint8_t mKeepTriggers = 0;
    db::TPSQLQuery mQuery;       // the generic query: code lists, triggers, counters
    db::TPSQLQuery mLookup;      // the id look-ups
    db::TPSQLQuery mWork;        // the statements of the records

    Kind mBlock = Kind::None;
    std::vector<TArincTriggerSet> mBlockTables;
    std::vector<TArincTriggerSet> mSwitchedOff;
    bool mOwnTransaction = false;

    std::map<std::string, db::Variant> mRegionIds, mAiracIds;   // look-ups of the open block
    std::map<std::pair<std::string, std::string>, std::vector<StoredPoint>> mStoredPoints;   // by name, region
    std::vector<TPreparePoint> mPoints;
    std::vector<TPrepareAdhp> mAirports;
    std::vector<TPrepareAdHpGate> mGates;
    std::vector<TPrepareAdhpObjectRWY> mRunways;
    TArrayPrepareAdhpObject mIls, mMls;
    HMAP mMap = nullptr;

    // Routes, airspaces, holdings and procedures.
    struct FoundPoint {
        std::int32_t id = 0;
        double magVar = 0;
    };
    std::optional<FoundPoint> FindSignificantPoint(const std::string& ident, const std::string& region);
    db::Variant FindProcedurePoint(const std::string& ident, const std::string& region);
    // The CATALOG id of a code in a domain, the domain read once per import; null when absent.
    db::Variant CodeId(const std::string& domain, const std::string& code);
    db::Variant RnpId(double value);
    // Both limits into the parameters upper, uomupper, codeupper and lower, uomlower, codelower.
    void SetLimitsParams(db::TPSQLQuery& query, const TVerticalLimits& limits);
    void WriteRoute(std::span<TEnrouteSegment> records);
    void WriteSegment(const TEnrouteSegment& record, double endMagVar, bool severalLocations);
    void SetAirspaceParams(db::TPSQLQuery& query, const TAirspaceRec& header, const db::Variant& type, bool circle);
    void WriteOutline(std::int32_t airspaceId, const TBaseMetric& outline);
    void WriteBorderVertex(db::TPSQLQuery& query, std::size_t seqnr, const TMetricItem& element);
    void SetServiceParams(db::TPSQLQuery& query, const TServiceRec& entry);
    void SetFrequencyParams(db::TPSQLQuery& query, const TServiceRec& entry);
    void WriteCallSigns(const db::Variant& frequency, TServiceRec& entry);
    db::Variant CallSignLanguage(std::int32_t number);
    void SetHoldingParams(db::TPSQLQuery& query, const THoldingRec& record, std::int32_t fix, const db::Variant& levelUse);
    void SetProcedureParams(db::TPSQLQuery& query, const TProcHeader& header);
    void WriteLeg(const TProcHeader& header, const TProcLeg& leg, std::size_t number, const db::Variant& legId);
    void SetLegParams(db::TPSQLQuery& query, const TProcLeg& leg, std::size_t number, const db::Variant& fix);
    std::map<std::string, TZevuDomain> mDomains;
    std::map<std::string, std::map<std::string, FoundPoint>> mPointsByRegion;   // of the open block
    std::string mProcedureTable;   // "sid", "star", "iap"; empty outside a procedure block

    TZevuDomain mFreqUnits, mElevUnits, mDistVerUnits, mMilOps, mAdHpTypes, mFlightRules, mNdbClasses, mMarkerCodes;
    TZevuDomain mDistHorzUnits, mLandingCategories, mAzimuthTypes, mPatterns, mYesNo, mColours, mLightModes,
        mMarkedColours;
    db::Variant mCivil, mCompleted, mWgs, mPointMetric;   // default ids
    std::string mLogFile;
    int mRefused = 0;
};
