/*
 * Turns ARINC 424 data into database rows in two passes. A Prepare method reads a raw batch, finds
 * or reserves an id for what each record names and keeps a list of entries; the matching Write
 * method then inserts or updates by those entries, and the End method closes the work. Both passes
 * run inside one block per kind, which holds the transaction, the switched-off triggers and the
 * look-up caches. One block is open at a time, so preparing another kind first commits or finishes
 * the one before. OpenDatabase has to come before the rest, because it attaches the queries and
 * loads the code dictionaries.
 */
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "ArincUtils.h"
#include "Codec.h"
#include "Database.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "SqlCleared.h"
#include "Windows.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <stdexcept>

using namespace arincimport;

namespace {

// A block switches the triggers and advances the change counters of exactly the tables listed
// here. A table added to kNavaidTables therefore has to be added here too, or its rows would be
// written with the triggers on and no counter would move. The first entry also names the kind in
// the log when the database is closed.
constexpr TArincTriggerSet kPointTables[] = {
    {"significant_point", "spnt", 255}, {"vor", "vor", 6}, {"ndb", "ndb", 6}, {"tacan", "tacn", 6},
    {"designated_point", "dpnt", 6},    {"dme", "dme", 6}, {"mkr", "mkr", 6},
};
constexpr TArincTriggerSet kAirportTables[] = {{"ad_hp", "adhp", 255}};
constexpr TArincTriggerSet kGateTables[] = {{"gate_stand", "gate", 255}};

// One name serves each record group in turn. That works because InRecordGroup releases the
// savepoint on both its ways out before the next group sets it again.
constexpr const char* kRecordSavepoint = "arinc_record";
// The highest type that kNavaidTables knows. WritePoint refuses a record above it with the same
// log line as a point that was never prepared.
constexpr int kMaxPointType = 34;
// The notice the gate writer sends after each aerodrome to the window the block names.
constexpr UINT kGateProgressMessage = 0x590;
constexpr WPARAM kGateProgressCode = 0x100000;

// The navaid tables in the order they are written, with the point types that call for each.
struct NavaidTable {
    const char* table;
    // A type may stand in several lists and then gets a row in each table: type 3 gives a vor and
    // an ndb row, type 34 an ndb and a mkr row. A type in none of them, such as 10, gets just its
    // significant_point row.
    std::initializer_list<int> types;
};
const NavaidTable kNavaidTables[] = {
    {"vor", {1, 3, 5, 17}}, {"ndb", {2, 3, 34}}, {"tacan", {4, 5}},
    {"designated_point", {8, 9}}, {"dme", {16, 17}}, {"mkr", {32, 34}},
};

bool callsFor(const NavaidTable& t, int pointType) {
    return std::find(t.types.begin(), t.types.end(), pointType) != t.types.end();
}


// Guards the std::stoi in LookupId: an empty text, a sign, a blank or a letter makes it false, so
// "2301" passes while "23A1" and "" do not.
bool isNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct AdHpCodes {
    const char* type;
    const char* ops;
};
// WriteAirport indexes this table with the record's kind, so the order of the rows is part of the
// data format. Kind 2, for example, gives type "AD" with operations "MIL". Inserting a row in the
// middle would shift the meaning of the kinds after it.
constexpr AdHpCodes kAdHpCodes[] = {
    {"AH", "JOINT"}, {"AH", "CIV"}, {"AD", "MIL"}, {"AD", "MILEXT"}, {"HP", "JOINT"}, {"LS", "JOINT"},
};

// The open end date is spliced in as SQL text, while the other variable values are bound. The
// update below names neither border nor data_til, so a stored point keeps both.
const std::string kPointInsert =
    std::string("INSERT INTO significant_point (id, airac, border, adhp, data_wef, data_til, point_type, txt_name, "
                "geo_lat, geo_long, val_mag_var, mode, valid) VALUES (:id, :airac, :border, :adhp, :sdate, ") +
    kOpenEndDate + ", :ptype, :txtname, :lat, :lng, :magvar, 'W', 'Y')";
const char* kPointUpdate =
    "UPDATE significant_point SET airac = :airac, adhp = :adhp, data_wef = :sdate, point_type = :ptype, "
    "txt_name = :txtname, geo_lat = :lat, geo_long = :lng, val_mag_var = :magvar, mode = 'W', valid = 'Y' "
    "WHERE id = :id";

struct NavaidStatements {
    const char* insert;
    const char* update;
};
// Insert and update of one table share their parameter names, so SetNavaidParams can fill either.
// The exception is :codeid, which the updates leave out because the identifier is what the point
// was found by; just the mkr update has it, as a marker's code is derived from the record. A name
// not tested for here gets the mkr statements.
NavaidStatements navaidStatements(const std::string& table) {
    if (table == "vor")
        return {"INSERT INTO vor (id, code_id, val_freq, uom_freq, val_elev, uom_dist_ver, valid) "
                "VALUES (:id, :codeid, :freq, :uomfreq, :elev, :uomelev, 'Y')",
                "UPDATE vor SET val_freq = :freq, uom_freq = :uomfreq, val_elev = :elev, uom_dist_ver = :uomelev, "
                "valid = 'Y' WHERE id = :id"};
    if (table == "ndb")
        return {"INSERT INTO ndb (id, code_id, code_class, val_freq, uom_freq, val_elev, uom_dist_ver, valid) "
                "VALUES (:id, :codeid, :class, :freq, :uomfreq, :elev, :uomelev, 'Y')",
                "UPDATE ndb SET code_class = :class, val_freq = :freq, uom_freq = :uomfreq, val_elev = :elev, "
                "uom_dist_ver = :uomelev, valid = 'Y' WHERE id = :id"};
    if (table == "tacan" || table == "dme")
        return {table == "tacan"
                    ? "INSERT INTO tacan (id, code_id, code_channel, val_elev, uom_dist_ver, valid) "
                      "VALUES (:id, :codeid, :channel, :elev, :uomelev, 'Y')"
                    : "INSERT INTO dme (id, code_id, code_channel, val_elev, uom_dist_ver, valid) "
                      "VALUES (:id, :codeid, :channel, :elev, :uomelev, 'Y')",
                table == "tacan"
                    ? "UPDATE tacan SET code_channel = :channel, val_elev = :elev, uom_dist_ver = :uomelev, "
                      "valid = 'Y' WHERE id = :id"
                    : "UPDATE dme SET code_channel = :channel, val_elev = :elev, uom_dist_ver = :uomelev, "
                      "valid = 'Y' WHERE id = :id"};
    if (table == "designated_point")
        return {"INSERT INTO designated_point (id, code_id, code_type, valid) VALUES (:id, :codeid, :dsgtype, 'Y')",
                "UPDATE designated_point SET code_type = :dsgtype, valid = 'Y' WHERE id = :id"};
    return {"INSERT INTO mkr (id, code_id, val_freq, uom_freq, val_elev, uom_dist_ver, valid) "
            "VALUES (:id, :codeid, 75, :uomfreq, :elev, :uomelev, 'Y')",
            "UPDATE mkr SET code_id = :codeid, val_freq = 75, uom_freq = :uomfreq, val_elev = :elev, "
            "uom_dist_ver = :uomelev, valid = 'Y' WHERE id = :id"};
}

const char* kAdHpInsert =
    "INSERT INTO ad_hp (id, border, code_id, code_icao, code_iata, code_type, code_ops, flight_type, txt_name, "
    "geo_lat, geo_long, val_elev, uom_dist_ver, val_mag_var, val_transition_alt, uom_transition_alt, mode, valid) "
    "VALUES (:id, :border, :codeid, :codeicao, :codeiata, :codetype, :codeops, :flrule, :name, :lat, :lng, :elev, "
    ":uomelev, :magvar, :transalt, :uomtralt, 'W', 'Y')";
// Border is missing on purpose of the look-up: PrepareAirports found the row by its region and
// ICAO code, so the update leaves the region link alone and WriteAirport binds :border for an
// insert alone.
const char* kAdHpUpdate =
    "UPDATE ad_hp SET code_id = :codeid, code_icao = :codeicao, code_iata = :codeiata, code_type = :codetype, "
    "code_ops = :codeops, flight_type = :flrule, txt_name = :name, geo_lat = :lat, geo_long = :lng, "
    "val_elev = :elev, uom_dist_ver = :uomelev, val_mag_var = :magvar, val_transition_alt = :transalt, "
    "uom_transition_alt = :uomtralt, mode = 'W', valid = 'Y' WHERE id = :id";
// gate_stand has no mode column.
const char* kGateInsert =
    "INSERT INTO gate_stand (id, adhp, txt_desig, geo_lat, geo_long, txt_rmk) "
    "VALUES (:id, :adhp, :desig, :lat, :lng, :rmk)";
// Neither adhp nor txt_desig is set, since PrepareGates found the row by these two. WriteGates
// must not bind them here, as the statement has no such parameters.
const char* kGateUpdate =
    "UPDATE gate_stand SET geo_lat = :lat, geo_long = :lng, txt_rmk = :rmk, valid = 'Y' WHERE id = :id";

// An array literal of texts for "= ANY(CAST(:list AS text[]))", each element quoted.
std::string textArray(const std::set<std::string>& texts) {
    // The texts AB and C"D become {"AB","C\"D"}, and an empty set becomes {}. Quoting keeps commas
    // and braces inside an element, and stops an identifier spelled NULL from being read as a
    // null. The size test is true once something follows the opening brace, which puts commas
    // between elements only.
    std::string out = "{";
    for (const std::string& t : texts) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : t) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

} // namespace

