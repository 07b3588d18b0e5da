// The procedure pages of the AIXM export form: every listed procedure of the aerodrome read, its
// legs' flight paths built, and all handed to the AIXM library's route file.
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
    const int kept = list.RecNo();
    list.DisableControls();
    for (list.First(); !list.Eof(); list.Next()) ids.push_back(int(list.FieldByName("id").AsInteger()));
    if (kept > 0) list.setRecNo(kept);
    list.EnableControls();
    return ids;
}

} // namespace

std::vector<TRwyDirectionRec> TfrmAixmExport::aerodromeRunwayDirections(int aerodromeId) {
    db::TPSQLQuery q(&DM->DB);
    q.setSql("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy WHERE R.adhp = :id ORDER BY D.id");
    q.ParamByName("id").setAsInteger(aerodromeId);
    std::vector<int> ids;
    for (q.Open(); !q.Eof(); q.Next()) ids.push_back(int(q.Fields(0).AsInteger()));
    q.Close();
    std::vector<TRwyDirectionRec> directions(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) mReader->ReadRwyDirection(db::Variant(static_cast<long long>(ids[i])), directions[i]);
    return directions;
}

void TfrmAixmExport::ExportAirportRoutes(const std::u16string& file, std::int32_t firstGmlIndex, TAixmCounters& counters) {
    const HMAP map = CurrentTask ? CurrentTask->MapHandle() : nullptr;
    const AixmRouteFile routeFile = mLibrary->openRouteFile(map, file.c_str(), firstGmlIndex);
    if (routeFile == 0) throw std::runtime_error("Не удалось создать файл " + win::utf16ToUtf8(file));
    TAdHpRec aerodrome{};
    if (DM->O_ADHP.Active() && !DM->O_ADHP.IsEmpty())
        mReader->ReadAerodrome(int(DM->O_ADHP.FieldByName("id").AsInteger()), aerodrome);
    const std::vector<TRwyDirectionRec> directions = aerodromeRunwayDirections(aerodrome.id);
    std::vector<int> ids = listedIds(*adhpproc);
    if (ActivePage() == 7 && IsHold->isChecked()) {
        const std::vector<int> holdings = listedIds(*holding);
        ids.insert(ids.end(), holdings.begin(), holdings.end());
    }
    counters.Total = int(ids.size());
    counters.Exported = 0;
    for (const int id : ids) {
        exportAirportRoute(routeFile, id, aerodrome, directions);
        ++counters.Exported;
        counters.Percent = AixmProgressPercent(counters.Exported, counters.Total);
        WMAixmProgress(WPARAM(counters.Percent));   // the answer is not asked: the export runs to its end
    }
    if (mLibrary->closeRouteFile(routeFile) == 0) throw std::runtime_error("Не удалось записать файл " + win::utf16ToUtf8(file));
}

// Each procedure starts from the aerodrome as read: its runway threshold, when valid, stands in for
// the reference point of this procedure only.
void TfrmAixmExport::exportAirportRoute(AixmRouteFile routeFile, int id, const TAdHpRec& aerodrome,
                                        const std::vector<TRwyDirectionRec>& directions) {
    TQveProcEnroute legs;
    TProcHeader header;
    if (!mReader->ReadProcedure(id, legs, aerodrome.magVar, header)) return;
    const AixmPointGuid pointGuid = [this](std::int32_t pointId) { return mReader->ReadGuid(pointId); };
    const TAixmRouteHeader route = AixmRouteHeaderOf(header, pointGuid);
    mLibrary->appendRoute(routeFile, &route);
    const auto runway = std::find_if(directions.begin(), directions.end(),
                                     [&](const TRwyDirectionRec& d) { return d.id != 0 && d.id == header.runwayDirection; });
    if (runway == directions.end()) return;
    TAdHpRec start = aerodrome;
    if (runway->threshold.kind == kValidPointKind) start.reference = runway->threshold;
    mPaths->InitProcedure(start, header, nullptr, &*runway);
    for (const TProcLeg& leg : legs) {
        TMapLeg built;
        if (mPaths->AddLeg(leg) != 0 || !mPaths->GetLeg(mPaths->LegCount() - 1, built) || built.path.empty()) continue;
        const TAixmRouteLeg routeLeg = AixmRouteLegOf(built.leg, pointGuid);
        const std::vector<TAixmPathItem> points = AixmPathOf(built.path);
        mLibrary->appendLeg(routeFile, &route, &routeLeg, points.data(), std::int32_t(points.size()));
    }
    mPaths->Clear();
}
