// The output runs of the general output form: every listed row of the active page, or its current
// row, drawn onto the site chosen for the page's kind, with progress and the result counts.

#include "uOutputForm.h"

#include "MapPlane.h"
#include "Seam.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "RegionCache.h"
#include "uQveReader.h"
#include "uSelectAction.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by the active page, so the order must match the page numbers 0 to 5 that runPage
// switches on.
const char* const kTitles[6] = {"основных точек", "маршрутов", "районов ОВД", "зон ограничения полётов", "аэродромов",
                                "препятствий"};

// The values go straight to snprintf, so a string has to be passed as const char* to match %s, not
// as std::string. Longer results are cut to 511 bytes plus the closing zero.
std::string formatted(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Null when there is no current task, so callers test it before showing status or progress.
const TGevWindow* taskWindow() { return CurrentTask ? CurrentTask->Window() : nullptr; }

// The scratch line of a routes run, on which a segment is laid to test it against the limiting
// object; freed when the run ends.
class ScratchLine {
public:
    // Holds a reference to the form's mLimitLine, not a copy, so SegmentInLimits can use the line
    // while this object lives. The line belongs to the map's own site and is never committed here.
    ScratchLine(HOBJ& slot, HMAP map) : mSlot(slot) {
        mSlot = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        mapRegisterObject(mSlot, 1000000, kLocalLine);
    }
    ~ScratchLine() {
        mapFreeObject(mSlot);
        mSlot = nullptr;
    }
    // A copy would free the same map object twice.
    ScratchLine(const ScratchLine&) = delete;
    ScratchLine& operator=(const ScratchLine&) = delete;

private:
    HOBJ& mSlot;
};

}   // namespace

// Returns the genitive words that complete "Не выбрана карта ...", or an empty string when every
// site the active page needs is ready. The routes page needs the point site too, but only with
// _appoint checked, because only then are segment ends drawn.
std::string TfrmOutput::missingSiteText() const {
    const bool points = !mPoints->IsReady(), routes = !mRoutes->IsReady();
    switch (ActivePage()) {
    case 0: return points ? "точек" : "";
    case 1:
        if (_appoint->isChecked()) return std::string(points ? "точек" : "") + (routes ? " и маршрутов" : "");
        return routes ? " маршрутов" : "";
    case 2: return mAreas->IsReady() ? "" : "районов ОВД";
    case 3: return mZones->IsReady() ? "" : "зон ограничения полётов";
    case 4: return mAerodromes->IsReady() ? "" : "аэродромов";
    case 5: return mObstacles->IsReady() ? "" : "препятствий";
    default: return "";
    }
}

// The button both starts and stops a run. PumpMessages lets a second click arrive while the first
// call is still inside runPage, and mRunning tells the two apart. The second call only asks and
// clears the flag; the first one then leaves its row loop and does all the clean-up.
void TfrmOutput::_ExecuteClick() {
    if (!CurrentTask) return;
    ApplySiteChoice(0);
    if (mRunning == 0) {
        // With _appoint checked, both sites missing gives "точек и маршрутов", the point site
        // alone gives "точек", and the route site alone gives " и маршрутов", whose conjunction
        // would have nothing before it.
        std::string missing = missingSiteText();
        // Only the route site missing names the routes alone.
        if (ActivePage() == 1 && _appoint->isChecked() && missing == " и маршрутов") missing = " маршрутов";
        if (!missing.empty()) {
            ui::messageBox(this, "Не выбрана карта " + missing + "\r\nЗадача прервана !", ProductTitle.Ru, ui::Icon::Warning);
            return;
        }
        mLimitMode = 0;
        // A refused or failed pick may already have created the object and set mLimitMode, so it
        // is released before leaving. mRunning is still 0 here, so the next click starts afresh.
        if (_isframe->isChecked() && !PickLimitObject()) {
            ReleaseLimitObject();
            return;
        }
        mRunning = 1;
    } else {
        if (ui::messageBox(this, "Прервать работу ?", ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) ==
            ui::Answer::Yes) {
            // The row loop tests this flag before each row, so the row in hand is finished and no
            // further one is begun.
            mRunning = 0;
            _Execute->setText("Нанести");
            ui::messageBox(this, "Задача прервана !\r\n" + mResultText, ProductTitle.Ru, ui::Icon::Warning);
        }
        return;
    }
    const std::string title = std::string("Нанесение ") + kTitles[ActivePage()];
    _Execute->setText("Прервать");
    mResultText.clear();
    if (const TGevWindow* window = taskWindow()) window->ShowStatus(title);
    // Must come before runPage: the pages and the map panel stay disabled while messages are
    // pumped, so the active page and its filters cannot be changed from there in mid-run.
    setRunning(true);
    try {
        // Returns after the last row, after a stop, or by exception. In the last case the state is
        // put back to idle and no summary is shown.
        runPage(title);
    } catch (const std::exception&) {
        setRunning(false);
        if (const TGevWindow* window = taskWindow()) window->ClearStatus();
        _Execute->setText("Нанести");
        mRunning = 0;
        mResultText.clear();
        ReleaseLimitObject();
        return;
    }
    ReleaseLimitObject();
    setRunning(false);
    if (const TGevWindow* window = taskWindow()) window->ClearStatus();
    // The map is brought up to date with the committed objects first, and only then is the window
    // redrawn.
    if (mMap) mapAdjustData(mMap);
    if (const TGevWindow* window = taskWindow()) window->UpdateWindow();
    // After a stop too: the summary of the rows done follows the stop warning.
    mRunning = 0;
    _Execute->setText("Нанести");
    ui::messageBox(this, mResultText, ProductTitle.Ru, ui::Icon::Information);
}

