// The export runs of the AIXM export form: the button, the library calls and their progress.
#include "uAixmExport.h"

#include "Codec.h"
#include "Seam.h"
#include "uAixmExportLibrary.h"
#include "uAixmExportParams.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Indexed by ActivePage(), so the order must follow the form's pages 0 to 9; each text is put
// between "Экспорт" and "в AIXM 5.1" in the status line.
constexpr const char* kPageKinds[10] = {"основных точек", "маршрутов", "элементов ВП", "аэродромов", "препятствий",
                                        "маршрутов вылета", "маршрутов подхода", "маршрутов посадки", "инфраструктуры ",
                                        "светотехники"};
constexpr std::size_t kFileNameLimit = 2048;

const TGevWindow* taskWindow() { return CurrentTask ? CurrentTask->Window() : nullptr; }

// The file name as the library takes it: UTF-16, at most 2048 characters.
std::u16string fileNameForLibrary(const std::string& file) {
    std::u16string name = win::utf8ToUtf16(file);
    // The limit counts UTF-16 units; the rest of a longer name is cut without a message.
    if (name.size() > kFileNameLimit) name.resize(kFileNameLimit);
    return name;
}

std::string resultText(const TAixmCounters& c) {
    std::string text = "Экспортировано " + std::to_string(c.Exported) + " объектов из " + std::to_string(c.Total);
    if (c.Errors > 0) text += "\r\nОшибок " + std::to_string(c.Errors);
    return text;
}

// The counts add up, but the percentage is that of the latest part: 10 of 10 at 100% followed by 2
// of 4 at 50% gives 12 of 14 at 50%.
void addCounts(TAixmCounters& sum, const TAixmCounters& part) {
    sum.Total += part.Total;
    sum.Exported += part.Exported;
    sum.Errors += part.Errors;
    sum.Percent = part.Percent;
}

AixmSeparateFile separate(const QCheckBox& exportBox, const QCheckBox& fileBox, const QLineEdit& edit) {
    return {exportBox.isChecked(), fileBox.isChecked(), edit.text().toStdString()};
}

} // namespace

LRESULT TfrmAixmExport::windowProc(UINT msg, WPARAM wParam, LPARAM) {
    return msg == WM_AIXMPROGRESS ? WMAixmProgress(wParam) : 0;
}

// The answer is 1 while a run goes on and 0 once the user has stopped it. The percentage text is
// kept because the interruption message shows it.
LRESULT TfrmAixmExport::WMAixmProgress(WPARAM percent) {
    if (const TGevWindow* window = taskWindow()) window->ShowProgress(int(percent), mStatus);
    mResultText = "Выполнено " + std::to_string(percent) + "%";
    // Read before the waiting messages are handled, so a stop confirmed during this call is seen
    // in the answer to the next progress message.
    const LRESULT answer = mRunning;
    win::ProcessMessages();   // the "Прервать" button may be pressed meanwhile
    return answer;
}

