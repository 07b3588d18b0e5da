// The ARINC 424 export of the aerodrome output form: the procedures of the mode of one or of every
// listed aerodrome (page 0), or the ILS, MLS and MSA of the current one (page 1), through the
// general output form's writer, its save dialog and its saving.
#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uOutputForm.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <cmath>
#include <exception>
#include <filesystem>

namespace {

// ".txt" is added only to a name without any extension.
std::string withDefaultExtension(const std::string& fileName) {
    return std::filesystem::path(fileName).has_extension() ? fileName : fileName + ".txt";
}

}   // namespace

// The general output form, created and bound to the task's map and window on first use.
TfrmOutput& TfrmOutputAdRoute::generalOutputForm() const {
    if (!frmOutput) {
        frmOutput = new TfrmOutput;
        const TGevWindow* window = CurrentTask ? CurrentTask->Window() : nullptr;
        frmOutput->SetMap(mMap, window ? window->MainWindow() : nullptr);
    }
    return *frmOutput;
}

void TfrmOutputAdRoute::OnArincDataClick() {
    mUi->_expArinc->setEnabled(Page() == 0 || mUi->_aILS->isChecked() || mUi->_aMLS->isChecked() ||
                               mUi->_aMSA->isChecked());
}

void TfrmOutputAdRoute::_expArincClick() {
    if (!DM || !DM->I_ADHP.Active() || DM->I_ADHP.IsEmpty()) return;
    const int adhpId = int(DM->I_ADHP.FieldByName("id").AsInteger());
    mAerodrome = TAdHpRec{};
    mReader->ReadAerodrome(adhpId, mAerodrome);
    TfrmOutput& output = generalOutputForm();
    const std::optional<std::string> fileName = output.SD1Execute();
    if (!fileName) return;
    TArincListWriter* writer = output.ArincWriter();
    if (!writer) return;
    writer->OpenDatabase(&DM->DB, mMap);
    TArincLines lines;
    // A record the writer cannot write ends the export with its reason, and no file is written.
    try {
        if (Page() != 0) appendLandingAids(*writer, adhpId, lines);
        else if (mUi->_arincAll->isChecked()) appendEveryAerodrome(*writer, lines);
        else writer->AppendProcedures(adhpId, mMode, selectedIds(), lines);
    } catch (const std::exception& e) {
        ui::messageBox(this, std::string(kArincExportStopped) + e.what(), ProductTitle.Ru, ui::Icon::Error);
        return;
    }
    if (!lines.empty() && !output.SaveArincFile(lines, withDefaultExtension(*fileName))) return;
    ui::messageBox(this, "Информация успешно экспортирована", ProductTitle.Ru, ui::Icon::None);
}

void TfrmOutputAdRoute::appendLandingAids(TArincListWriter& writer, int adhpId, TArincLines& lines) const {
    if (mUi->_aILS->isChecked()) writer.AppendIls(adhpId, lines);
    if (mUi->_aMLS->isChecked()) writer.AppendMls(adhpId, lines);
    if (mUi->_aMSA->isChecked()) writer.AppendMsa(adhpId, lines);
}

// Every listed aerodrome from the first, with progress; the list comes back to its row however the
// export ends.
void TfrmOutputAdRoute::appendEveryAerodrome(TArincListWriter& writer, TArincLines& lines) {
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    const db::Variant current = aerodromes.FieldByName("id").Value();
    const TGevWindow* window = CurrentTask ? CurrentTask->Window() : nullptr;
    const std::string status = "Экспорт в ARINC";
    const int total = aerodromes.RecordCount();
    auto restore = [&] {
        aerodromes.Locate("id", current);
        aerodromes.EnableControls();
        if (window) window->ClearStatus();
    };
    aerodromes.DisableControls();
    if (window) window->ShowStatus(status);
    try {
        int done = 0;
        for (aerodromes.First(); !aerodromes.Eof(); aerodromes.Next(), ++done) {
            if (window && total > 0) window->ShowProgress(int(std::lround(done * 100.0 / total)), status);
            writer.AppendProcedures(int(aerodromes.FieldByName("id").AsInteger()), mMode, {}, lines);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
