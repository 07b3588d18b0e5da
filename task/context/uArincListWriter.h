#pragma once
// The ARINC 424 records of database objects as the output forms save them: numbered lines of 132
// columns (code page 1251 bytes, no line end), appended in the order they go into the file. The
// output forms lie below the ARINC 424 writer's library, so they hold this interface, and the task
// makes the one implementation over that writer (TTaskContext::CreateArincWriter). Database and
// conversion errors of the writer reach the caller as exceptions.

#include "gevcore.h"

#include <memory>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }

using TArincLines = std::vector<std::string>;

class TArincListWriter {
public:
    virtual ~TArincListWriter() = default;

    // Binds the writer to the connection for its life (a later call keeps the first binding).
    virtual void OpenDatabase(db::TPSQLDatabase* database, HMAP map) = 0;

    // A significant point: its record, when it is not blank.
    virtual void AppendPoint(int pointId, int pointType, TArincLines& lines) = 0;
    // An ATS route: the records of its sections in order; nothing when it has none.
    virtual void AppendAirway(int routeId, TArincLines& lines) = 0;
    // An ATS area or zone: the records of its outline in order; nothing when it is not written.
    virtual void AppendAirspace(int airspaceId, TArincLines& lines) = 0;
    // An aerodrome's record; unless `headerOnly`, then the first record of each runway and then of
    // each gate.
    virtual void AppendAerodrome(int adhpId, bool headerOnly, TArincLines& lines) = 0;
    // An aerodrome's SID (kind 1), STAR (2) or approach (3) procedures: every record of each, of
    // only those whose id is in `procedureIds` when it is not empty.
    virtual void AppendProcedures(int adhpId, int kind, const std::vector<int>& procedureIds, TArincLines& lines) = 0;
    // The first record of each ILS, of each MLS of an aerodrome; of each MSA group centred on the
    // aerodrome and then of each centred on one of its points.
    virtual void AppendIls(int adhpId, TArincLines& lines) = 0;
    virtual void AppendMls(int adhpId, TArincLines& lines) = 0;
    virtual void AppendMsa(int adhpId, TArincLines& lines) = 0;
};

// The first line of the error box of an export that a writer error ended; the reason follows.
inline constexpr const char* kArincExportStopped = "Экспорт в ARINC прерван, файл не записан:\r\n";

// Saves the lines, one record a line with CR LF, as one file written whole or not at all; throws
// std::runtime_error naming the file when it cannot be written.
void SaveArincLines(const std::string& path, const TArincLines& lines);