// ---- The limiting object -----------------------------------------------------------------------------

// A closed object picked on the map bounds the run; true when one was picked and the operator
// goes on with it.
bool TfrmOutput::PickLimitObject() {
    // The object is created empty and registered as an area; PickMapObject then receives its
    // handle by address. Ownership stays with mLimitObject, and ReleaseLimitObject frees it.
    mLimitObject = mapCreateSiteObject(mMap, mMap, kMetricDouble2D, 0);
    mapRegisterObject(mLimitObject, 1000001, kLocalArea);
    if (!PickMapObject(this, &mLimitObject, 3)) return false;
    // Set before the question is asked, so after "no" the mode is still 1 until the caller
    // releases the object.
    mLimitMode = 1;
    return ui::messageBox(this,
                          "Выбран объект, ограничивающий область нанесения объектов.\r\n"
                          "Выполнить нанесение объектов на карту в заданной области ?",
                          ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Can be called more than once or without a picked object: the handle is cleared after freeing.
// Resetting the mode makes the limit tests for points pass again, so drawing a single row later is
// not bounded by an old choice.
void TfrmOutput::ReleaseLimitObject() {
    if (mLimitObject) mapFreeObject(mLimitObject);
    mLimitObject = nullptr;
    mLimitMode = 0;
}

// With no limiting object every point passes. Otherwise the geodetic position is converted to
// plane coordinates, which the inside test takes, on local copies so that the record stays as
// read.
bool TfrmOutput::InsideLimitObject(const T3dPoint& point) const {
    if (mLimitMode == 0) return true;
    double x = point.x, y = point.y, h = point.h;
    MapPlane(mMap).geoToPlane(x, y, h);
    const DOUBLEPOINT plane{x, y};
    const long inside = mapCheckInsidePoint(mLimitObject, 0, &plane);
    // Zero is treated like "outside", so a point passes only on a definite other answer.
    return inside != 0 && inside != kPointOutside;
}

// A limiting object takes precedence: the region cut is looked at only when there is none. A
// segment that merely crosses the limit or runs along its border counts as in; it need not lie
// wholly inside.
bool TfrmOutput::SegmentInLimits(const TEnrouteSegment& segment) const {
    if (mLimitMode == 1) {
        // One scratch line serves all segments of the run, so the points of the previous segment
        // are removed before the two new ones are added. Otherwise the test would see a chain of
        // segments.
        if (const long count = mapPointCount(mLimitLine, 0); count > 0) mapDeletePartObject(mLimitLine, 1, count, 0);
        mapAppendPointGeoWGS84(mLimitLine, segment.start.position.x, segment.start.position.y, 0);
        mapAppendPointGeoWGS84(mLimitLine, segment.end.position.x, segment.end.position.y, 0);
        const long overlap = mapCheckOverlap(mLimitObject, mLimitLine, 0, 1.0);
        return overlap == kLineInside || overlap == kLineCrosses || overlap == kLineInsideTouching ||
               overlap == kLineAlongBorder;
    }
    if (!_CutRteReg->isChecked()) return true;
    // The segment passes when the route filter lists all regions or lists the segment's own border
    // value.
    const TIntegerArray& regions = DM->RouteFilter.Regions;
    return std::find(regions.begin(), regions.end(), AllRegionsId) != regions.end() ||
           std::find(regions.begin(), regions.end(), segment.border) != regions.end();
}

// Tests the border as it stands on the map, found by its key, so the airspace has to be drawn
// before it can be checked. A key of zero or less, or one that is not found, counts as outside;
// partial overlap counts as in.
bool TfrmOutput::BorderInLimits(TSpaceObject& object, int borderKey) {
    if (borderKey <= 0) return false;
    HOBJ border = mapCreateSiteObject(mMap, object.Site(), kMetricDouble2D, 0);
    const bool found = mapSeekSiteObject(mMap, object.Site(), border, borderKey) != 0;
    const long inside = found ? mapCheckInsideObject(mLimitObject, border) : 0;
    mapFreeObject(border);
    return inside == kObjectInside || inside == kObjectInsideTouching || inside == kObjectOverlaps;
}

// The start button is not touched here, since it is what interrupts the run.
void TfrmOutput::setRunning(bool on) {
    _PC->setEnabled(!on);
    _mappanel->setEnabled(_PC->isEnabled());
}

void TfrmOutput::runPage(const std::string& title) {
    switch (ActivePage()) {
    case 0: DrawPoints(title); break;
    case 1: DrawRoutes(title); break;
    case 2: DrawAirspaces(*mAreas, title); break;
    case 3: DrawAirspaces(*mZones, title); break;
    case 4: DrawAerodromes(title); break;
    case 5: DrawObstacles(title); break;
    default: break;
    }
}

void TfrmOutput::PumpMessages() { win::ProcessMessages(); }

// NameOrder and NewStatus are set on every call from the form and the data module. An empty
// translit choice has index -1 and is raised to 0 before the cast to an unsigned byte, where it
// would become 255.
void TfrmOutput::takeObjectSettings(TBaseObject& object, bool withTranslit) const {
    object.NameOrder = _OutAltName->isChecked() ? 1 : 0;
    if (withTranslit && _IsTranslit->isChecked()) object.TranslitMode = std::uint8_t(std::max(0, _tlBox->currentIndex()));
    object.NewStatus = DM && DM->NewAsActive ? 1 : 0;
}

// Runs `row` over the list while the run goes, with progress; the rows done.
template <typename RowFn>
int TfrmOutput::forEachListRow(const std::string& title, const char* nameField, bool pumpFirst, RowFn&& row) {
    mCounts.fill(0);
    if (!mList) return 0;
    const db::Variant current = mList->FieldByName("id").Value();
    // Detached controls keep the grid from following the cursor through the whole list; both the
    // normal and the exception path attach them again.
    mList->DisableControls();
    mList->First();
    const int total = mList->RecordCount();
    int done = 0;
    try {
        // mRunning can drop to 0 only while messages are pumped. With pumpFirst a stop given at
        // that moment still lets the following row be drawn, because the flag is next tested at
        // the top of the loop.
        while (!mList->Eof() && mRunning == 1) {
            if (pumpFirst) PumpMessages();
            row();
            if (!pumpFirst) PumpMessages();
            ++done;
            if (total > 0)
                if (const TGevWindow* window = taskWindow())
                    window->ShowProgress(int(std::lround(done * 100.0 / total)),
                                         nameField ? title + " " + mList->FieldByName(nameField).AsString() : title);
            // The list may have been closed while messages were handled, so it is moved on only if
            // still open.
            if (mList->Active()) mList->Next();
        }
    } catch (...) {
        if (mList->Active()) mList->EnableControls();
        throw;
    }
    mList->Locate("id", current);
    mList->EnableControls();
    return done;
}

// Reads mCounts, so it has to be called after the run and before the next one clears them. rows
// may exceed the sum of the counts, as skipped rows are in the first only.
std::string TfrmOutput::summary(const char* kind, int rows) const {
    return formatted("Обработано %s : %d\r\nСоздано %s - %d, изменено - %d,\r\nне изменилось - %d, удалено с карты - %d", kind,
                     rows, kind, mCounts[osCreated], mCounts[osUpdated], mCounts[osUnchanged], mCounts[osRemoved]);
}

// ---- Points ----------------------------------------------------------------------------------------

std::uint8_t TfrmOutput::DrawOnePoint(int id) {
    TNavPoint point;
    if (!mReader->ReadPoint(id, point) || !InsideLimitObject(point.position)) return osUnchanged;
    const int label = mPoints->OutputLabel(point);
    const int key = mPoints->OutputPoint(point, 0);
    mPoints->LinkObjects(key, label);
    return mPoints->OutputState;
}

void TfrmOutput::DrawPoints(const std::string& title) {
    takeObjectSettings(*mPoints, true);
    if (_IsCurrentPnt->isChecked()) {
        mCounts.fill(0);
        const std::string name = mList->FieldByName("txt_name").AsTrimmed();
        const std::uint8_t state = DrawOnePoint(mList->FieldByName("id").AsInteger());
        mResultText = state == osCreated ? "Нанесена точка " + name
                      : state == osUpdated ? "Обновлена точка " + name
                                           : "Точка " + name + " не изменилась ";
        return;
    }
    // Set 1 keeps points on a route, set 2 keeps points on none, and set 3 takes all and needs no
    // query.
    const int set = _InRoute->isChecked() ? 1 : _NotInRoute->isChecked() ? 2 : 3;
    // A deleted segment no longer puts its point on a route.
    if (set != 3) FQuery->setSql("SELECT id FROM rte_seg WHERE point=:id AND valid<>'N'");
    int skipped = 0;
    const int done = forEachListRow(title, "txt_name", false, [&] {
        const int id = mList->FieldByName("id").AsInteger();
        if (set != 3) {
            // The query is closed before the new id is set and reopened for each row, so that it
            // answers for this point and not the previous one.
            FQuery->Close();
            FQuery->ParamByName("id").setAsInteger(id);
            FQuery->Open();
            // One comparison serves both sets: set 1 skips when no segment is found (true ==
            // true), set 2 skips when one is found (false == false). So skipped holds points off
            // the routes for set 1 and points on them for set 2, as the closing texts say.
            if (FQuery->IsEmpty() == (set == 1)) {
                ++skipped;
                return;
            }
        }
        ++mCounts[DrawOnePoint(id)];
    });
    if (set != 3) FQuery->Close();
    mResultText = summary("основных точек", done);
    if (set == 1) mResultText += "\r\n" + formatted("Через %d не проходят в маршруты.", skipped);
    if (set == 2) mResultText += "\r\n" + formatted("Точек маршрута %d.", skipped);
}

// ---- Routes ----------------------------------------------------------------------------------------

void TfrmOutput::DrawOneSegment(int routeId, int segmentId) {
    const auto output = [this](TEnrouteSegment& segment, bool withEnd) {
        ++mCounts[mRoutes->OutputSegment(segment)];
        if (_appoint->isChecked()) mRoutes->OutputSegmentEnds(segment, withEnd);
    };
    if (segmentId > 0) {
        TEnrouteSegment segment;
        if (mReader->ReadSegment(segmentId, segment) && SegmentInLimits(segment)) output(segment, true);
        return;
    }
    TQveEnroute segments;
    if (!mReader->ReadRouteSegments(routeId, segments)) return;
    // Records with a negative id are passed over. withEnd is true only for the last record: of 4
    // records, i = 3 gives 3 + 1 == 4.
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].id >= 0 && SegmentInLimits(segments[i])) output(segments[i], i + 1 == segments.size());
}

