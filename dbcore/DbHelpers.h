#pragma once
// Dataset, grid and database helpers every form shares: switching a dataset between open,
// refreshed and closed, switching a table's row triggers around bulk changes, the next value of
// a sequence, and the cell painting of aerodrome lists and of planned rows.

#include "AerodromeLists.h"
#include "gevcore.h"
#include "uQveUtils.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QPainter;
class QRect;
#include <initializer_list>

namespace db { class TDataSet; class TPSQLDatabase; class TPSQLQuery; }
namespace dbctrls { class TDBGridEh; struct CellParams; }
namespace ui { class ImageList; }

// Modes of SetDatasetMode.
inline constexpr int dmOpen = 1, dmRefresh = 2, dmClose = 3, dmCancel = 4;

// Mode 4 cancels a pending edit and nothing else; every other mode posts a pending edit first.
// 1 opens a closed dataset; 2 refreshes an open one, back on the row of the same key (with a key
// field) and with its filter applied again; 3 closes it and clears its local sort.
void SetDatasetMode(db::TDataSet& dataSet, int mode, const std::string& keyField = {});

// Trigger masks: bit 0 <prefix>_insert, bit 1 <prefix>_delete, bit 2 <prefix>_update.
inline constexpr int kTriggerInsert = 1, kTriggerDelete = 2, kTriggerUpdate = 4;
inline constexpr int kAllTriggers = 255;

// Switches the selected row triggers of public.<table> on (enable 1) or off (0), in bit order.
// A role that does not own the table switches them through _switch_trigger, which the schema
// owner keeps for the journal triggers. Runs on the query and clears its SQL.
void SetTableTriggers(db::TPSQLQuery& query, const std::string& table, const std::string& prefix, int enable,
                      int mask);
// Runs the work with the selected triggers off and switches them on again on every way out; an
// error of the work is the one that reaches the caller.
void WithTableTriggersOff(db::TPSQLQuery& query, const std::string& table, const std::string& prefix, int mask,
                          const std::function<void()>& work);

// Runs the work as one transaction and commits it. On any error it rolls back, refreshes the open
// datasets among `touched` (so that no list shows a row the database lost) and rethrows the work's
// error. Inside a transaction already begun, the work joins it and the outer caller decides.
// Triggers switched with SetTableTriggers inside the work come back with the rollback.
void RunInTransaction(db::TPSQLDatabase& database, const std::function<void()>& work,
                      std::initializer_list<db::TDataSet*> touched = {});

// The next value of the sequence (its name bound, never spliced); 0 when no row comes back.
std::int64_t NextSequenceValue(db::TPSQLQuery& query, const std::string& sequence);

// Walks the objects of the site's local that carry the database id in semantic 32900 (the seek
// order of the library), handing each to `visit` in a cursor of its own until `visit` answers
// false; leaves the select context cleared. Nothing is sought for an id of 0 or less.
void ForEachObjectWithDbId(HMAP map, HSITE site, HSELECT select, int id, int local,
                           const std::function<bool(HOBJ)>& visit);
// The key of the first object of the local carrying the id whose object code is `code`, or, for a
// code of -1, one of the route segment codes 3000200, 3000100 and 3000500; 0 when none.
long FindObjectByDbId(HMAP map, HSITE site, HSELECT select, int id, int code, int local);

// Planned rows (mode 'C') of a grid's dataset: pale yellow, orange when selected.
inline const QColor kPlannedRowColor{0xFF, 0xFF, 0xBB};
inline const QColor kPlannedSelectedColor{0xFF, 0x80, 0x00};
// For OnGetCellParams: colours the cell when its row is a planned one.
void DrawModeRow(const dbctrls::TDBGridEh& grid, dbctrls::CellParams& cell);

// The image of an aerodrome's use (CIV 1 ... EXP 5, heliports or'ed with 10): first + n - 1 for
// 1..5, first + 4 for 10..14, nothing otherwise.
std::optional<int> OpsImageIndex(const std::string& useCode, const std::string& typeCode, int firstIndex);
// For OnDrawColumnCell: draws the use image of the row at the cell's left edge + 2.
void DrawOpsImage(const dbctrls::TDBGridEh& grid, QPainter& painter, const ui::ImageList& images, const QRect& cell,
                  const TZevuDomain& useList, const TZevuDomain& typeList, int firstIndex);

// Empty the runway list and every runway's sections, centre line and directions; the
// infrastructure record's arrays and the arrays inside their elements, and its aerodrome id.
void FreeRunways(TRunways& runways);
void FreeInfraStruct(TAirportInfraStruct& infra);
// Empties the obstacle list with every obstacle's outline; the direction id and threshold stay.
void FreeAdHpObstacles(TAdHpObstacles& obstacles);
