// The procedure pages of the AIXM export form: every listed procedure of the aerodrome read, its
// legs' flight paths built, and all handed to the AIXM library's route file.
#include "uAixmExportRoutes.h"

#include "Codec.h"
#include "uAixmExport.h"
#include "uAixmExportLibrary.h"
#include "uAixmRouteRecords.h"
#include "uDataModule.h"
#include "uQveOutput.h"
#include "uQveReader.h"
#include "uTaskContext.h"

#include <QCheckBox>

#include <algorithm>
#include <stdexcept>

namespace {

// The ids of a list in list order; the list keeps its current row.
std::vector<int> listedIds(db::TPSQLQuery& list) {
    std::vector<int> ids;
    if (!list.Active()) return ids;
    // The row number is taken before First moves the cursor, and put back only when above 0, since
    // an empty list has no row to return to.
    const int kept = list.RecNo();
    list.DisableControls();
    for (list.First(); !list.Eof(); list.Next()) ids.push_back(int(list.FieldByName("id").AsInteger()));
    if (kept > 0) list.setRecNo(kept);
    list.EnableControls();
    return ids;
}

} // namespace

void TfrmAixmExport::ExportAirportRoutes(const std::u16string& file, std::int32_t firstGmlIndex, TAixmCounters& counters) {
    // The record stays zeroed when the aerodrome list is closed or empty; the run below still goes
    // on with it.
    TAdHpRec aerodrome{};
    if (DM->O_ADHP.Active() && !DM->O_ADHP.IsEmpty())
        mReader->ReadAerodrome(int(DM->O_ADHP.FieldByName("id").AsInteger()), aerodrome);
    std::vector<int> ids = listedIds(*adhpproc);
    // Holdings join only on page 7 and go after its procedures: with procedures 4, 9 and holding 2
    // the file's order is 4, 9, 2.
    if (ActivePage() == 7 && IsHold->isChecked()) {
        const std::vector<int> holdings = listedIds(*holding);
        ids.insert(ids.end(), holdings.begin(), holdings.end());
    }
    // The run keeps references, not copies, so the reader, database, path constructor and library
    // have to outlive it; they do, as the export finishes before this method returns.
    const AixmRouteExport run{*mReader, DM->DB, *mPaths, *mLibrary, CurrentTask ? CurrentTask->MapHandle() : nullptr};
    // The answer to the progress is not asked: a procedure export runs to its end.
    ExportAirportProcedures(run, file, firstGmlIndex, aerodrome, ids, counters,
                            [this](int percent) { WMAixmProgress(WPARAM(percent)); });
}

namespace {

std::vector<TRwyDirectionRec> aerodromeRunwayDirections(TQveDbReader& reader, db::TPSQLDatabase& database, int aerodromeId) {
    db::TPSQLQuery q(&database);
    q.setSql("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy WHERE R.adhp = :id ORDER BY D.id");
    q.ParamByName("id").setAsInteger(aerodromeId);
    // The ids are gathered and the query closed before the reader starts its own reads, one for
    // each id.
    std::vector<int> ids;
    for (q.Open(); !q.Eof(); q.Next()) ids.push_back(int(q.Fields(0).AsInteger()));
    q.Close();
    std::vector<TRwyDirectionRec> directions(ids.size());
    // The records start zeroed, so one the reader leaves unfilled keeps id 0, which the search in
    // exportAirportRoute passes over.
    for (std::size_t i = 0; i < ids.size(); ++i) reader.ReadRwyDirection(db::Variant(static_cast<long long>(ids[i])), directions[i]);
    return directions;
}

// The registered identifiers by the reader, the leg codes by a query of their own.
class RowLookup {
public:
    RowLookup(TQveDbReader& reader, db::TPSQLDatabase& database) : mReader(reader), mCodes(&database) {
        // The left joins keep the leg's row even when one of its codes is not in the catalogue.
        // The statement is set once; legCodes changes only the id.
        mCodes.setSql("SELECT trim(P.txt_code), trim(R.txt_code) FROM procedure_leg L "
                      "LEFT OUTER JOIN \"CATALOG\" P ON P.id = L.code_phase "
                      "LEFT OUTER JOIN \"CATALOG\" R ON R.id = L.code_role_fix WHERE L.id = :id");
    }
    // Both functions capture this object, so it must outlive the returned value;
    // ExportAirportProcedures keeps its RowLookup for the whole loop.
    AixmRowLookup functions() {
        return {[this](std::int32_t id) { return mReader.ReadGuid(id); }, [this](std::int32_t id) { return legCodes(id); }};
    }

private:
    AixmLegCodes legCodes(std::int32_t legId) {
        AixmLegCodes codes;
        mCodes.Close();
        mCodes.ParamByName("id").setAsInteger(legId);
        mCodes.Open();
        if (!mCodes.IsEmpty()) codes = {mCodes.Fields(0).AsString(), mCodes.Fields(1).AsString()};
        mCodes.Close();
        return codes;
    }