// Three queries keep uses apart: mLookup finds and reserves ids, mWork carries the row being
// written, and mQuery serves triggers, counters and dictionaries. A statement being filled in
// mWork is thus not disturbed by a LookupId call. They have no connection until OpenDatabase.
TArincImportDB::TArincImportDB() : mQuery(nullptr, "FQuery"), mLookup(nullptr, "FLookup"), mWork(nullptr, "FWork") {}

// Destroying the writer finishes an open block rather than dropping it, so rows in a transaction
// of its own are committed. EndPoints acts on a points block, and CloseOpenBlock takes a block of
// another kind. Exceptions stop here because a destructor must not let them out.
TArincImportDB::~TArincImportDB() {
    try {
        EndPoints();
        CloseOpenBlock();
    } catch (const std::exception&) {
        // CloseOpenBlock rolled the block back: nothing of it stays, no trigger stays switched.
    }
}

// The dictionaries map codes to catalogue ids and are read once per call, so a code added to the
// catalogue later is not seen until the database is opened again. A nonzero keepTriggers leaves
// the triggers on during blocks; a nonzero checkDates makes WritePoint compare dates for points
// already stored.
void TArincImportDB::OpenDatabase(db::TPSQLDatabase& database, int keepTriggers, int checkDates) {
    mDatabase = &database;
    mWork.setDatabase(&database);
    mQuery.setDatabase(&database);
    mLookup.setDatabase(&database);
    mKeepTriggers = std::uint8_t(keepTriggers);
    mCheckDates = std::uint8_t(checkDates);
    LoadDomain(mQuery, "UOM_FREQ", mFreqUnits, true);
    LoadDomain(mQuery, "UOM_DIST_VER", mDistVerUnits, true);
    LoadDomain(mQuery, "UOM_ELEV", mElevUnits, true);
    LoadDomain(mQuery, "CODE_TYPE_MIL_OPS", mMilOps, true);
    LoadDomain(mQuery, "CODE_TYPE_AD_HP", mAdHpTypes, true);
    LoadDomain(mQuery, "CODE_TYPE_FLT_RULE", mFlightRules, true);
    LoadDomain(mQuery, "code_class_ndb", mNdbClasses, true);
    LoadDomain(mQuery, "CODE_ID_MKR", mMarkerCodes, true);
    LoadDomain(mQuery, "UOM_DIST_HORZ", mDistHorzUnits, true);
    LoadDomain(mQuery, "CODE_CAT_LDG_AID", mLandingCategories, true);
    LoadDomain(mQuery, "CODE_TYPE_AZM", mAzimuthTypes, true);
    LoadDomain(mQuery, "CODE_OBSTACLE_PATTERN", mPatterns, true);
    LoadDomain(mQuery, "CODE_YES_NO", mYesNo, true);
    LoadDomain(mQuery, "CODE_COLOUR", mColours, true);
    LoadDomain(mQuery, "CODE_LIGHT_MODE", mLightModes, true);
    LoadDomain(mQuery, "code_colour_marked", mMarkedColours, true);
    mCivil = QueryDomainId(mQuery, "CODE_MIL", "CIVIL");
    mCompleted = QueryDomainId(mQuery, "CODE_CONSTR_STATUS", "COMPLETED");
    mWgs = QueryDomainId(mQuery, "CODE_DATUM", "WGS");
    mPointMetric = QueryDomainId(mQuery, "CODE_METRIC", "POINT");
}

