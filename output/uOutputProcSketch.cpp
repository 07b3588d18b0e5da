// The runs of "Нанести" on the aerodrome output form's sketch and lighting pages: the ticked
// surfaces and options of the current aerodrome, and its light systems and beacons.
#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "FieldText.h"
#include "MapPlane.h"
#include "Number.h"
#include "Seam.h"
#include "uQveReader.h"
#include "uTaskContext.h"

#include <array>
#include <cstdio>

TMinimaTableDrawer DrawMeteoMinimaTable;

namespace {

// The navaids the sketch shows, by point type, with their texts.
constexpr std::array<std::pair<int, const char*>, 6> kSketchNavaids = {
    {{1, "VOR"}, {2, "NDB"}, {4, "РСБН"}, {5, "VORTAC"}, {16, "DME"}, {17, "VORDME"}}};
constexpr double kNavaidTextOffset = 300;   // metres from the point
constexpr double kMinimaTableEast = 1500;   // metres the table's corner lies west of the reference point

const char* navaidText(int pointType) {
    for (const auto& [type, text] : kSketchNavaids)
        if (type == pointType) return text;
    return nullptr;
}

// The edit's text as a number, the default when it is none.
double editNumber(const QLineEdit& edit, double otherwise) {
    return win::parseDouble(edit.text().toStdString()).value_or(otherwise);
}

}   // namespace

TIntArray TfrmOutputAdRoute::selectedIds() const {
    TIntArray ids;
    for (const TSelectEntry& entry : mSelection) ids.push_back(entry.objectId);
    return ids;
}

void TfrmOutputAdRoute::DrawInfrastructure() {
    const int adhp = mAerodrome.id;
    TAirportInfraStruct infra;
    if (mReader->ReadInfrastructure(adhp, infra)) {
        // Without a ticked row only the id 0 passes, which no surface outline carries.
        mSketch->IdFilter = mSelection.empty() ? TIntArray{0} : selectedIds();
        mSketch->SetInfrastructure(mAerodrome, infra);
        mSketch->DrawSurfaces();
        if (mUi->_allRwy->isChecked()) mSketch->DrawRunways(mUi->_rwyNames->isChecked(), mUi->_rwyCourses->isChecked());
        if (mUi->_twy->isChecked()) mSketch->DrawTaxiwayNames();
        if (mUi->_apron->isChecked()) mSketch->DrawApronNames();
        if (mUi->_gates->isChecked()) mSketch->DrawGates(mUi->_gateTable->isChecked());
        if (mUi->_taxiRoutes->isChecked()) mSketch->DrawTaxiRoutes();
        if (mUi->_addobst->isChecked()) drawObstacles(infra);
    }
    if (mUi->_meteo->isChecked()) drawMinimaTable();
    if (mUi->_ilsmls->isChecked()) {
        TIlsParams ils;
        mReader->ReadIls(adhp, ils);
        mSketch->DrawIls(ils);
        TMlsParams mls;
        mReader->ReadMls(adhp, mls);
        mSketch->DrawMls(mls);
    }
    if (mUi->_navaids->isChecked()) drawNavaids();
    redrawMap();
    char text[200];
    std::snprintf(text, sizeof text, "Инфраструктура аэродрома %s нанесена.",
                  dbcore::trimmed(RecordText(mAerodrome.name)).c_str());
    ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Information);
}

void TfrmOutputAdRoute::drawObstacles(const TAirportInfraStruct& infra) {
    TAdHpObstacles obstacles;
    mReader->ReadAreaObstacles(mAerodrome.id, obstacles);
    mSketch->DrawAreaObstacles(obstacles, editNumber(*mUi->_l6, 0), editNumber(*mUi->_l8, 0));
    if (!mUi->_onCourses->isChecked()) return;
    for (const TRunway& runway : infra.runways)
        for (const TRwyDirectionRec& direction : runway.directions) {
            mReader->ReadRwyObstacles(direction, obstacles);
            mSketch->DrawRwyObstacles(obstacles);
        }
}

// The table's corner lies south of the reference point by the edit's metres and 1500 m west of it.
void TfrmOutputAdRoute::drawMinimaTable() {
    TAdHpMeteominimum minima;
    if (!mReader->ReadMeteoMinima(mAerodrome.id, minima) || !DrawMeteoMinimaTable) return;
    double x = mAerodrome.reference.x, y = mAerodrome.reference.y, h = 0;
    MapPlane(mMap).geoToPlane(x, y, h);
    const DOUBLEPOINT corner{x - editNumber(*mUi->_l12, 2000), y - kMinimaTableEast};
    DrawMeteoMinimaTable(*mSketch, minima, corner);
}

// Each navaid a point of the fix output with its kind's text 300 m from it, the point owning the text.
void TfrmOutputAdRoute::drawNavaids() {
    TNavPoints points;
    mReader->ReadAdNavaids(mAerodrome.id, points);
    for (const TNavPoint& point : points) {
        const char* text = navaidText(point.pointType);
        if (!text) continue;
        const int pointKey = mFixes->OutputPoint(point, 0);
        mSketch->DeleteObjects(ocNameText, kLocalText, point.id);   // the text an earlier run drew
        const int textKey =
            mSketch->TextLabelOffset(point.id, ocNameText, point.position, kNavaidTextOffset, text, 0, 0);
        if (pointKey && textKey) mSketch->LinkObjects(pointKey, textKey);
    }
}

// The aerodrome is set for the drawer before the beacons, which it draws only for a set aerodrome.
void TfrmOutputAdRoute::DrawLighting() {
    TAirportInfraStruct infra;
    const bool read = mReader->ReadInfrastructure(mAerodrome.id, infra);
    if (read) {
        mSketch->IdFilter = selectedIds();   // empty: every light system
        mSketch->SetInfrastructure(mAerodrome, infra);
    }
    if (mUi->_lgAero->isChecked()) {
        TAeroLights lights;
        mReader->ReadAeroLights(mAerodrome.id, lights);
        mSketch->DrawAeroLights(lights);
    }
    if (read) {
        TLightSystems systems;
        mReader->ReadLightSystems(infra, systems);
        mSketch->DrawLightSystems(systems);
        redrawMap();
    }
    char text[200];
    std::snprintf(text, sizeof text, "Светотехника аэродрома %s нанесена.",
                  dbcore::trimmed(RecordText(mAerodrome.name)).c_str());
    ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Information);
}