void TfrmOutput::DrawRoutes(const std::string& title) {
    // _IsSpace gives mode 1 whatever the flight list holds. Otherwise a chosen entry gives 16 plus
    // its index, so index 2 gives 18, and the first entry or none gives 0.
    mRoutes->Mode = _IsSpace->isChecked() ? 1 : _avbl_flt->currentIndex() > 0 ? std::uint8_t(16 + _avbl_flt->currentIndex()) : 0;
    mRoutes->Layer = std::uint8_t(std::max(0, _rteType->currentIndex()));
    takeObjectSettings(*mRoutes, true);
    // The point object needs the same settings, as segment ends may be drawn in this run too.
    takeObjectSettings(*mPoints, true);
    // Has to exist before any DrawOneSegment call, because SegmentInLimits writes into mLimitLine.
    // It is freed on every way out, including the early return and an exception.
    const ScratchLine line(mLimitLine, mMap);
    if (_oneroute->isChecked()) {
        mCounts.fill(0);
        std::string name = mList->FieldByName("txt_desig").AsTrimmed();
        // The single segment is taken only if the segment list is open and has a row; otherwise
        // the whole current route is drawn.
        if (_onerte->isChecked() && DM->O_RTE_SEG.Active() && !DM->O_RTE_SEG.IsEmpty()) {
            name += " " + DM->O_RTE_SEG.FieldByName("pnt1").AsTrimmed() + "-" + DM->O_RTE_SEG.FieldByName("pnt2").AsTrimmed();
            DrawOneSegment(0, DM->O_RTE_SEG.FieldByName("id").AsInteger());
        } else {
            DrawOneSegment(mList->FieldByName("id").AsInteger(), 0);
        }
        mResultText = "Нанесён маршрут " + name + "\r\n" +
                      formatted("Создано участков - %d, изменено - %d,\r\nне изменилось - %d, удалено с карты - %d",
                                mCounts[osCreated], mCounts[osUpdated], mCounts[osUnchanged], mCounts[osRemoved]);
        return;
    }
    const int done = forEachListRow(title, "txt_desig", true, [&] { DrawOneSegment(mList->FieldByName("id").AsInteger(), 0); });
    // The objects ComposeSegments reports are added to those removed during the drawing. It runs
    // only after at least three listed routes have been processed.
    if (done > 2) mCounts[osRemoved] += mRoutes->ComposeSegments(taskWindow());
    mResultText = summary("участков", done);
}