// One button both starts and stops. A second click arrives through ProcessMessages while the first
// call is still inside exportPage, so the stopping branch runs nested in the starting one and
// mRunning tells them apart.
void TfrmAixmExport::_ExecuteClick() {
    if (!CurrentTask) return;
    mStatus.clear();
    if (mRunning == 0) {
        mRunning = 1;
        _Execute->setText("Прервать");
    } else {
        // Any answer but Yes leaves mRunning at 1 and the export continues.
        if (ui::messageBox(this, "Прервать работу ?", ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) !=
            ui::Answer::Yes)
            return;
        // This only lowers the flag; the outer call sees it through the progress answer or between
        // the infrastructure files, and ends by itself in endRun.
        mRunning = 0;
        ui::messageBox(this, "Задача прервана !\r\n" + mResultText, ProductTitle.Ru, ui::Icon::Warning);
        _Execute->setText("Экспорт");
        if (const TGevWindow* window = taskWindow()) window->ClearStatus();
        return;
    }
    ui::FileDialog dialog{"Экспорт в AIXM 5.1", "Файл xml (*.xml);;Файл AIXM (*.aixm);;Файл WFS (*.xml)", "", ""};
    const std::optional<std::string> chosen = ui::seam().saveFileName(this, dialog);
    // A cancelled dialog skips the export but still reaches endRun, which restores the button and
    // the flag.
    if (chosen && !chosen->empty()) {
        const std::string file = AixmExportFileName(*chosen, dialog.chosenFilter);
        mStatus = std::string("Экспорт ") + kPageKinds[ActivePage()] + " в AIXM 5.1";
        if (const TGevWindow* window = taskWindow()) window->ShowStatus(mStatus);
        mResultText.clear();
        // Declared outside the try block so that the handler can show what was counted before the
        // failure.
        TAixmCounters counters{};
        try {
            exportPage(file, counters);
        } catch (...) {
            ui::messageBox(this, resultText(counters), ProductTitle.Ru, ui::Icon::Information);
            endRun();
            // The exception is passed on only after the flag, button and status line are restored;
            // otherwise the next click would be taken for a stop.
            throw;
        }
        ui::messageBox(this, resultText(counters), ProductTitle.Ru, ui::Icon::Information);
    }
    endRun();
}

void TfrmAixmExport::endRun() {
    if (const TGevWindow* window = taskWindow()) window->ClearStatus();
    _Execute->setText("Экспорт");
    mRunning = 0;
}

void TfrmAixmExport::exportPage(const std::string& file, TAixmCounters& counters) {
    const int page = ActivePage();
    const std::string head = BuildAixmHead();
    // Pages 5 to 7 do not use the parameter string: the procedures are read here and go through
    // the library's route functions. If the library lacks those, no file is written and the
    // counters stay zero.
    if (page >= 5 && page <= 7) {
        if (mLibrary->routeFunctions()) ExportAirportRoutes(fileNameForLibrary(file), AixmRouteGmlIndex(gmlIdx->text().toStdString()), counters);
        return;
    }
    if (page != 8) {
        RunAixmExport(file, head + "," + AixmParams(), counters);
        return;
    }
    AixmInfrastructureChoice choice;
    choice.landingAids = mLandingAids->isEnabled();
    choice.ils = separate(*IsILS, *IsIlsFile, *edIlsFile);
    choice.mls = separate(*IsMLS, *IsMlsFile, *edMlsFile);
    choice.units = separate(*_IsExpUnit, *IsUnitFile, *edUnitFile);
    choice.organisations = separate(*_IsOrgAuth, *IsOrgFile, *edOrgFile);
    for (const AixmFileExport& part : AixmInfrastructureExports(choice, file)) {
        // Each part gets counters of its own, since the library receives a pointer to them; they
        // are added to the page's sum afterwards.
        TAixmCounters partCounts{};
        RunAixmExport(part.path, head + "," + part.item, partCounts);
        addCounts(counters, partCounts);
        // After a stop the remaining files are not begun, and the main file, being last, is among
        // them.
        if (mRunning == 0) break;
    }
}

void TfrmAixmExport::RunAixmExport(const std::string& file, const std::string& params, TAixmCounters& counters) {
    // The converted strings are held in named variables because connect takes bare pointers into
    // them.
    const std::string host = win::utf8ToCp1251(DM->DB.Host()), database = win::utf8ToCp1251(DM->DB.DatabaseName());
    const std::string user = win::utf8ToCp1251(DM->DB.UserName()), password = win::utf8ToCp1251(DM->DB.UserPassword());
    const AixmHandle connection = mLibrary->connect(host.c_str(), database.c_str(), DM->DB.Port(), user.c_str(),
                                                    password.c_str());
    if (connection == 0) return;
    const std::u16string name = fileNameForLibrary(file);
    // The name goes over as UTF-16 and the parameters as code page 1251. The window handle passed
    // here is the form's, whose windowProc answers the progress messages.
    mLibrary->exportTo(connection, handle(), name.c_str(), win::utf8ToCp1251(params).c_str(), &counters);
    mLibrary->disconnect(connection);
}
