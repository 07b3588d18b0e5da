#pragma once
// The writer of an ARINC 424 import into the aeronautical database: per object kind a raw batch
// finds the stored rows and reserves ids for the new ones, each decoded record is written, and the
// end of the kind closes it. A kind's block is one transaction with the kind's journal triggers
// switched off inside it, so a block that does not end leaves neither rows nor switched triggers;
// every decoded record is written behind a savepoint of its own and a failing one is logged and
// skipped. After a block the change counter of each of its tables advances once, so open lists
// refresh.

#include "Arinc424Messages.h"
#include "Query.h"
#include "uQveTypes.h"

#include <cstdint>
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

    int RefusedCount() const { return mRefused; }
    const std::string& LogFileName() const { return mLogFile; }
    const std::vector<TPreparePoint>& PreparedPoints() const { return mPoints; }

private:
    enum class Kind { None, Points, Airports, Gates };

    bool HasDatabase() const;
    void BeginBlock(Kind kind, std::span<const TArincTriggerSet> tables);
    void EndBlock(Kind kind);
    void CloseOpenBlock();
    void AbandonBlock();
    void ResetBlock();
    void AdvanceChangeCounters(std::span<const TArincTriggerSet> tables);
    template <class Work>
    void PrepareBlock(Kind kind, std::span<const TArincTriggerSet> tables, Work work);
    template <class Work>
    bool InRecordGroup(const std::string& object, const std::string& key, Work work);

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

    TZevuDomain mFreqUnits, mElevUnits, mDistVerUnits, mMilOps, mAdHpTypes, mFlightRules, mNdbClasses, mMarkerCodes;
    std::string mLogFile;
    int mRefused = 0;
};