// ---- Airspaces and zones ---------------------------------------------------------------------------

void TfrmOutput::ZoneFullName(TAirspaceRec& space) const {
    if (ActivePage() != 3 || !std::isdigit(static_cast<unsigned char>(space.ident[0]))) return;
    const char* letter = nullptr;
    switch (space.spaceType) {
    case 6: letter = "T"; break;
    case 7: letter = "P"; break;
    case 8: case 36: letter = "D"; break;
    case 9: letter = "R"; break;
    case 10: letter = "TSA"; break;
    case 11: letter = "TRA"; break;
    case 37: letter = "A"; break;
    case 38: letter = "W"; break;
    default: return;
    }
    // At most four characters of the region are used, and padding blanks are dropped so that none
    // stands before the hyphen.
    std::string region = RecordText(space.region).substr(0, 4);
    while (!region.empty() && region.back() == ' ') region.pop_back();
    // The whole name is built in a separate string first, since ident is both a source and the
    // target. It is cut to 16 characters, and snprintf cuts it further if the field is shorter.
    const std::string full = (region + "-" + letter + RecordText(space.ident)).substr(0, 16);
    std::snprintf(space.ident, sizeof space.ident, "%s", full.c_str());
}

void TfrmOutput::DrawAirspaces(TSpaceObject& object, const std::string& title) {
    object.NameOrder = _OutAltName->isChecked() ? 1 : 0;
    object.TranslitMode = 0;
    object.NewStatus = DM && DM->NewAsActive ? 1 : 0;
    // Label keys gathered by space type, with the type as index. Types 2 to 9 are stored, so slots
    // 0 and 1 stay empty and the bounds test at the push keeps larger types out of the array.
    std::array<TIntArray, 10> labels;
    const int done = forEachListRow(title, "txt_name", false, [&] {
        TAirspaceRec space;
        TBaseMetric outline;
        if (!mReader->ReadAirspace(mList->FieldByName("id").AsInteger(), space, outline)) return;
        if (IsDangerFullName->isChecked()) ZoneFullName(space);
        const int border = object.OutputAirspace(space, outline);
        // Copied before the label is drawn through the same object, so that the count reflects the
        // border and not its label.
        const std::uint8_t state = object.OutputState;
        // Outside the limiting object only a border this run created goes again; one drawn
        // earlier stays.
        if (mLimitMode == 1 && !BorderInLimits(object, border)) {
            if (state == osCreated) object.DeleteByKey(border);
            return;
        }
        const int label = object.OutputAirspaceLabel(space, outline);
        ++mCounts[state];
        object.LinkObjects(border, label);
        if (space.spaceType >= 2 && space.spaceType <= 9 && label > 0) labels[std::size_t(space.spaceType)].push_back(label);
    });
    mResultText = summary("элементов ВП", done);
    // Labels are numbered afresh on each run, by type in the order drawn.
    HOBJ cursor = mapCreateSiteObject(mMap, object.Site(), kMetricDouble2D, 0);
    // Numbering restarts at 1 for each type: keys 40 and 41 of type 2 get 1 and 2, and key 42 of
    // type 5 gets 1 again. The number rises only for a label that is found, so a missing one
    // leaves no gap.
    for (const TIntArray& keys : labels) {
        int number = 0;
        for (int key : keys) {
            if (!mapSeekSiteObject(mMap, object.Site(), cursor, key)) continue;
            object.SetSemInt(cursor, 704, ++number);
            // SetSemInt changes only the object held in memory; the commit writes it to the map
            // before the cursor is moved to the next key.
            mapCommitObject(cursor);
        }
    }
    mapFreeObject(cursor);
}

