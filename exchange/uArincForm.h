#pragma once
// The hidden ARINC 424 exchange form: it loads the ARINC 424 library, runs its import and map
// export, and during an import into the database hands every message the library sends back to
// the import writer. Without a database the library puts the objects onto the map itself.

#include "Arinc424Messages.h"
#include "TaskExports.h"
#include "Windows.h"
#include "gevcore.h"
#include "uQveTypes.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui { class TfrmArinc; }
class TArincImportDB;
struct TArincDllParams;

class TfrmArinc : public QDialog, public win::Window {
    Q_OBJECT
public:
    // Loads "gev424.dll" from the host folder (the current task's when none is given).
    explicit TfrmArinc(const std::string& hostFolder = {}, QWidget* parent = nullptr);
    ~TfrmArinc() override;

    // The panel's import and map export on the current task's map.
    void ImportFromArinc();
    void ExportToArinc();
    // The same on a given map and task parameter record.
    void ImportFromArinc(HMAP map, const TTaskParams& params);
    void ExportToArinc(HMAP map, const TTaskParams& params);

    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override { return const_cast<TfrmArinc*>(this); }
    std::string className() const override { return "TfrmArinc"; }

    // The writer of the running import into the database; null otherwise.
    TArincImportDB* Writer() const { return mWriter.get(); }
    // Binds a writer of its own to the connection and the map document (0 none), as an import does
    // before calling the library.
    void BeginImportSession(HMAP map = nullptr);
    void EndImportSession();

private:
    using ImportFn = int (*)(HMAP, const TArincDllParams*, HWND, const HSITE*);
    using ExportFn = int (*)(HMAP, const TArincDllParams*);

    void WMCopyData(WPARAM command, const COPYDATASTRUCT* copy);
    // The payload of a batch command as record groups: empty unless its framing holds.
    gev424::TArincObjects TakeArincBatch(const COPYDATASTRUCT& copy) const;
    void EnableAllTriggers();
    void showCompletion(const std::string& text);

    std::unique_ptr<Ui::TfrmArinc> mUi;
    HMODULE mLibrary = nullptr;
    ImportFn mImport = nullptr;
    ExportFn mExport = nullptr;
    std::unique_ptr<TArincImportDB> mWriter;
    // The airspace and procedure headers kept for the batch that follows each.
    std::optional<TAirspaceRec> mAirspaceHeader;
    std::optional<TProcHeader> mProcedureHeader;
};
