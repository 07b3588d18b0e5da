#pragma once
// TArincPostgre: writes objects of the aeronautical database as ARINC 424 records of 132 columns
// (code page 1251, no line end), reading the database through queries of its own and its own
// reader. The callers append the records to a list with AddArincRecord, which numbers them, and
// save the list as a text file. Database and conversion errors (a null coordinate, a text where a
// number is read) reach the caller as exceptions; the writer shows no message.

#include "Arinc424Messages.h"
#include "Query.h"
#include "uQveUtils.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }
class TQveDbReader;
struct TMetricItem;

using TArincObject = gev424::TArincObject;
using TArincObjects = gev424::TArincObjects;
static_assert(offsetof(TArincObject, records[1]) == 136 && offsetof(TArincObject, records[2]) == 268 &&
              offsetof(TArincObject, records[3]) == 400 && offsetof(TArincObject, records[4]) == 532);
using TArincRecord = std::array<char, gev424::kRecordLength>;
using TArincSections = std::vector<TArincRecord>;

struct TEnrouteObject {
    std::string designator;   // emptied by the writer
    TArincSections sections;  // one record per segment
};

struct TArincSpaceObject {
    std::string ident;        // emptied by the writer
    std::string name;
    TArincSections sections;  // one record per outline element
};

// The records of one procedure; the writer sets the procedure id and the records.
struct TAringAdRteSection {
    std::string designator, transition, runway, kind, remark;
    std::int32_t number = 0;
    std::int32_t procedureId = 0;
    TArincSections records;
};

struct TAringAdRoute {
    std::string ident, name, region;
    std::int32_t number = 0;
    std::vector<TAringAdRteSection> sections;   // one per procedure, appended by the writers
};

using TVarArray = std::vector<db::Variant>;
using T2dVariant = std::vector<TVarArray>;

// Col 1 and cols 2-4 of every record; the date whose AIRAC cycle cols 129-132 carry. The cycle
// date is set by every airway and airspace written and stays for all records after them.
inline constexpr char ArincRecordType = 'S';
inline constexpr const char* ArincCustomerCode = "ZAV";
extern std::chrono::sys_days ArincCycleDate;

// Appends the record as one line numbered by the lines before it (cols 124-128, "00000" first,
// again from "00000" after "99999"); a record blank in cols 7-123 is dropped.
void AddArincRecord(std::span<const char> record, std::vector<std::string>& list);

// The statements of a point record, parameter "key" the point id: its aerodrome, then its row
// with that of its navaid by the record's section.
namespace arincsql {
extern const char* const kPointAerodrome;
extern const char* const kVhfNavaid;
extern const char* const kNdb;
extern const char* const kWaypoint;
} // namespace arincsql

class TArincPostgre {
public:
    TArincPostgre();
    ~TArincPostgre();
    TArincPostgre(const TArincPostgre&) = delete;
    TArincPostgre& operator=(const TArincPostgre&) = delete;

    // Binds the writer for its life and loads its code lists; nothing without a connection or
    // when already bound.
    void OpenDatabase(db::TPSQLDatabase* database, void* map);
    bool HasDatabase() const;

    std::uint8_t ReportingUnits = 0;   // 1: FIR/UIR records give "32" in cols 29-30, 0: "23"

    // Aerodrome records.
    void WriteAirport(const db::Variant& adhpId, TArincObject& group);
    bool WriteRunways(const db::Variant& adhpId, TArincObjects& groups);
    bool WriteGates(const db::Variant& adhpId, TArincObjects& groups);
    bool WriteIls(const db::Variant& adhpId, TArincObjects& groups);
    void WriteIlsById(const db::Variant& ilsId, TArincObject& group);
    bool WriteMls(const db::Variant& adhpId, TArincObjects& groups);
    // Mode 0: the groups centred on the aerodrome itself; mode 1: those of its points.
    bool WriteMsa(const db::Variant& adhpId, std::uint8_t mode, TArincObjects& groups);

    // Points, airways and airspaces. WriteAirway: 0 written, 1 no database, 2 no segment.
    // WriteAirspace: 0 written, 1 no database, 2 not found, 3 type not exported, 4 outline not
    // read, 5 outline empty.
    void WritePoint(int pointId, int pointType, TArincObject& group);
    int WriteAirway(int routeId, TEnrouteObject& route);
    int WriteAirspace(int airspaceId, TArincSpaceObject& space);