// Corrects by one turn at most, so the sum must lie from -360 up to but not including 720 for a
// result within 0 to 360. 350 + 20 gives 370 and then 10, -5 + 3 gives -2 and then 358, and a sum
// of exactly 360 gives 0.
double TArincImportDB::AddBearing(double magVar, double bearing) {
    double sum = magVar + bearing;
    if (sum >= 360) sum -= 360;
    else if (sum < 0) sum += 360;
    return sum;
}

bool TArincImportDB::HasDatabase() const { return mDatabase && mDatabase->Connected(); }

// ---- Blocks, record groups, counters -------------------------------------------------------------

// A further batch of the kind open goes on in its block.
void TArincImportDB::BeginBlock(Kind kind, std::span<const TArincTriggerSet> tables) {
    if (mBlock == kind) return;
    // Finishes the previous kind before anything of the new one starts, so two kinds never share a
    // block or its trigger list.
    CloseOpenBlock();
    // A transaction the caller already has open is joined, not nested. The flag decides later
    // whether closing commits and whether abandoning rolls back; in a joined transaction both are
    // left to the caller.
    mOwnTransaction = !mDatabase->InTransaction();
    if (mOwnTransaction) mDatabase->StartTransaction();
    mBlock = kind;
    mBlockTables.assign(tables.begin(), tables.end());
    if (mKeepTriggers) return;
    try {
        for (const TArincTriggerSet& t : tables) {
            SetTableTriggers(mQuery, t.table, t.prefix, 0, t.mask);
            // Noted only after the switch succeeded. If the third table fails, the list holds the
            // first two, and AbandonBlock switches back just those.
            mSwitchedOff.push_back(t);
        }
    } catch (...) {
        AbandonBlock();
        throw;
    }
}

void TArincImportDB::EndBlock(Kind kind) {
    if (mBlock == kind) CloseOpenBlock();
}

void TArincImportDB::CloseOpenBlock() {
    if (mBlock == Kind::None) return;
    try {
        // Triggers go back on in the reverse of the order they went off, then the counters
        // advance, and the commit comes last. In a transaction of its own the block's rows,
        // trigger state and counters therefore become visible together. A failure in any of these
        // steps abandons the block and passes the exception on.
        for (auto t = mSwitchedOff.rbegin(); t != mSwitchedOff.rend(); ++t)
            SetTableTriggers(mQuery, t->table, t->prefix, 1, t->mask);
        // Emptied before the counters are touched, so that a failure there does not make
        // AbandonBlock switch the same triggers on a second time.
        mSwitchedOff.clear();
        AdvanceChangeCounters(mBlockTables);
        if (mOwnTransaction) mDatabase->Commit();
    } catch (...) {
        AbandonBlock();
        throw;
    }
    ResetBlock();
}

// Rolls the block back: its rows go, and its triggers are as they were before it. Inside a
// transaction of the caller's the triggers are switched back by hand, as far as the server lets.
void TArincImportDB::AbandonBlock() {
    try {
        // A rollback of the block's own transaction brings the trigger state back with the rows,
        // which is why the loop below runs only in a transaction of the caller's.
        if (mOwnTransaction && mDatabase->InTransaction()) mDatabase->Rollback();
        for (auto t = mSwitchedOff.rbegin(); !mOwnTransaction && t != mSwitchedOff.rend(); ++t)
            SetTableTriggers(mQuery, t->table, t->prefix, 1, t->mask);
    } catch (const std::exception&) {
        // A lost connection ended the transaction with it; an aborted one of the caller's is his.
    }
    // The entries hold ids found or reserved in the work just rolled back. Without clearing them,
    // a later Write call could update a row that no longer exists; with the list empty, WritePoint
    // and WriteAirport log the record as not found.
    switch (mBlock) {
    case Kind::Points: mPoints.clear(); break;
    case Kind::Airports: mAirports.clear(); break;
    case Kind::Gates: mGates.clear(); break;
    case Kind::Runways: mRunways.clear(); break;
    case Kind::Ils: mIls.clear(); break;
    case Kind::Mls: mMls.clear(); break;
    case Kind::Procedures: mProcedureTable.clear(); break;
    case Kind::Obstacles: case Kind::Routes: case Kind::Airspaces: case Kind::Holdings: case Kind::None: break;
    }
    ResetBlock();
}

// The region and cycle caches last as long as the block, so the next block reads them afresh.
// mOwnTransaction needs no reset, since BeginBlock sets it before it is used again.
void TArincImportDB::ResetBlock() {
    mBlock = Kind::None;
    mBlockTables.clear();
    mSwitchedOff.clear();
    mRegionIds.clear();
    mAiracIds.clear();
    mPointsByRegion.clear();
}

// Once per table of the block: with the journal triggers off nothing else tells the polling lists.
void TArincImportDB::AdvanceChangeCounters(std::span<const TArincTriggerSet> tables) {
    // The set merges a table that the block lists twice, so its name is passed once.
    std::set<std::string> names;
    for (const TArincTriggerSet& t : tables) names.insert(t.table);
    const SqlCleared cleared(mQuery);
    mQuery.setSql("SELECT _count_changes(CAST(:names AS text[]))");
    mQuery.ParamByName("names").setAsString(textArray(names));
    mQuery.Open();
    mQuery.Close();
}

// A kind's raw batch: without a database only the log line; otherwise the kind's block begins and
// the work finds or reserves its rows, and a failure rolls the whole block back.
void TArincImportDB::PrepareBlock(Kind kind, std::span<const TArincTriggerSet> tables, const std::function<void()>& work) {
    if (!HasDatabase()) return LogError(101, tables.front().table, "База закрыта");
    // Stands outside the try because BeginBlock abandons the block itself when it fails; only a
    // failure of the work has to be handled here.
    BeginBlock(kind, tables);
    try {
        work();
    } catch (...) {
        AbandonBlock();
        throw;
    }
}

