/*
 * Runs the ARINC import and export of gev424.dll and takes in the data the import sends back. An
 * import into a connected database opens a writer, calls the library with this form's handle, and
 * receives WM_COPYDATA messages in windowProc; WMCopyData checks each payload's size and passes
 * the records to the writer. The writer exists only between BeginImportSession and
 * EndImportSession, and messages outside that span are dropped. Airspaces and procedures come as
 * two messages, a header and then its items, with the header kept in a member in between.
 */
#include "uArincForm.h"

#include "ui_uArincForm.h"

#include "Codec.h"
#include "Library.h"
#include "Seam.h"
#include "SqlCleared.h"
#include "gev424.h"
#include "uArincToDB.h"
#include "uDataModule.h"
#include "uTaskContext.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kLogNameLimit = 255;
// This site slot is not filled from the data module's output sites; ImportFromArinc puts a fixed
// value there.
constexpr int kConstantSlot = 8;

std::string currentHostFolder() { return CurrentTask ? CurrentTask->HostFolder() : std::string(); }

// The parameter block: the task's parameters up to its main window, then 0 and the mode.
TArincDllParams paramsBlock(const TTaskParams& task, std::int32_t mode) {
    // Zeroed first, then filled by name. The string and handle members are taken over as they
    // stand in the task's parameters, so those must stay valid while the library uses the block.
    TArincDllParams block{};
    block.Language = task.Language;
    block.HostValue = task.HostValue;
    block.HelpFile = task.HelpFile;
    block.IniFile = task.IniFile;
    block.HostFolder = task.HostFolder;
    block.AppName = task.AppName;
    block.MainWindow = task.MainWindow;
    block.Reserved = 0;
    block.Mode = mode;
    return block;
}

bool connected() { return DM && DM->Connected(); }

// Copied bytewise because the payload need not be aligned for an integer. The caller has to check
// beforehand that offset + 4 bytes are there.
std::int32_t intAt(const COPYDATASTRUCT& copy, std::size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(copy.lpData) + offset, 4);
    return value;
}

// A record payload of at least the record's size, copied out; nothing for a short or missing one.
template <class Record>
std::optional<Record> recordOf(const COPYDATASTRUCT& copy) {
    // A longer payload is accepted and its tail ignored; only a shorter one is refused.
    if (!copy.lpData || copy.cbData < sizeof(Record)) return std::nullopt;
    Record record;
    std::memcpy(static_cast<void*>(&record), copy.lpData, sizeof record);
    return record;
}

// The records of a typed batch when its total is count records and the two words; count 0 gives
// none. Nothing when the payload is missing or its framing does not hold.
template <class Record>
std::optional<std::vector<Record>> typedBatch(const COPYDATASTRUCT& copy) {
    if (!copy.lpData || copy.cbData < 8) return std::nullopt;
    // The batch opens with two 32-bit words, the total size in bytes and the record count; the
    // records follow from byte 8.
    const std::int32_t total = intAt(copy, 0), count = intAt(copy, 4);
    constexpr auto size = std::int64_t(sizeof(Record));
    // The product is taken in 64 bits, so a huge count cannot wrap round to a matching total. For
    // records of 100 bytes a count of 3 needs a total of exactly 308, and the payload must hold at
    // least that many bytes.
    if (count < 0 || total != count * size + 8 || std::int64_t(copy.cbData) < total) return std::nullopt;
    std::vector<Record> records(static_cast<std::size_t>(count));
    // With no records there is nothing to copy, and data() of an empty vector may be null.
    if (count > 0) std::memcpy(static_cast<void*>(records.data()), static_cast<const char*>(copy.lpData) + 8, std::size_t(count * size));
    return records;
}

} // namespace

TfrmArinc::TfrmArinc(const std::string& hostFolder, QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::TfrmArinc>()) {
    mUi->setupUi(this);
    hide();
    // The library name is appended directly, so the folder has to end with a separator. An empty
    // argument falls back to the current task's folder.
    mLibrary = win::LoadLibrary((hostFolder.empty() ? currentHostFolder() : hostFolder) + "gev424.dll");
    // Without the library both function pointers stay unset; the import and export test theirs
    // before use and show a message instead.
    if (!mLibrary) return;
    mImport = reinterpret_cast<ImportFn>(win::GetProcAddress(mLibrary, "mapImportFromArinc"));
    mExport = reinterpret_cast<ExportFn>(win::GetProcAddress(mLibrary, "mapExportToArinc"));
}

