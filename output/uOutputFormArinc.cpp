// The ARINC 424 export of the general output form: the active page's listed rows, or on the points
// and routes pages the current row, as numbered records in a text file.

#include "uOutputForm.h"

#include "Seam.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

const TGevWindow* taskWindow() { return CurrentTask ? CurrentTask->Window() : nullptr; }

// What the question and the status line call the rows exported.
const char* kindWord(int page, bool all) {
    switch (page) {
    case 0: return all ? "точек" : "точку";
    case 1: return all ? "маршруты" : "маршрут";
    case 2: return "районы ОВД";
    case 3: return "зоны ограничения полётов";
    default: return "аэродромы";
    }
}

// ".txt" is added unless the name ends in it, in any letter case.
std::string withTxtExtension(const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    return name.endsWith(".txt", Qt::CaseInsensitive) ? fileName : fileName + ".txt";
}

}   // namespace

std::optional<std::string> TfrmOutput::SD1Execute() {
    const ui::FileDialog SD1{"Экспорт в ARINC", "файл формата ARINC (*.txt)", "", ""};
    std::optional<std::string> name = ui::seam().saveFileName(this, SD1);
    if (!name || name->empty()) return std::nullopt;
    return name;
}

bool TfrmOutput::SaveArincFile(const TArincLines& lines, const std::string& fileName) {
    try {
        SaveArincLines(fileName, lines);
        return true;
    } catch (const std::exception& e) {
        ui::messageBox(this, e.what(), ProductTitle.Ru, ui::Icon::Error);
        return false;
    }
}

void TfrmOutput::ExportListToArinc(TArincLines& lines) {
    const int id = mList->FieldByName("id").AsInteger();
    switch (ActivePage()) {
    case 0: mArinc->AppendPoint(id, mList->FieldByName("point_type").AsInteger(), lines); break;
    case 1: mArinc->AppendAirway(id, lines); break;
    case 2: case 3: mArinc->AppendAirspace(id, lines); break;
    case 4: mArinc->AppendAerodrome(id, _IsAdHead->isChecked(), lines); break;
    default: break;   // obstacles have no export
    }
}

// Every listed row in order, with progress; the list comes back to its row however the export ends.
void TfrmOutput::exportListRows(TArincLines& lines, const std::string& status) {
    const TGevWindow* window = taskWindow();
    if (window) window->ShowStatus(status);
    const db::Variant current = mList->FieldByName("id").Value();
    const int total = mList->RecordCount();
    mList->DisableControls();
    int done = 0;
    try {
        for (mList->First(); !mList->Eof(); mList->Next()) {
            ExportListToArinc(lines);
            if (total > 0 && window) window->ShowProgress(int(std::lround(done * 100.0 / total)), status);
            ++done;
        }
    } catch (...) {
        mList->Locate("id", current);
        mList->EnableControls();
        if (window) window->ClearStatus();
        throw;
    }
    mList->Locate("id", current);
    mList->EnableControls();
    if (window) window->ClearStatus();
}

void TfrmOutput::_ExtOpsClick() {
    if (!CurrentTask || !mArinc || !mList || !mList->Active()) return;
    const int page = ActivePage();
    if (page == 5) return;
    bool all = true;
    std::string name = " ";
    if (page == 0) {
        all = !_IsCurrentPnt->isChecked();
        name = mList->FieldByName("txt_name").AsString();
    } else if (page == 1) {
        all = !_oneroute->isChecked();
        name = mList->FieldByName("txt_desig").AsString();
    }
    const std::string kind = kindWord(page, all);
    if (ui::messageBox(this, "Экспортировать " + kind + " " + name + " в формат ARINC ?", ProductTitle.Ru,
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    const std::optional<std::string> fileName = SD1Execute();
    if (!fileName) return;
    TArincLines lines;
    // A row the writer cannot write ends the export with its reason, and no file is written.
    try {
        if (all) exportListRows(lines, "Экспорт " + kind + " в ARINC");
        else if (!mList->IsEmpty()) ExportListToArinc(lines);
    } catch (const std::exception& e) {
        ui::messageBox(this, std::string(kArincExportStopped) + e.what(), ProductTitle.Ru,
                       ui::Icon::Error);
        return;
    }
    SaveArincFile(lines, withTxtExtension(*fileName));
}