// Runs one record's statements under a savepoint. In PostgreSQL a failed statement makes the whole
// transaction refuse further ones, so without the savepoint a single bad record would cost the
// batch. The savepoint restores the database but not memory: a caller that changes its entry
// during the work must put it back when this returns false.
bool TArincImportDB::InRecordGroup(const std::string& object, const std::string& key, const std::function<void()>& work) {
    const bool guarded = mDatabase->InTransaction();
    if (guarded) mDatabase->Savepoint(kRecordSavepoint);
    try {
        work();
    } catch (const std::exception& e) {
        // Outside a transaction there is no savepoint to return to, so the failure goes on to the
        // caller instead of being counted and logged.
        if (!guarded) throw;
        mDatabase->RollbackToSavepoint(kRecordSavepoint);
        // Rolling back to a savepoint leaves it in place, so it is released as well before the
        // name is used again.
        mDatabase->ReleaseSavepoint(kRecordSavepoint);
        ++mRefused;
        LogError(104, object, key + " : " + trimmed(e.what()));
        return false;
    }
    if (guarded) mDatabase->ReleaseSavepoint(kRecordSavepoint);
    return true;
}

// ---- Look-ups, log --------------------------------------------------------------------------------

db::Variant TArincImportDB::LookupId(int kind, const std::string& rawText) {
    // Kinds 1, 2, 3 and 7 reserve a new id and ignore the text; kinds 4, 5 and 6 look up a region,
    // a cycle and an aerodrome by it. An unknown kind or a text with no match gives a null
    // Variant, which callers can bind directly as a null column. Every path that opens mLookup
    // closes it again.
    const std::string text = trimmed(rawText);
    auto next = [&](const char* sequence) { return db::Variant(NextSequenceValue(mLookup, sequence)); };
    auto first = [&](const char* sql, const char* param, const db::Variant& value) {
        mLookup.setSql(sql);
        mLookup.ParamByName(param).setValue(value);
        mLookup.Open();
        const db::Variant id = mLookup.IsEmpty() ? db::Variant() : db::Variant(mLookup.Fields(0).AsInteger());
        mLookup.Close();
        return id;
    };
    // Regions and cycles stay as they are while a kind's block holds its tables: each is read once.
    auto cached = [&](std::map<std::string, db::Variant>& cache, auto read) {
        // A miss is cached too: a region that is not in the table is asked for once, and later
        // records of the block get the same null without a query.
        auto found = cache.find(text);
        if (found == cache.end()) found = cache.emplace(text, read()).first;
        return found->second;
    };
    switch (kind) {
    case 1: {
        // This kind does more than draw a number: it also inserts the owner row carrying the id.
        // Rolling the block back removes that row, while the sequence value itself stays used up.
        mLookup.setSql("INSERT INTO \"$global\" (id) VALUES (nextval('s_owner')) RETURNING id");
        mLookup.Open();
        const db::Variant id = mLookup.Fields(0).AsInteger();
        mLookup.Close();
        return id;
    }
    case 2: return next("s_child");
    case 3: return next("s_vertex");
    case 4:
        return cached(mRegionIds, [&] {
            return first("SELECT id FROM \"GEO_BORDER\" WHERE world_region = :region ORDER BY id", "region", text);
        });
    case 5:
        if (!isNumber(text)) return {};
        return cached(mAiracIds, [&] {
            return first("SELECT id FROM \"AIRAC\" WHERE number = :airac", "airac", std::stoi(text));
        });
    case 6: return first("SELECT id FROM ad_hp WHERE code_icao = :codeid ORDER BY id", "codeid", text);
    case 7: return next("s_obstacle");
    default: return {};
    }
}

// The library's own log keeps its name; ours beside it is ".arincDB.LOG" in place of ".arinc.LOG",
// in whatever case the library wrote it.
void TArincImportDB::SetLogFile(const std::string& fileName) {
    // Compares piece by piece in lower case, so "run.ARINC.LOG" becomes "run.arincDB.LOG". After a
    // replacement the search goes on behind the inserted text, and further occurrences are
    // replaced as well. A name without that piece is used as given.
    mLogFile = trimmed(fileName);
    static const std::string kLibraryLog = ".arinc.log";
    for (std::size_t at = 0; at + kLibraryLog.size() <= mLogFile.size();) {
        std::string part = mLogFile.substr(at, kLibraryLog.size());
        std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (part != kLibraryLog) {
            ++at;
            continue;
        }
        mLogFile.replace(at, kLibraryLog.size(), ".arincDB.LOG");
        at += std::string(".arincDB.LOG").size();
    }
}

void TArincImportDB::WriteLog(const std::string& text) {
    // Texts of fewer than two characters are dropped, and without a log file nothing is written.
    // The file is opened and closed for each line, so earlier lines are on disk if the import
    // breaks off. A failed write throws, which callers of LogError have to expect too.
    if (text.size() < 2 || mLogFile.empty()) return;
    std::ofstream log(mLogFile, std::ios::binary | std::ios::app);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
    log << stamp << ": " << trimmed(text) << "\r\n";
    if (!log) throw std::runtime_error("Не удалось записать журнал импорта " + mLogFile);
}

void TArincImportDB::LogError(int /*code*/, const std::string& object, const std::string& text) {
    WriteLog(object + " " + text);
}

// An elevation of 0 counts as not given. Value and unit are set or cleared together, so a row
// never gets a unit without a height. The statement must have both :elev and :uomelev.
void TArincImportDB::SetElevationParams(db::TPSQLQuery& query, double elevation) {
    if (elevation != 0) {
        query.ParamByName("elev").setAsFloat(elevation);
        query.ParamByName("uomelev").setValue(idOf("M", mElevUnits));
    } else {
        query.ParamByName("elev").Clear();
        query.ParamByName("uomelev").Clear();
    }
}

void TArincImportDB::EndSession() { CloseOpenBlock(); }

// ---- Points -------------------------------------------------------------------------------------

