/*
 * Carries points, navaids and aerodromes between an open map and an AIXM file picked in a dialog.
 * Export reads the map, asks for a name and writes one message; import looks for a usable site,
 * asks for a file, reads it and puts its features on the map. Both check that the work is possible
 * before they open a dialog. An AixmError from any step ends in a box and the result 0.
 */
#include "AixmMapExchange.h"

#include "AixmReader.h"
#include "Codec.h"
#include "Seam.h"
#include "Windows.h"

#include <ctime>
#include <optional>
#include <string>

namespace aixm {

namespace {

const char* const kCaption = "AIXM 5.1";
const char* const kFilter = "Файл xml (*.xml);;Файл AIXM (*.aixm);;Все файлы (*)";
constexpr long long kMessageGmlId = 1;

ui::FileDialog dialogOf(const TTaskParams& params, const char* title) {
    ui::FileDialog dialog;
    dialog.title = title;
    dialog.filter = kFilter;
    // Without a host folder the dialog keeps its own default initialDir; the host hands the path
    // over in CP1251.
    if (params.HostFolder) dialog.initialDir = win::fromCp1251(params.HostFolder);
    return dialog;
}

// The fixed 0 lets callers end with "return showBox(...)" and report "nothing done" in one step.
int showBox(const TTaskParams& params, const std::string& text, ui::Icon icon) {
    ui::messageBox(win::WidgetOf(params.MainWindow), text, kCaption, icon);
    return 0;
}

// The time slices of a map's objects begin on the day of the export.
std::string today() {
    // The day is taken in UTC: an export at 01:00 local time in UTC+3 carries the previous day's
    // date.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[16] = {};
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    return date;
}

void writeMessage(const MapFeatures& features, const std::string& path) {
    AixmMessageFile file(path, kMessageGmlId);
    // The message element takes id 1, so numbering inside it starts at 2 and the two cannot share
    // an id.
    AixmWriter writer(kMessageGmlId + 1, today());
    for (const SignificantPoint& p : features.points)
        if (p.position) WriteSignificantPoint(p, writer);
    for (const AirportHeliport& a : features.aerodromes)
        if (a.position) WriteAirportHeliport(a, writer);
    file.append(writer.text());
    file.finish();
}

} // namespace

int SaveMapToAixm(HMAP map, const TTaskParams& params) {
    try {
        const MapFeatures features = ReadMapFeatures(map);
        if (features.empty())
            return showBox(params, "На карте нет точек, радиосредств и аэродромов классификатора комплекса.\r\n"
                                   "Экспорт в AIXM 5.1 невозможен.", ui::Icon::Information);
        const std::optional<std::string> path =
            ui::seam().saveFileName(win::WidgetOf(params.MainWindow), dialogOf(params, "Экспорт в AIXM 5.1"));
        // A cancelled dialog is no error, so no box appears.
        if (!path) return 0;
        writeMessage(features, *path);
        return 1;
    } catch (const AixmError& e) {
        return showBox(params, e.what(), ui::Icon::Error);
    }
}

int LoadAixmOntoMap(HMAP map, const TTaskParams& params) {
    try {
        HSITE site = FirstOwnSite(map);
        if (!site)
            return showBox(params, "На карте нет листа классификатора комплекса.\r\nИмпорт из AIXM 5.1 невозможен.",
                           ui::Icon::Error);
        const std::optional<std::string> path =
            ui::seam().openFileName(win::WidgetOf(params.MainWindow), dialogOf(params, "Импорт из AIXM 5.1"));
        if (!path) return 0;
        // The file is read in full before the map is touched, so a failure here has nothing to
        // undo.
        const MapFeatures features = ReadAixmFile(*path);
        if (features.empty())
            return showBox(params, "В файле " + *path + " нет точек, радиосредств и аэродромов.", ui::Icon::Information);
        PutMapFeatures(map, site, features);
        return 1;
    } catch (const AixmError& e) {
        return showBox(params, e.what(), ui::Icon::Error);
    }
}

} // namespace aixm