// ---- Aerodromes ------------------------------------------------------------------------------------

void TfrmOutput::setAerodromeLabelStyle() {
    mAerodromes->NameOrder = _OutAltName->isChecked() ? 1 : 0;
    mAerodromes->LabelCode = _IsIATA->isChecked() ? 1 : _IsCodeId->isChecked() ? 2 : 0;
    mAerodromes->NewStatus = DM && DM->NewAsActive ? 1 : 0;
}

void TfrmOutput::DrawAerodromes(const std::string& title) {
    setAerodromeLabelStyle();
    const int done = forEachListRow(title, "txt_name", false, [&] {
        TAdHpRec aerodrome;
        if (!mReader->ReadAerodrome(mList->FieldByName("id").AsInteger(), aerodrome) ||
            !InsideLimitObject(aerodrome.reference))
            return;
        const int point = mAerodromes->OutputAerodrome(aerodrome);
        // Taken between the two output calls, so the count follows the aerodrome itself. Rows that
        // cannot be read or lie outside the limit are in the processed total but in none of the
        // counts.
        const std::uint8_t state = mAerodromes->OutputState;
        const int label = mAerodromes->OutputAerodromeLabel(aerodrome);
        mAerodromes->LinkObjects(point, label);
        ++mCounts[state];
    });
    mResultText = summary("аэродромов", done);
}

