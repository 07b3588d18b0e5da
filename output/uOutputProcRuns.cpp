// The runs of "Нанести" on the aerodrome output form: the selected procedures and holdings of
// page 0, built leg by leg and drawn onto the chosen site.
#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "FieldText.h"
#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"
#include "uQveReader.h"
#include "uTaskContext.h"

#include <algorithm>
#include <cstdio>

namespace {

// snprintf bounds the line to the buffer: anything past 199 bytes is cut off and the text still
// ends with its terminator.
std::string segmentLine(int seqNr, int error) {
    char text[200];
    std::snprintf(text, sizeof text, "Сегмент %d : %s", seqNr, LegErrorText(error).c_str());
    return text;
}

// The pointer leads into the vector itself, so it holds only while the list is neither grown nor
// destroyed. Null means that the direction is not listed.
const TRwyDirectionRec* findRunway(const TSelectedRunways& runways, int id) {
    const auto it = std::find_if(runways.begin(), runways.end(), [id](const auto& r) { return r.first == id; });
    return it == runways.end() ? nullptr : &it->second;
}

}   // namespace

// Calls `read` once per distinct direction, in the order of first appearance: entries with
// directions 5, 0, 5, 7 cause reads of 5 and 7 only.
TSelectedRunways ReadSelectedRunways(const TSelectArray& selection,
                                     const std::function<void(int id, TRwyDirectionRec& direction)>& read) {
    TSelectedRunways runways;
    for (const TSelectEntry& entry : selection) {
        if (entry.rwyDirection == 0 || findRunway(runways, entry.rwyDirection)) continue;
        // The blank record is listed before it is read, so `read` fills it in place. It stays
        // listed even when `read` leaves it untouched.
        runways.emplace_back(entry.rwyDirection, TRwyDirectionRec{});
        read(entry.rwyDirection, runways.back().second);
    }
    return runways;
}

void TfrmOutputAdRoute::_OutputClick() {
    mMessages.clear();
    // Reset first, so that with a closed or empty aerodrome table the page runs on a blank record
    // and not on the aerodrome of an earlier run.
    mAerodrome = TAdHpRec{};
    if (DM->I_ADHP.Active() && !DM->I_ADHP.IsEmpty())
        mReader->ReadAerodrome(int(DM->I_ADHP.FieldByName("id").AsInteger()), mAerodrome);
    switch (Page()) {
    case 0:
        DrawProcedures();
        OnSelectRouteClick(2);
        break;
    case 1: DrawInfrastructure(); break;
    case 2: DrawLighting(); break;
    case 3: makeAipVolumes(); break;
    case 4: MakeChartFrames(mAerodrome.reference); break;
    default: break;
    }
}

void TfrmOutputAdRoute::DrawProcedures() {
    // All directions are read before the loop, so several procedures of one runway share a single
    // read.
    const TSelectedRunways runways = ReadSelectedRunways(mSelection, [this](int id, TRwyDirectionRec& direction) {
        mReader->ReadRwyDirection(db::Variant(static_cast<long long>(id)), direction);
    });
    // This has to come before the drawing loop: a holding changed to skHoldingLegs no longer meets
    // the arrow branch there and is built leg by leg in drawOneProcedure.
    for (TSelectEntry& entry : mSelection)
        if (entry.kind == skHolding && mUi->_fullHold->isChecked()) entry.kind = skHoldingLegs;
    for (const TSelectEntry& entry : mSelection) {
        if (entry.kind == skHolding) {
            THoldingRec holding;
            if (mReader->ReadHolding(entry.objectId, holding, mAerodrome.magVar) && holding.id == entry.objectId)
                mRoute->DrawCourseArrow(holding);
            // A holding shown as an arrow never reaches drawOneProcedure, whether or not its
            // record could be read.
            continue;
        }
        drawOneProcedure(entry, findRunway(runways, entry.rwyDirection));
    }
    redrawMap();
    char text[80];
    std::snprintf(text, sizeof text, "Нанесено %d маршрутов", int(mSelection.size()));
    ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Information);
}

// Each entry starts from the aerodrome as read (ProcedureStart), so that an entry without a runway
// direction that follows one with a threshold still starts at the reference point.
void TfrmOutputAdRoute::drawOneProcedure(const TSelectEntry& entry, const TRwyDirectionRec* runway) {
    TQveProcEnroute legs;
    TProcHeader header;
    // An unreadable procedure is left out before mRoute is touched.
    if (!mReader->ReadProcedure(entry.objectId, legs, mAerodrome.magVar, header)) return;
    // Cleared for each procedure, so that the warning below lists the failed legs of this one
    // only.
    mMessages.clear();
    mRoute->InitProcedure(ProcedureStart(mAerodrome, runway), header, nullptr, runway);
    // A failed leg does not end the loop; the legs after it are still added, and each failure
    // gives its own line in the warning.
    for (const TProcLeg& leg : legs)
        if (const int error = mRoute->AddLeg(leg)) mMessages.push_back(segmentLine(leg.seqNr, error));
    if (!mMessages.empty()) {
        std::string text = "Маршрут " + dbcore::trimmed(RecordText(header.designator));
        for (const std::string& line : mMessages) text += "\r\n" + line;
        ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Warning);
    }
    mRoute->DrawLegs();
    if (mUi->_AddPoint->isChecked()) mRoute->DrawFixes(mFixes.get());
    // Comes last because both drawing calls work from the legs that mRoute holds.
    mRoute->Clear();
}