    TQveDbReader& mReader;
    db::TPSQLQuery mCodes;
};

// Each procedure starts from the aerodrome as read (ProcedureStart); one without a runway direction
// of the aerodrome comes without legs.
void exportAirportRoute(const AixmRouteExport& run, const AixmRowLookup& lookup, AixmRouteFile routeFile, int id,
                        const TAdHpRec& aerodrome, const std::vector<TRwyDirectionRec>& directions) {
    TQveProcEnroute legs;
    TProcHeader header;
    if (!run.reader.ReadProcedure(id, legs, aerodrome.magVar, header)) return;
    const TAixmRouteHeader route = AixmRouteHeaderOf(header, lookup);
    // The header goes in before the runway search, so a procedure that stops there is still in the
    // file.
    run.library.appendRoute(routeFile, &route);
    // The test for 0 keeps a header without a runway direction from matching a zeroed direction
    // record.
    const auto runway = std::find_if(directions.begin(), directions.end(),
                                     [&](const TRwyDirectionRec& d) { return d.id != 0 && d.id == header.runwayDirection; });
    if (runway == directions.end()) return;
    run.paths.InitProcedure(ProcedureStart(aerodrome, &*runway), header, nullptr, &*runway);
    for (const TProcLeg& leg : legs) {
        TMapLeg built;
        // A leg is dropped when the constructor answers other than 0, when the leg just added
        // cannot be fetched by the last index, or when its path has no points. The loop then goes
        // on with the next leg.
        if (run.paths.AddLeg(leg) != 0 || !run.paths.GetLeg(run.paths.LegCount() - 1, built) || built.path.empty()) continue;
        const TAixmRouteLeg routeLeg = AixmRouteLegOf(built.leg, lookup);
        const std::vector<TAixmPathItem> points = AixmPathOf(built.path);
        run.library.appendLeg(routeFile, &route, &routeLeg, points.data(), std::int32_t(points.size()));
    }
    // The constructor is shared by the procedures of a run, so the legs built for this one are
    // removed before the next.
    run.paths.Clear();
}

} // namespace

void ExportAirportProcedures(const AixmRouteExport& run, const std::u16string& file, std::int32_t firstGmlIndex,
                             const TAdHpRec& aerodrome, const std::vector<int>& ids, TAixmCounters& counters,
                             const std::function<void(int)>& progress) {
    const AixmRouteFile routeFile = run.library.openRouteFile(run.map, file.c_str(), firstGmlIndex);
    if (routeFile == 0) throw std::runtime_error("Не удалось создать файл " + win::utf16ToUtf8(file));
    const std::vector<TRwyDirectionRec> directions = aerodromeRunwayDirections(run.reader, run.database, aerodrome.id);
    RowLookup rows(run.reader, run.database);
    const AixmRowLookup lookup = rows.functions();
    // With no ids the loop is skipped and the percentage stays as the caller set it, yet the file
    // is still opened and closed.
    counters.Total = int(ids.size());
    counters.Exported = 0;
    for (const int id : ids) {
        exportAirportRoute(run, lookup, routeFile, id, aerodrome, directions);
        ++counters.Exported;
        // With 3 ids the reported percentages are 33, 67 and 100.
        counters.Percent = AixmProgressPercent(counters.Exported, counters.Total);
        progress(counters.Percent);
    }
    if (run.library.closeRouteFile(routeFile) == 0) throw std::runtime_error("Не удалось записать файл " + win::utf16ToUtf8(file));
}