// The writer goes before the library is unloaded.
TfrmArinc::~TfrmArinc() {
    mWriter.reset();
    if (mLibrary) win::FreeLibrary(mLibrary);
}

void TfrmArinc::ImportFromArinc() {
    if (CurrentTask) ImportFromArinc(CurrentTask->MapHandle(), CurrentTask->Params());
}

void TfrmArinc::ExportToArinc() {
    if (CurrentTask) ExportToArinc(CurrentTask->MapHandle(), CurrentTask->Params());
}

// The call to the library is synchronous: its messages are handled by windowProc while mImport is
// still running, so the writer must be ready before the call and closed after it.
void TfrmArinc::ImportFromArinc(HMAP map, const TTaskParams& params) {
    if (!mImport) {
        ui::messageBox(this, "Не найдена блилиотека gev424.dll\r\nИмпорт невозможен.", ProductTitle.Ru,
                       ui::Icon::Warning);
        return;
    }
    // The form in front gets its notices back afterwards.
    const HWND noticeWindow = DM ? DM->NoticeWindow : nullptr;
    // Notices are directed to this form for the length of the import; the former window is put
    // back at the end.
    if (DM) DM->NoticeWindow = handle();
    const TArincDllParams block = paramsBlock(params, kArincImport);
    HSITE sites[kArincSiteSlots] = {};
    for (int slot = 0; slot < kArincSiteSlots; ++slot) {
        // Output sites are numbered from 1, with 0 or less for none: number 3 asks the map for
        // site index 2, and an unset slot stays null.
        const std::int32_t number = DM && slot != kConstantSlot ? DM->OutputSites[std::size_t(slot)] : 0;
        if (number > 0) sites[slot] = mapGetSiteIdent(map, number - 1);
    }
    sites[kConstantSlot] = reinterpret_cast<HSITE>(std::intptr_t(1));

    // Asked once and kept, so that the trigger step at the end follows the same choice as the
    // import itself.
    const bool intoDatabase = connected();
    int result = 0;
    int refused = 0;
    std::string logFile;
    if (intoDatabase) {
        try {
            BeginImportSession(map);
            result = mImport(map, &block, handle(), sites);
            // The refusal count and log name must be read before EndImportSession destroys the
            // writer that holds them.
            refused = mWriter->RefusedCount();
            logFile = mWriter->LogFileName();
        } catch (const std::exception& e) {
            // A failure to open the session or an exception from the call ends here, so the steps
            // below still run: the writer is closed, the triggers switched on and the notice
            // window restored.
            ui::messageBox(this, e.what(), ProductTitle.Ru, ui::Icon::Error);
        }
        EndImportSession();
    } else {
        // Without a database the library gets no window handle and no writer is created.
        result = mImport(map, &block, nullptr, sites);
    }
    // Only the result 1 brings the completion message; any other value passes without one. Refused
    // objects add a line with their number and the log's name.
    if (result == 1) {
        std::string text = "Импорт завершён";
        if (refused > 0)
            text += "\r\nНе записано объектов: " + std::to_string(refused) + ", причины в журнале " + logFile;
        showCompletion(text);
    }
    if (intoDatabase) EnableAllTriggers();
    if (DM) DM->NoticeWindow = noticeWindow;
}

void TfrmArinc::ExportToArinc(HMAP map, const TTaskParams& params) {
    if (!mExport) {
        ui::messageBox(this, "Не найдена блилиотека gev424.dll\r\nЭкспорт невозможен.", ProductTitle.Ru,
                       ui::Icon::Warning);
        return;
    }
    const TArincDllParams block = paramsBlock(params, kArincExport);
    // The third letter is a Latin c, as the message has always read.
    if (mExport(map, &block) == 1) showCompletion("Экcпорт завершён");
    // Done whatever the export returned, provided the database is connected.
    if (connected()) EnableAllTriggers();
}