std::int32_t TArincImportDB::DesignatedPointType(const std::string& code) {
    // Gives the lowest id when the code occurs more than once among the valid rows, and 0 when it
    // is absent.
    mQuery.setSql("SELECT id FROM \"CATALOG\" WHERE valid <> 'N' AND trim(domain) = 'CODE_TYPE_DESIG_PT' "
                  "AND trim(txt_code) = :code ORDER BY id");
    mQuery.ParamByName("code").setAsString(code);
    mQuery.Open();
    const std::int32_t id = mQuery.IsEmpty() ? 0 : mQuery.Fields(0).AsInteger();
    mQuery.Close();
    mQuery.clearSql();
    return id;
}

namespace {

// What a raw point record names; nothing for a record of another section.
std::optional<TArincRawPoint> rawPointOf(const char* r) {
    // Only these sections name a point. Navaid identifiers take four columns, 14 to 17, and
    // waypoint identifiers five, 14 to 18; reading one more column for a navaid would take in a
    // character that is not part of its name.
    const std::string section = columns(r, 5, 6);
    const bool navaid = section == "D" || section == "DB" || section == "PN";
    const bool waypoint = section == "EA" || section == "P" || section == "H";
    if (!navaid && !waypoint) return std::nullopt;
    TArincRawPoint p;
    p.waypoint = waypoint;
    p.ident = columns(r, 14, navaid ? 17 : 18);
    p.region = columns(r, 20, 21);
    p.airport = columns(r, 7, 10);
    // "ENRT" marks a point that belongs to no aerodrome. Left in place it would pass the
    // four-character test in PreparePoint and be looked up as an ICAO code.
    if (p.airport == "ENRT") p.airport.clear();
    p.cycle = columns(r, 129, 132);
    return p;
}

} // namespace

void TArincImportDB::PreparePoints(const gev424::TArincObjects& batch) {
    PrepareBlock(Kind::Points, kPointTables, [&] {
        // Each batch replaces the entries of the one before, even when the block goes on. The
        // records of a batch must therefore be written before the next batch is prepared.
        mPoints.clear();
        mPoints.reserve(batch.size());
        std::vector<TArincRawPoint> raw;
        raw.reserve(batch.size());
        // A record of another section names no point: it gets no entry.
        for (const gev424::TArincObject& group : batch)
            if (std::optional<TArincRawPoint> p = rawPointOf(group.records[0])) raw.push_back(std::move(*p));
        LoadStoredPoints(raw);
        const std::int32_t icaoType = DesignatedPointType("ICAO");
        const std::int32_t adhpType = DesignatedPointType("ADHP");
        for (const TArincRawPoint& p : raw) PreparePoint(p, icaoType, adhpType);
        mStoredPoints.clear();
    });
}

// The stored points of the batch's identifiers, read at once: the view cannot find one name by an
// index, so a look-up per record would read the whole view each time.
void TArincImportDB::LoadStoredPoints(const std::vector<TArincRawPoint>& raw) {
    mStoredPoints.clear();
    std::set<std::string> idents;
    for (const TArincRawPoint& p : raw) idents.insert(p.ident);
    if (idents.empty()) return;
    mLookup.setSql("SELECT P.id, P.border, P.data_wef, P.point_type, P.code_id, trim(G.world_region) AS region "
                   "FROM vsign_point P JOIN \"GEO_BORDER\" G ON G.id = P.border "
                   "WHERE P.code_id = ANY(CAST(:idents AS text[])) ORDER BY P.id");
    mLookup.ParamByName("idents").setAsString(textArray(idents));
    mLookup.Open();
    for (; !mLookup.Eof(); mLookup.Next()) {
        StoredPoint p;
        p.id = mLookup.FieldByName("id").AsInteger();
        p.border = mLookup.FieldByName("border").Value();
        p.pointType = std::int32_t(FieldAsInteger(mLookup.FieldByName("point_type").Value(), 0));
        const db::Variant wef = mLookup.FieldByName("data_wef").Value();
        // The cast drops the time of day, so dates compare by whole days. A missing date becomes
        // 0, the oldest possible here, and does not hold back a dated record.
        p.validity = wef.isNull() ? 0 : double(std::int64_t(wef.toDateTime()));
        mStoredPoints[{mLookup.FieldByName("code_id").AsTrimmed(), mLookup.FieldByName("region").AsString()}].push_back(p);
    }
    mLookup.Close();
}

// The stored point of the identifier in the region that no earlier record of the batch took: a
// navaid and a waypoint of one name are two points, found by their kind before any other.
std::optional<TArincImportDB::StoredPoint> TArincImportDB::TakeStoredPoint(const TArincRawPoint& raw) {
    // If a navaid and a waypoint named ABC are stored in one region, a navaid record takes the
    // first and a waypoint record the second. A third ABC record finds the list empty and becomes
    // a new point. Identifier and region must both match.
    const auto found = mStoredPoints.find({raw.ident, raw.region});
    if (found == mStoredPoints.end()) return std::nullopt;
    std::vector<StoredPoint>& candidates = found->second;
    auto sameKind = std::find_if(candidates.begin(), candidates.end(), [&](const StoredPoint& p) {
        return (p.pointType >= ptDesignated && p.pointType < ptDme) == raw.waypoint;
    });
    // With none of the same kind left, the stored point with the lowest id is taken although its
    // kind differs. WritePoint then sees a changed type and treats its navaid rows accordingly.
    const auto taken = sameKind != candidates.end() ? sameKind : candidates.begin();
    if (taken == candidates.end()) return std::nullopt;
    // Copied before the erase, which ends the validity of the iterator.
    const StoredPoint point = *taken;
    candidates.erase(taken);
    return point;
}

