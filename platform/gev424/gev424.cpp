/*
 * Provides the two C entry points that import and export ARINC 424 files. Each checks its
 * arguments, asks the operator for a file and hands the path to the importer or exporter. A
 * failure they report is shown in a message box, while a cancelled dialog returns 0 silently. Both
 * bodies run inside win::guarded, with 0 as the value for an exception.
 */
#include "gev424.h"

#include "Arinc424Export.h"
#include "Arinc424Import.h"
#include "CBoundary.h"
#include "Seam.h"

#include <optional>

namespace {

const char* const kCaption = "ARINC 424";
const char* const kFilter = "ARINC 424 (*.txt *.dat *.pc *.arinc);;All files (*)";

// mapGetSiteCount leaves out the main site and gives -1 on failure, so 0 still means a valid map.
bool isDocument(HMAP map) { return mapGetSiteCount(map) >= 0; }

ui::FileDialog dialogOf(const TArincDllParams& params, const char* title) {
    ui::FileDialog dialog;
    dialog.title = title;
    dialog.filter = kFilter;
    if (params.HostFolder) dialog.initialDir = win::fromCp1251(params.HostFolder);
    return dialog;
}

// Gives 0 so that the entry points can return the call itself.
int reportFailure(const TArincDllParams& params, const std::string& failure) {
    ui::messageBox(win::WidgetOf(params.MainWindow), failure, kCaption, ui::Icon::Error);
    return 0;
}

} // namespace

extern "C" int mapImportFromArinc(HMAP map, const TArincDllParams* params, HWND window,
                                  const HSITE sites[kArincSiteSlots]) {
    return win::guarded(0, [&] {
        // A window makes the map optional here; without one the objects go onto the map, so it
        // must be a document.
        if (!params || (!window && !isDocument(map))) return 0;
        const std::optional<std::string> file =
            ui::seam().openFileName(win::WidgetOf(params->MainWindow), dialogOf(*params, "Импорт из ARINC 424"));
        if (!file) return 0;
        std::string failure;
        if (!gev424::importArincFile(*file, map, window, sites, failure)) return reportFailure(*params, failure);
        return 1;
    });
}

extern "C" int mapExportToArinc(HMAP map, const TArincDllParams* params) {
    return win::guarded(0, [&] {
        if (!params || !isDocument(map)) return 0;
        const std::optional<std::string> file =
            ui::seam().saveFileName(win::WidgetOf(params->MainWindow), dialogOf(*params, "Экспорт в ARINC 424"));
        if (!file) return 0;
        std::string failure;
        if (!gev424::exportArincFile(*file, map, failure)) return reportFailure(*params, failure);
        return 1;
    });
}