    // Procedures of an aerodrome (mode 1), one section per procedure.
    void WriteSids(int id, TAringAdRoute& route, std::uint8_t mode);
    void WriteStars(int id, TAringAdRoute& route, std::uint8_t mode);
    void WriteApproaches(int id, TAringAdRoute& route, std::uint8_t mode);

    // Shared by the record writers.
    bool QueryToMatrix(db::TPSQLQuery& query, T2dVariant& matrix);
    void SqlToMatrix(const std::string& sql, T2dVariant& matrix);
    static void FreeMatrix(T2dVariant& matrix) { matrix.clear(); }
    static void FillRecordHeader(std::span<char> record, const std::string& section);
    static void FillGroupHeaders(TArincObject& group, const std::string& section);
    static void ClearPrimaryRecord(TArincObject& group);
    // The 48 boundary columns of an outline element (`last`: the outline's last element).
    static void FillBoundaryFields(const TMetricItem& element, std::span<char> field, bool last);
    // "WGE" for any datum code, blanks for none.
    static void PutDatumField(std::span<char> field, const std::string& datumCode);
    // Letters of a fix in cols 40-43: role 0 airway, 1 SID, 2 STAR, 3 approach, 4 holding;
    // position -1 first, 0 between, 1 last.
    static void WaypointDescription(int role, int position, int pointType, std::span<char> field);
    static std::string LatinRunwayLetters(const std::string& text);
    static void PutRunwayIdField(std::span<char> field, const db::Variant& designator);
    // The magnetic bearing when given, else the true one; returns the number written.
    static double PutBearingField(const db::Variant& magnetic, const db::Variant& trueBearing, std::span<char> field);
    int LevelToFlightLevel(const db::Variant& value, const db::Variant& unitId) const;

private:
    enum List : std::size_t {
        lClassAs, lYesNo, lTypeAdHp, lTypeAs, lUomDistVer, lDatum, lTypeMilOps, lUomDistHorz,
        lCompositionSfc, lTypeAngleBrg, lUomFreq, lCatLdgAid, lTypeAzm, lClassNdb, lPsnIls, lTypeNorth,
        lDirTurn, lTypeCourse, lUomSpeed, lUomDur, lTypeSid, lTypeStar, lTypeIap, lTypeProcPath,
        lDescrDistVer, lUomElev, lRnp, lCount
    };
    std::string code(List list, const db::Variant& id) const;
    std::string DomainCodeOrBlank(List list, const db::Variant& id) const;
    T2dVariant select(db::TPSQLQuery& query, const std::string& sql, const db::Variant& key);

    // Aerodromes.
    std::string aerodromeCode(const db::Variant& codeId, const db::Variant& codeIcao) const;
    char LongestRunway(std::span<char> field, const db::Variant& adhpId);
    void FillRunwayRecord(const TVarArray& row, std::span<char> r);
    void FillIlsRecord(const TVarArray& row, TArincObject& group);
    T2dVariant ilsRows(const std::string& condition, const db::Variant& key);
    void MsaCentre(const db::Variant& pointId, int pointType, std::string& ident, char& north, std::string& section);
    void PutMsaSector(std::span<char> sector, const TVarArray& row) const;
    bool writeMsaGroups(const T2dVariant& groups, TArincObjects& out);

    // Points.
    void PointSection(int pointId, int pointType, std::string& section, std::string& adhpCode);
    // Each returns the point's data_wef, whose cycle the record carries.
    db::Variant WriteVhfNavaid(int pointId, int pointType, TArincObject& group);
    db::Variant WriteNdb(int pointId, const std::string& adhpCode, TArincObject& group);
    db::Variant WriteWaypoint(int pointId, const std::string& adhpCode, TArincObject& group);
    db::Variant WriteMarker(int pointId, const std::string& adhpCode, TArincObject& group);

    // Procedures.
    void WriteProcedures(char kind, int id, std::uint8_t mode, TAringAdRoute& route);
    void FillProcedureRecords(const TVarArray& procedure, const T2dVariant& legs, TAringAdRteSection& section, char kind);
    char ProcedureRouteType(const db::Variant& routeType, char kind) const;
    int ProcedurePointRef(std::span<char> ident, std::span<char> region, const db::Variant& pointId, int width);
    void fillLegRecord(const TVarArray& leg, std::span<char> r, char kind, int position);

    db::TPSQLQuery mMain, mPoint, mText;
    void* mMap = nullptr;
    db::Variant mAfsAddressType;
    std::array<TZevuDomain, lCount> mLists;
    std::unique_ptr<TQveDbReader> mReader;
};