// Needs a connected data module, which the caller has checked. The writer is given its database
// first and then the map, before the library sends anything.
void TfrmArinc::BeginImportSession(HMAP map) {
    mWriter = std::make_unique<TArincImportDB>();
    mWriter->OpenDatabase(DM->DB, 0, 0);
    mWriter->SetMap(map);
}

void TfrmArinc::EndImportSession() { mWriter.reset(); }

void TfrmArinc::showCompletion(const std::string& text) {
    ui::messageBox(this, text, windowTitle().toStdString(), ui::Icon::Information);
}

// The writer switches back what it switched off; this is the last word for any trigger that
// another way left disabled.
void TfrmArinc::EnableAllTriggers() {
    const SqlCleared cleared(DM->FQuery);
    // An error here is shown and goes no further, so the import can still restore the notice
    // window afterwards.
    try {
        DM->FQuery.setSql("SELECT _enable_triggers()");
        DM->FQuery.Open();
        DM->FQuery.Close();
    } catch (const std::exception& e) {
        ui::messageBox(this, e.what(), ProductTitle.Ru, ui::Icon::Error);
    }
}

LRESULT TfrmArinc::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Other messages are answered with 0. Each WM_COPYDATA gets 1, even if its command is unknown,
    // its payload refused or its handling failed.
    if (msg != WM_COPYDATA) return 0;
    try {
        WMCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    } catch (const std::exception& e) {
        // Only this message's handling ends; the library goes on with the next.
        ui::messageBox(this, e.what(), ProductTitle.Ru, ui::Icon::Error);
    }
    return 1;
}

// A malformed batch and an empty one look the same to the caller: both give no groups.
gev424::TArincObjects TfrmArinc::TakeArincBatch(const COPYDATASTRUCT& copy) const {
    std::optional<gev424::TArincObjects> groups = typedBatch<gev424::TArincObject>(copy);
    return groups ? std::move(*groups) : gev424::TArincObjects();
}