// Sets the state that WritePoint acts on: 0 for a stored point to update, 1 for a new one to
// insert. WritePoint itself later uses 2 for a stored point whose type changed and 255 for an
// entry that is done. The cycle of a stored point is not looked up here but when it is written.
void TArincImportDB::PreparePoint(const TArincRawPoint& raw, std::int32_t icaoType, std::int32_t adhpType) {
    TPreparePoint e;
    e.ident = raw.ident;
    e.region = raw.region;
    e.airport = raw.airport;
    e.cycle = raw.cycle;
    if (const std::optional<StoredPoint> stored = TakeStoredPoint(raw)) {
        e.id = stored->id;
        e.border = stored->border;
        e.storedType = stored->pointType;
        e.validity = stored->validity;
        e.state = 0;
    } else {
        e.id = std::int32_t(LookupId(1, {}).toInt64());
        e.border = LookupId(4, e.region);
        e.airac = LookupId(5, e.cycle);
        e.validity = today();
        e.state = 1;
    }
    e.desigType = icaoType;
    // Only a four-character airport is taken as an ICAO code. It links the point to the aerodrome
    // and makes its designated-point type ADHP instead of ICAO.
    if (e.airport.size() == 4) {
        e.adhp = LookupId(6, e.airport);
        e.desigType = adhpType;
    }
    mPoints.push_back(std::move(e));
}

void TArincImportDB::WritePoint(const TNavPoint& record) {
    if (!HasDatabase()) return;
    const std::string ident = fieldText(record.ident, 8);
    const std::string airport = fieldText(record.locationIndicator, 8);
    const std::string region = fieldText(record.region, 4);
    const std::string key = region + " " + ident + " adhp=" + airport;
    // A record without an airport matches on region and identifier alone. Entries in state 255 are
    // passed over, so two records of the same name use two entries, in the order of the batch.
    auto found = std::find_if(mPoints.begin(), mPoints.end(), [&](const TPreparePoint& e) {
        return e.state != 255 && e.region == region && e.ident == ident && (airport.empty() || e.airport == airport);
    });
    if (found == mPoints.end() || record.pointType > kMaxPointType)
        return LogError(102, "point", "Точка не найдена : " + key);

    TPreparePoint& entry = *found;
    // The work below changes state, border and cycle before its statements have succeeded. When
    // the group is rolled back, this copy puts the entry back in step with the database.
    const TPreparePoint before = entry;
    const bool written = InRecordGroup("point", key, [&] {
        // With a changed type the navaid rows are inserted, not updated, so rows already in the
        // target tables go first to keep the ids from clashing. Going from type 1 to type 3, for
        // example, deletes the vor row and then inserts a vor and an ndb row, while
        // significant_point is updated.
        if (entry.state == 0 && entry.storedType != record.pointType) {
            for (const NavaidTable& t : kNavaidTables)
                if (callsFor(t, record.pointType)) DeleteNavaidRow(entry.id, t.table);
            entry.border = LookupId(4, entry.region);
            if (entry.airport.size() == 4) entry.adhp = LookupId(6, entry.airport);
            entry.state = 2;
        }
        if (entry.state != 1) entry.airac = LookupId(5, entry.cycle);
        const std::optional<db::TDateTime> validFrom = dateOf(record.validFrom);
        const db::TDateTime recordDate = validFrom.value_or(0);
        // Applies to points already stored. A record without a date counts as 0 and so as older
        // than any dated row, while an equal date is written. Setting 255 keeps a later record
        // from matching this entry.
        if (mCheckDates && entry.state != 1 && recordDate < entry.validity) {
            entry.state = 255;
            LogError(103, "point", "Устаревшая дата " + db::formatDisplayDate(recordDate) + " в БД " +
                                       db::formatDisplayDate(entry.validity) + "  " + key);
            return;
        }
        const T3dPoint packed = PointToPackedDms(record.position);
        mWork.setSql(entry.state == 1 ? kPointInsert : kPointUpdate);
        mWork.ParamByName("id").setAsInteger(entry.id);
        mWork.ParamByName("airac").setValue(entry.airac);
        // The update statement has no :border parameter, so it is bound for an insert alone.
        if (entry.state == 1) mWork.ParamByName("border").setValue(entry.border);
        mWork.ParamByName("adhp").setValue(entry.adhp);
        if (validFrom) mWork.ParamByName("sdate").setAsDate(*validFrom);
        else mWork.ParamByName("sdate").Clear();
        mWork.ParamByName("ptype").setAsInteger(record.pointType);
        mWork.ParamByName("txtname").setAsString(fieldText(record.name, sizeof record.name));
        mWork.ParamByName("lat").setAsFloat(packed.x);
        mWork.ParamByName("lng").setAsFloat(packed.y);
        if (record.magVarPresent) mWork.ParamByName("magvar").setAsFloat(record.magVar);
        else mWork.ParamByName("magvar").Clear();
        mWork.ExecSQL();
        // States 1 and 2 insert navaid rows; only a stored point of unchanged type updates them.
        WriteNavaidRows(record, entry, entry.state != 0);
        entry.state = 255;
    });
    if (!written) entry = before;
}

// A table name cannot be a bound parameter, so it is joined into the statement; WritePoint passes
// names from kNavaidTables. Deleting an id that has no row there does nothing.
void TArincImportDB::DeleteNavaidRow(std::int32_t id, const std::string& table) {
    mWork.setSql("DELETE FROM public." + table + " WHERE id = :id");
    mWork.ParamByName("id").setAsInteger(id);
    mWork.ExecSQL();
}

// The navaid rows that the record's type calls for, inserted or updated, in table order.
void TArincImportDB::WriteNavaidRows(const TNavPoint& record, const TPreparePoint& entry, bool insert) {
    for (const NavaidTable& t : kNavaidTables) {
        if (!callsFor(t, record.pointType)) continue;
        const NavaidStatements statements = navaidStatements(t.table);
        mWork.setSql(insert ? statements.insert : statements.update);
        SetNavaidParams(mWork, t.table, record, entry, insert);
        mWork.ExecSQL();
    }
}

