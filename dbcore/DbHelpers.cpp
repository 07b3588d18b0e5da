/*
 * Switches datasets between their states, runs trigger switching and sequence reads as SQL on the
 * caller's query, wraps work in a transaction, paints grid cells and seeks map objects.
 * WithTableTriggersOff is built on SetTableTriggers; inside RunInTransaction a failure undoes the
 * switching too, since PostgreSQL rolls back ALTER TABLE. FindObjectByDbId is a visitor of
 * ForEachObjectWithDbId, and DrawOpsImage gets its image number from OpsImageIndex.
 */
#include "DbHelpers.h"

#include "DBGridEh.h"
#include "Database.h"
#include "ImageList.h"
#include "Query.h"
#include "SqlCleared.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Re-enables the controls of a dataset on every way out of a refresh.
class ControlsDisabled {
public:
    explicit ControlsDisabled(db::TDataSet& ds) : mDs(ds) { mDs.DisableControls(); }
    ~ControlsDisabled() { mDs.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    db::TDataSet& mDs;
};

bool editing(const db::TDataSet& ds) { return ds.State() == db::dsEdit || ds.State() == db::dsInsert; }

// The key is read before the refresh, because afterwards the current row may be another one. With
// a null key there is no row to return to.
void refreshOnKey(db::TDataSet& ds, const std::string& keyField) {
    const db::Variant key = ds.FieldByName(keyField).Value();
    const ControlsDisabled quiet(ds);
    ds.Refresh();
    if (ds.Filtered()) {
        // Off and on again, so that the filter is evaluated anew over the refreshed rows.
        ds.setFiltered(false);
        ds.setFiltered(true);
    }
    if (!key.isNull()) ds.Locate(keyField, key);
}

// Whether the connection's role may ALTER the table itself (owner or member of the owner).
bool ownsTable(db::TPSQLQuery& query, const std::string& table) {
    // Without a user argument pg_has_role asks about the current user. The table name is compared
    // as a value, so it must match relname in case and carry no quotes.
    query.setSql("SELECT pg_has_role(c.relowner, 'USAGE') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = 'public' AND c.relname = :tbl");
    query.ParamByName("tbl").setAsString(table);
    query.Open();
    // A missing table must not pass for one that another role owns, so it is an error here.
    if (query.IsEmpty()) {
        query.Close();
        throw db::DatabaseError("relation \"public." + table + "\" does not exist");
    }
    const bool owner = query.Fields(0).AsBoolean();
    query.Close();
    return owner;
}

// An identifier cannot be a bound parameter, so ALTER TABLE takes both names quoted into its text;
// the function takes them as ordinary bound values.
void switchTrigger(db::TPSQLQuery& query, bool owner, const std::string& table, const std::string& trigger, bool on) {
    if (owner) {
        const db::TPSQLDatabase& db = *query.Database();
        query.setSql("ALTER TABLE public." + db.quoteIdentifier(table) + (on ? " ENABLE" : " DISABLE") + " TRIGGER " +
                     db.quoteIdentifier(trigger));
    } else {
        query.setSql("SELECT _switch_trigger(:tbl, :trg, :on)");
        query.ParamByName("tbl").setAsString(table);
        query.ParamByName("trg").setAsString(trigger);
        query.ParamByName("on").setAsBoolean(on);
    }
    query.ExecSQL();
}

} // namespace

// The pending edit is posted before the mode is looked at, so an unknown mode still posts and then
// does nothing more.
void SetDatasetMode(db::TDataSet& dataSet, int mode, const std::string& keyField) {
    if (mode == dmCancel) {
        if (editing(dataSet)) dataSet.Cancel();
        return;
    }
    if (editing(dataSet)) dataSet.Post();
    switch (mode) {
    case dmOpen:
        if (!dataSet.Active()) dataSet.Open();
        break;
    case dmRefresh:
        if (!dataSet.Active()) break;
        if (keyField.empty())
            dataSet.Refresh();
        else
            refreshOnKey(dataSet, keyField);
        break;
    case dmClose:
        if (dataSet.Active()) dataSet.Close();
        dataSet.setSortFieldNames({});
        break;
    default:
        break;
    }
}

void SetTableTriggers(db::TPSQLQuery& query, const std::string& table, const std::string& prefix, int enable,
                      int mask) {
    // The position in the array is the bit number: a mask of 5 (binary 101) switches _insert and
    // _update.
    static constexpr std::array<const char*, 3> kSuffixes = {"_insert", "_delete", "_update"};
    const SqlCleared cleared(query);
    const bool owner = ownsTable(query, table);
    for (std::size_t bit = 0; bit < kSuffixes.size(); ++bit)
        if (mask & (1 << bit)) switchTrigger(query, owner, table, prefix + kSuffixes[bit], enable == 1);
}

// The triggers end switched on whatever their state was before, so calls for the same table must
// not be nested: the inner one would switch them on during the outer work.
void WithTableTriggersOff(db::TPSQLQuery& query, const std::string& table, const std::string& prefix, int mask,
                          const std::function<void()>& work) {
    SetTableTriggers(query, table, prefix, 0, mask);
    try {
        work();
    } catch (...) {
        try {
            SetTableTriggers(query, table, prefix, 1, mask);
        } catch (const db::DatabaseError&) {
            // Inside a transaction the failed work aborted, the rollback switches them back.
        }
        // The inner handler has ended by now, so this rethrows the work's error and not that of
        // the switching.
        throw;
    }
    SetTableTriggers(query, table, prefix, 1, mask);
}