void TfrmArinc::WMCopyData(WPARAM command, const COPYDATASTRUCT* copyIn) {
    // A null structure is replaced by an empty one, so the size checks below refuse it like any
    // missing payload.
    const COPYDATASTRUCT copy = copyIn ? *copyIn : COPYDATASTRUCT{0, 0, nullptr};
    TArincImportDB* const w = mWriter.get();
    if (!w) return;
    // The Prepare methods share one signature, so a member pointer picks the one to call. A batch
    // without groups is not passed on.
    auto batch = [&](void (TArincImportDB::*prepare)(const gev424::TArincObjects&)) {
        const gev424::TArincObjects groups = TakeArincBatch(copy);
        if (!groups.empty()) (w->*prepare)(groups);
    };
    switch (command) {
    case gev424::cmdPointBatch: return batch(&TArincImportDB::PreparePoints);
    case gev424::cmdPoint:
        if (const auto point = recordOf<TNavPoint>(copy)) w->WritePoint(*point);
        return;
    case gev424::cmdPointsEnd: return w->EndPoints();
    case gev424::cmdAirportBatch: return batch(&TArincImportDB::PrepareAirports);
    case gev424::cmdAirport:
        if (const auto airport = recordOf<TAdHpRec>(copy)) w->WriteAirport(*airport);
        return;
    case gev424::cmdAirportsEnd: return w->EndAirports();
    case gev424::cmdGateBatch: return batch(&TArincImportDB::PrepareGates);
    case gev424::cmdGates:
        // The block is the library's: the writer reports its progress into it.
        if (copy.lpData && copy.cbData >= sizeof(gev424::TGateProgress))
            w->WriteGates(*static_cast<gev424::TGateProgress*>(const_cast<void*>(copy.lpData)));
        return;
    case gev424::cmdGatesEnd: return w->EndGates();
    case gev424::cmdRunwayBatch: return batch(&TArincImportDB::PrepareRunways);
    case gev424::cmdRunway:
        if (const auto runway = recordOf<TRwyDirectionRec>(copy)) w->WriteRunway(*runway);
        return;
    case gev424::cmdRunwaysEnd: return w->EndRunways();
    case gev424::cmdIlsBatch: return batch(&TArincImportDB::PrepareIls);
    case gev424::cmdIls:
        if (const auto ils = recordOf<TArincIlsRecord>(copy)) w->WriteIls(*ils);
        return;
    case gev424::cmdIlsEnd: return w->EndIls();
    case gev424::cmdMlsBatch: return batch(&TArincImportDB::PrepareMls);
    case gev424::cmdMls:
        if (const auto mls = recordOf<TArincMlsRecord>(copy)) w->WriteMls(*mls);
        return;
    case gev424::cmdMlsEnd: return w->EndMls();
    // Unlike the other batches, this one's payload is not read: the writer is only told to
    // prepare.
    case gev424::cmdObstacleBatch: return w->PrepareObstacles();
    case gev424::cmdObstacle:
        if (const auto obstacle = recordOf<TObstacleRec>(copy)) w->WriteObstacle(*obstacle);
        return;
    case gev424::cmdObstaclesEnd: return w->EndObstacles();
    case gev424::cmdRoutesBegin: return w->BeginRoutes();
    case gev424::cmdRoute:
        // A batch with a valid frame and count 0 still reaches the writer as an empty list; a
        // broken frame does not.
        if (auto routes = typedBatch<TEnrouteSegment>(copy)) w->WriteRoutes(*routes);
        return;
    case gev424::cmdRoutesEnd: return w->EndRoutes();
    case gev424::cmdAirspacesBegin: return w->BeginAirspaces();
    case gev424::cmdAirspaceHeader:
        // A message with no payload leaves the header kept earlier, while one that is too short
        // clears it.
        if (copy.lpData) mAirspaceHeader = recordOf<TAirspaceRec>(copy);
        return;
    case gev424::cmdAirspaceOutline: {
        // Each kept header serves one outline, taken or not.
        const std::optional<TAirspaceRec> header = std::exchange(mAirspaceHeader, std::nullopt);
        if (!header) return;
        if (const auto outline = typedBatch<TMetricItem>(copy)) w->WriteAirspace(*header, *outline);
        return;
    }
    case gev424::cmdAirspacesEnd: return w->EndAirspaces();
    case gev424::cmdHoldingsBegin: return w->BeginHoldings();
    case gev424::cmdHolding:
        if (const auto holding = recordOf<THoldingRec>(copy)) w->WriteHolding(*holding);
        return;
    case gev424::cmdHoldingsEnd: return w->EndHoldings();
    // Departures, arrivals and approaches differ only in the kind named here; their headers, legs
    // and end share the commands below.
    case gev424::cmdSidsBegin: return w->BeginProcedures("sid");
    case gev424::cmdStarsBegin: return w->BeginProcedures("star");
    case gev424::cmdApproachesBegin: return w->BeginProcedures("iap");
    case gev424::cmdProcedureHeader:
        if (copy.lpData) mProcedureHeader = recordOf<TProcHeader>(copy);
        return;
    case gev424::cmdProcedureLegs: {
        // The header is taken out before the legs are checked, so a refused leg batch uses it up
        // and later legs cannot be written under the wrong procedure.
        const std::optional<TProcHeader> header = std::exchange(mProcedureHeader, std::nullopt);
        if (!header) return;
        if (const auto legs = typedBatch<TProcLeg>(copy)) w->WriteProcedure(*header, *legs);
        return;
    }
    case gev424::cmdProceduresEnd: return w->EndProcedures();
    case gev424::cmdLogFile: {
        if (!copy.lpData) return;
        // Reading is bounded by the payload and by 255 bytes, so the name needs no closing zero;
        // if there is one, the name ends at it.
        const std::size_t size = std::min<std::size_t>(copy.cbData, kLogNameLimit);
        const char* name = static_cast<const char*>(copy.lpData);
        return w->SetLogFile(win::fromCp1251(name, strnlen(name, size)));
    }
    case gev424::cmdSessionEnd: return w->EndSession();
    default: return;
    }
}