// The values of one navaid row; an inserted row takes a missing frequency as null, an updated one
// as 0.
void TArincImportDB::SetNavaidParams(db::TPSQLQuery& q, const std::string& table, const TNavPoint& record,
                                     const TPreparePoint& entry, bool insert) {
    q.ParamByName("id").setAsInteger(entry.id);
    const std::string ident = fieldText(record.ident, 8);
    // A marker binds its own :codeid further down, and the updates of the other tables have no
    // such parameter.
    if (insert && table != "mkr") q.ParamByName("codeid").setAsString(ident);
    // The divisor matches the unit written beside the value: 113500000 / 1e6 gives 113.5 with MHZ,
    // and 350000 / 1e3 gives 350 with KHZ.
    auto frequency = [&](double divisor, const char* unit) {
        if (insert && record.frequency == 0) q.ParamByName("freq").Clear();
        else q.ParamByName("freq").setAsFloat(record.frequency / divisor);
        q.ParamByName("uomfreq").setValue(idOf(unit, mFreqUnits));
    };
    // The length is capped at four because a full channel field may have no terminating zero.
    const std::string channel = trimmed(std::string(record.channel, strnlen(record.channel, 4)));
    const char classFirst = record.ndbClass[0], classSecond = record.ndbClass[1];
    if (table == "vor") {
        frequency(1e6, "MHZ");
    } else if (table == "ndb") {
        // The class "M" needs an M followed by a blank. Otherwise the point type decides: type 34
        // gives "L", the rest "B".
        const char* code = classFirst == 'M' && classSecond == ' ' ? "M" : record.pointType == 34 ? "L" : "B";
        q.ParamByName("class").setValue(idOf(code, mNdbClasses));
        frequency(1e3, "KHZ");
    } else if (table == "tacan" || table == "dme") {
        q.ParamByName("channel").setAsString(channel);
    } else if (table == "designated_point") {
        q.ParamByName("dsgtype").setAsInteger(entry.desigType);
        // Leaves early because designated_point has no elevation columns; binding :elev there
        // would name a parameter the statement lacks.
        return;
    } else {
        // Type 32 decides first, whatever the identifier. After that the length counts: one
        // character gives DOT, two or three give HYPDOT when the second class letter is O and HYP
        // otherwise. Other lengths, the empty one included, leave the code null.
        const char* marker = nullptr;
        if (record.pointType == 32) marker = "DOTHYP";
        else if (ident.size() == 1) marker = "DOT";
        else if (ident.size() == 2 || ident.size() == 3) marker = classSecond == 'O' ? "HYPDOT" : "HYP";
        q.ParamByName("codeid").setValue(marker ? idOf(marker, mMarkerCodes) : db::Variant());
        q.ParamByName("uomfreq").setValue(idOf("MHZ", mFreqUnits));
    }
    SetElevationParams(q, record.position.h);
}

// Ends the block only if it is a points block, but drops the entries in either case.
void TArincImportDB::EndPoints() {
    EndBlock(Kind::Points);
    mPoints.clear();
}

// ---- Aerodromes ---------------------------------------------------------------------------------

void TArincImportDB::PrepareAirports(const gev424::TArincObjects& batch) {
    PrepareBlock(Kind::Airports, kAirportTables, [&] {
        mAirports.clear();
        for (const gev424::TArincObject& group : batch) {
            const char* r = group.records[0];
            TPrepareAdhp e;
            // Region and ICAO code together identify the aerodrome, and WriteAirport searches by
            // the same pair.
            e.region = columns(r, 11, 12);
            e.icao = columns(r, 7, 10);
            mLookup.setSql("SELECT A.id, A.border FROM ad_hp A JOIN \"GEO_BORDER\" G ON G.id = A.border "
                           "WHERE A.code_icao = :icao AND G.world_region = :region ORDER BY A.id LIMIT 1");
            mLookup.ParamByName("icao").setAsString(e.icao);
            mLookup.ParamByName("region").setAsString(e.region);
            mLookup.Open();
            if (mLookup.IsEmpty()) {
                // Closed before the calls to LookupId, which run their own statements on this same
                // query. The other branch reads its fields first and closes afterwards.
                mLookup.Close();
                e.id = std::int32_t(LookupId(1, {}).toInt64());
                e.border = LookupId(4, e.region);
                e.state = 1;
            } else {
                e.id = mLookup.FieldByName("id").AsInteger();
                e.border = mLookup.FieldByName("border").Value();
                e.state = 0;
                mLookup.Close();
            }
            mAirports.push_back(std::move(e));
        }
    });
}

void TArincImportDB::WriteAirport(const TAdHpRec& record) {
    if (!HasDatabase()) return;
    const std::string icao = fieldText(record.icao, sizeof record.icao);
    const std::string region = fieldText(record.region, sizeof record.region);
    // A written entry is in state 255 and no longer matches, so a second record for the same
    // aerodrome needs a second entry from the batch.
    auto found = std::find_if(mAirports.begin(), mAirports.end(), [&](const TPrepareAdhp& e) {
        return e.state != 255 && e.region == region && e.icao == icao;
    });
    if (found == mAirports.end()) return LogError(102, "ad_hp", "Аэропрот не найден : " + icao);

    TPrepareAdhp& entry = *found;
    InRecordGroup("ad_hp", region + " " + icao, [&] {
        const T3dPoint packed = PointToPackedDms(record.reference);
        mWork.setSql(entry.state == 1 ? kAdHpInsert : kAdHpUpdate);
        mWork.ParamByName("id").setAsInteger(entry.id);
        if (entry.state == 1) mWork.ParamByName("border").setValue(entry.border);
        mWork.ParamByName("codeid").setAsString(ArincTransliterate(icao, 0));
        mWork.ParamByName("codeicao").setAsString(icao);
        mWork.ParamByName("codeiata").setAsString(fieldText(record.iata, sizeof record.iata));
        // A kind outside the table has no codes: both columns stay empty.
        if (record.kind >= 0 && record.kind < std::int32_t(std::size(kAdHpCodes))) {
            const AdHpCodes& codes = kAdHpCodes[record.kind];
            mWork.ParamByName("codetype").setAsInteger(requiredId(codes.type, mAdHpTypes, "CODE_TYPE_AD_HP"));
            mWork.ParamByName("codeops").setAsInteger(requiredId(codes.ops, mMilOps, "CODE_TYPE_MIL_OPS"));
        } else {
            mWork.ParamByName("codetype").Clear();
            mWork.ParamByName("codeops").Clear();
        }
        // 0 gives "V" and 1 gives "I"; another value leaves the flight rule null.
        const char* rule = record.flightRules == 0 ? "V" : record.flightRules == 1 ? "I" : nullptr;
        mWork.ParamByName("flrule").setValue(rule ? idOf(rule, mFlightRules) : db::Variant());
        mWork.ParamByName("name").setAsString(fieldText(record.name, sizeof record.name));
        mWork.ParamByName("lat").setAsFloat(packed.x);
        mWork.ParamByName("lng").setAsFloat(packed.y);
        SetElevationParams(mWork, record.reference.h);
        if (record.magVarPresent) mWork.ParamByName("magvar").setAsFloat(record.magVar);
        else mWork.ParamByName("magvar").Clear();
        if (record.transitionAltitude != 0) {
            mWork.ParamByName("transalt").setAsInteger(record.transitionAltitude);
            mWork.ParamByName("uomtralt").setValue(idOf("M", mDistVerUnits));
        } else {
            mWork.ParamByName("transalt").Clear();
            mWork.ParamByName("uomtralt").Clear();
        }
        mWork.ExecSQL();
        // The last step of the work, after the statement succeeded. A refused record thus leaves
        // its entry unchanged, and no copy is needed as in WritePoint.
        entry.state = 255;
    });
}