// ---- Obstacles -------------------------------------------------------------------------------------

std::uint8_t TfrmOutput::DrawOneObstacle(int id) {
    TObstacleRec obstacle;
    TBaseMetric outline;
    if (!mReader->ReadObstacle(id, obstacle, outline) || !InsideLimitObject(obstacle.position)) return osNotReady;
    // A height above ground is worked out only where the record has none above zero; a given one
    // is kept.
    if (_IsCalcHo->isChecked() && obstacle.heightAboveGround <= 0) {
        double x = obstacle.position.x, y = obstacle.position.y, h = obstacle.position.h;
        MapPlane(mMap).geoToPlane(x, y, h);
        const double ground = mapGetHeightValue(mMap, x, y);
        // Elevation minus ground, rounded to the nearest even number: 157.2 over ground at 120
        // gives 37.2, half is 18.6, rounded 19, so 38. The elevation comes from the record,
        // because the local h was passed through the conversion. A result below ground becomes 0.
        const double height = 2 * std::round((obstacle.position.h - ground) / 2);
        obstacle.heightAboveGround = height < 0 ? 0 : height;
    }
    // The AIXM exchange library offers no mapDrawObstacle, so every obstacle, with an outline or
    // without, is drawn by the obstacle output itself.
    mObstacles->OutputObstacle(obstacle);
    return mObstacles->OutputState;
}