void RunInTransaction(db::TPSQLDatabase& database, const std::function<void()>& work,
                      std::initializer_list<db::TDataSet*> touched) {
    if (database.InTransaction()) {
        // No commit, rollback or refresh of `touched` happens on this path.
        work();
        return;
    }
    database.StartTransaction();
    try {
        work();
        // Inside the try block, so that a refused commit takes the same way out as failed work.
        database.Commit();
    } catch (...) {
        try {
            if (database.InTransaction()) database.Rollback();
        } catch (const std::exception&) {
            // A lost connection ends the transaction with it; the work's error is reported.
        }
        // Done after the rollback, so the refresh reads the restored rows; a try block per dataset
        // lets the others refresh when one fails.
        for (db::TDataSet* ds : touched) {
            if (!ds || !ds->Active()) continue;
            try {
                if (ds->State() != db::dsBrowse) ds->Cancel();
                ds->Refresh();
            } catch (const std::exception&) {
                // The work's error is the one the caller needs; a list that cannot refresh now
                // refreshes with the next action.
            }
        }
        throw;
    }
}

std::int64_t NextSequenceValue(db::TPSQLQuery& query, const std::string& sequence) {
    const SqlCleared cleared(query);
    // The cast reads the text as an SQL name, folded to lower case unless double-quoted. A
    // rollback does not give a drawn value back, so gaps are normal.
    query.setSql("SELECT nextval(CAST(:seq AS regclass))");
    query.ParamByName("seq").setAsString(sequence);
    query.Open();
    const std::int64_t value = query.IsEmpty() ? 0 : query.Fields(0).AsLargeInt();
    query.Close();
    return value;
}

void DrawModeRow(const dbctrls::TDBGridEh& grid, dbctrls::CellParams& cell) {
    const db::TDataSet* ds = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    const db::TField* mode = ds->FindField("mode");
    if (!mode || dbcore::trimmed(mode->AsString()) != "C") return;
    cell.background = cell.selected ? kPlannedSelectedColor : kPlannedRowColor;
}

// The 10 is or'ed in bitwise, not added: binary 1010 turns the uses 1 to 4 into 11, 10, 11 and 14,
// and an unknown use (0) into 10. With firstIndex 20 a use of 3 gives image 22, and these
// heliports give 24.
std::optional<int> OpsImageIndex(const std::string& useCode, const std::string& typeCode, int firstIndex) {
    int n = numberedCode(kAerodromeUse, useCode).value_or(0);
    if (typeCode == "HP") n |= 10;
    if (n >= 1 && n <= 5) return firstIndex + n - 1;
    if (n >= 10 && n <= 14) return firstIndex + 4;
    return std::nullopt;
}

void DrawOpsImage(const dbctrls::TDBGridEh& grid, QPainter& painter, const ui::ImageList& images, const QRect& cell,
                  const TZevuDomain& useList, const TZevuDomain& typeList, int firstIndex) {
    const db::TDataSet* ds = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    const db::TField* use = ds->FindField("code_ops");
    const db::TField* type = ds->FindField("code_type");
    const auto index = OpsImageIndex(use ? DomainCode(use->Value(), useList) : std::string(),
                                     type ? DomainCode(type->Value(), typeList) : std::string(), firstIndex);
    if (index) painter.drawImage(cell.left() + 2, cell.top(), images.Draw(*index));
}

namespace {

// The route segment codes a search with code -1 accepts: one-way, two-way, "MR" routes.
constexpr std::array<long, 3> kRouteSegmentCodes = {3000200, 3000100, 3000500};
constexpr std::int32_t kDbIdSemantic = 32900;

struct MapObjectFree {
    void operator()(void* object) const noexcept { mapFreeObject(object); }
};

} // namespace

// One map object serves as the cursor and the next seek reuses it, so `visit` must take what it
// needs and not keep the handle.
void ForEachObjectWithDbId(HMAP map, HSITE site, HSELECT select, int id, int local,
                           const std::function<bool(HOBJ)>& visit) {
    if (id <= 0) return;
    const std::unique_ptr<void, MapObjectFree> cursor(mapCreateSiteObject(map, site, kMetricDouble2D, 0));
    mapClearSelectContext(select);
    // Clears the choice of locals before the wanted one is added; the other order would lose it.
    mapSelectLocal(select, -1, 0);
    mapSelectLocal(select, local, 1);
    mapSelectSemanticAppend(select, kCondEqual, kDbIdSemantic, std::to_string(id).c_str());
    mapSelectMeasureLink(select, kLinkAnd);
    for (long found = mapSeekSiteSelectObject(map, site, cursor.get(), select, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(map, site, cursor.get(), select, kSeekNext))
        if (!visit(cursor.get())) break;
    mapClearSelectContext(select);
}

long FindObjectByDbId(HMAP map, HSITE site, HSELECT select, int id, int code, int local) {
    long key = 0;
    ForEachObjectWithDbId(map, site, select, id, local, [&](HOBJ object) {
        const long excode = mapObjectExcode(object);
        const bool accepted = code == -1 ? std::find(kRouteSegmentCodes.begin(), kRouteSegmentCodes.end(), excode) !=
                                               kRouteSegmentCodes.end()
                                         : excode == code;
        if (accepted) key = mapObjectKey(object);
        // True goes on while no key is found; the first accepted object with a positive key ends
        // the walk.
        return key <= 0;
    });
    return key;
}

void FreeRunways(TRunways& runways) { runways.clear(); }

void FreeInfraStruct(TAirportInfraStruct& infra) { infra = TAirportInfraStruct{}; }

void FreeAdHpObstacles(TAdHpObstacles& obstacles) { obstacles.obstacles.clear(); }