void TArincImportDB::EndAirports() {
    EndBlock(Kind::Airports);
    mAirports.clear();
}

// ---- Gates --------------------------------------------------------------------------------------

void TArincImportDB::FindOrAddGate(const std::string& icao, const std::string& desig, std::size_t& adhpIndex,
                                   std::size_t& gateIndex) {
    // Hands back positions instead of references, since adding to either list can move its
    // elements. A new aerodrome starts with a null id, which PrepareGates fills in.
    auto adhp = std::find_if(mGates.begin(), mGates.end(), [&](const TPrepareAdHpGate& a) { return a.icao == icao; });
    if (adhp == mGates.end()) {
        mGates.push_back({db::Variant(), icao, {}});
        adhp = mGates.end() - 1;
    }
    adhpIndex = std::size_t(adhp - mGates.begin());
    auto& gates = adhp->gates;
    auto gate = std::find_if(gates.begin(), gates.end(),
                             [&](const TPrepareGate& g) { return g.state != 255 && g.desig == desig; });
    if (gate == gates.end()) {
        TPrepareGate added;
        added.desig = desig;
        gates.push_back(added);
        gate = gates.end() - 1;
    }
    gateIndex = std::size_t(gate - gates.begin());
}

void TArincImportDB::PrepareGates(const gev424::TArincObjects& batch) {
    PrepareBlock(Kind::Gates, kGateTables, [&] {
        mGates.clear();
        for (const gev424::TArincObject& group : batch) {
            const char* r = group.records[0];
            std::size_t a = 0, g = 0;
            FindOrAddGate(columns(r, 7, 10), columns(r, 14, 18), a, g);
            TPrepareAdHpGate& adhp = mGates[a];
            if (adhp.adhp.isNull()) adhp.adhp = LookupId(6, adhp.icao);
            // Gates of an aerodrome that is not in the database are not looked up. The aerodrome
            // stays in the list with a null id, and WriteGates passes over it.
            if (adhp.adhp.isNull()) continue;
            TPrepareGate& gate = adhp.gates[g];
            // The id is looked up or reserved once per gate. A repeated record for the same stand
            // skips this and only overwrites remark and position below, so the last one in the
            // batch is what gets written.
            if (gate.id == 0) {
                mLookup.setSql("SELECT id FROM gate_stand WHERE adhp = :adhp AND txt_desig = :desig ORDER BY id");
                mLookup.ParamByName("adhp").setValue(adhp.adhp);
                mLookup.ParamByName("desig").setAsString(gate.desig);
                mLookup.Open();
                if (mLookup.IsEmpty()) {
                    mLookup.Close();
                    gate.id = std::int32_t(LookupId(1, {}).toInt64());
                    gate.state = 1;
                } else {
                    gate.id = mLookup.Fields(0).AsInteger();
                    gate.state = 0;
                    mLookup.Close();
                }
            }
            // These are plain byte offsets from the record's start, so it must be at least 123
            // bytes long: 9 bytes of latitude from 32, 10 of longitude from 41 and 25 of remark
            // from 98.
            gate.remark = win::fromCp1251(r + 98, 25);
            gate.position = PointToPackedDms(ReadCoordFields(std::string(r + 32, 9), std::string(r + 41, 10)));
        }
    });
}

bool TArincImportDB::WriteGates(gev424::TGateProgress& block) {
    // Counts the aerodromes of the batch, including those not found in the database, whereas
    // written grows only for the others. With three aerodromes and one unknown, the block ends at
    // 3 and 2.
    block.aerodromes = std::int32_t(mGates.size());
    for (const TPrepareAdHpGate& adhp : mGates) {
        if (adhp.adhp.isNull()) continue;
        for (const TPrepareGate& gate : adhp.gates) {
            if (gate.state != 0 && gate.state != 1) continue;
            InRecordGroup("gate_stand", adhp.icao + " " + gate.desig, [&] {
                mWork.setSql(gate.state == 1 ? kGateInsert : kGateUpdate);
                mWork.ParamByName("id").setAsInteger(gate.id);
                if (gate.state == 1) {
                    mWork.ParamByName("adhp").setValue(adhp.adhp);
                    mWork.ParamByName("desig").setAsString(gate.desig);
                }
                mWork.ParamByName("rmk").setAsString(trimmed(gate.remark));
                mWork.ParamByName("lat").setAsFloat(gate.position.x);
                mWork.ParamByName("lng").setAsFloat(gate.position.y);
                mWork.ExecSQL();
            });
        }
        // Counts an aerodrome once its gates have been gone through, even if InRecordGroup refused
        // some of them.
        ++block.written;
        if (block.window == 0) continue;
        const HWND window = reinterpret_cast<HWND>(std::intptr_t(block.window));
        // The call waits for the window's answer, so the window can read the block in place. An
        // answer other than 1 stops the loop and returns false; rows written up to then stay in
        // the open block, and EndGates would still keep them. Window 0 means nobody is told and
        // the loop runs to its end.
        if (win::SendMessage(window, kGateProgressMessage, kGateProgressCode, reinterpret_cast<LPARAM>(&block)) != 1)
            return false;
    }
    return true;
}

// Closing the block brings the triggers back and advances the counter of gate_stand, so it is
// needed after WriteGates whether that returned true or false.
void TArincImportDB::EndGates() {
    EndBlock(Kind::Gates);
    mGates.clear();
}