void TfrmOutput::DrawObstacles(const std::string& title) {
    // The reader is given the date chosen on the obstacles page before the first row is read.
    mReader->WorkDate = [this] {
        const QDate d = mDatePickers[5]->date();
        return db::encodeDate(d.year(), d.month(), d.day());
    }();
    mObstacles->NewStatus = DM && DM->NewAsActive ? 1 : 0;
    const int done = forEachListRow(title, nullptr, false, [&] {
        const std::uint8_t state = DrawOneObstacle(mList->FieldByName("id").AsInteger());
        if (state != osNotReady) ++mCounts[state];
    });
    mResultText = summary("препятствий", done);
}

// ---- The current row -------------------------------------------------------------------------------

void TfrmOutput::_DrawCurrentClick() {
    const int page = ActivePage();
    if (!mList || page < 2 || !mList->Active() || mList->IsEmpty()) return;
    mResultText.clear();
    if (_MapList->currentIndex() < 0) {
        ui::messageBox(this, "Не выбрана карта\r\nЗадача прервана !", ProductTitle.Ru, ui::Icon::Warning);
        return;
    }
    ApplySiteChoice(0);
    if (!PageObject(page)->IsReady()) {
        ui::messageBox(this, "Не выбрана карта\r\nЗадача прервана !", ProductTitle.Ru, ui::Icon::Warning);
        return;
    }
    const std::string name = mList->FieldByName("txt_name").AsTrimmed();
    const int id = mList->FieldByName("id").AsInteger();
    if (page == 2 || page == 3) {
        TSpaceObject& object = page == 2 ? *mAreas : *mZones;
        TAirspaceRec space;
        TBaseMetric outline;
        if (mReader->ReadAirspace(id, space, outline)) {
            object.NameOrder = _OutAltName->isChecked() ? 1 : 0;
            object.NewStatus = DM && DM->NewAsActive ? 1 : 0;
            if (IsDangerFullName->isChecked()) ZoneFullName(space);
            // The label is drawn before the border, the reverse of the full run, so OutputState is
            // read after the border's output and the message speaks of the border.
            const int label = object.OutputAirspaceLabel(space, outline);
            const int border = object.OutputAirspace(space, outline);
            object.LinkObjects(border, label);
            const std::uint8_t state = object.OutputState;
            mResultText = state == osCreated   ? "Создан объект: " + name
                          : state == osUpdated ? "Объект: " + name + " изменен"
                                               : "Объект: " + name + " уже создан, изменений нет";
        }
    } else if (page == 4) {
        TAdHpRec aerodrome;
        if (mReader->ReadAerodrome(id, aerodrome)) {
            setAerodromeLabelStyle();
            // Label first here too, so that the state read below comes after the output of the
            // aerodrome itself.
            const int label = mAerodromes->OutputAerodromeLabel(aerodrome);
            const int point = mAerodromes->OutputAerodrome(aerodrome);
            mAerodromes->LinkObjects(point, label);
            const std::uint8_t state = mAerodromes->OutputState;
            mResultText = state == osCreated   ? "Создан аэродром: " + name
                          : state == osUpdated ? "Аэродром: " + name + " изменен"
                                               : "Аэродром: " + name + " уже создан, изменений нет";
        }
    } else {
        mObstacles->NewStatus = DM && DM->NewAsActive ? 1 : 0;
        const std::uint8_t state = DrawOneObstacle(id);
        mResultText = state == osCreated   ? "Нанесено препятствие: " + name
                      : state == osUpdated ? "Препятствие: " + name + " изменен"
                      : state == osUnchanged ? "Препятствие : " + name + " уже создано, изменений нет"
                                             : "Ошибка инициализации";
    }
    if (mMap) mapAdjustData(mMap);
    // The text was cleared at the start, so it is still empty only when the airspace or aerodrome
    // could not be read.
    ui::messageBox(this, mResultText.empty() ? "Ошибка чтения объекта\r\nОбъект не создан" : mResultText, ProductTitle.Ru,
                   ui::Icon::Information);
}
