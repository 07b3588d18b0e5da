// The aerodrome entry form's actions that create or compute rows: geometry from the map, obstacles
// attached with their bearing and distance, locators, direction finders, channels, lighting
// schemes and the source of information of a navaid.
#include "uInputAirport.h"

#include "ui_uInputAirport.h"

#include "Codec.h"
#include "FieldText.h"

#include "DBEditors.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "RegionCache.h"
#include "dlgChannelList.h"
#include "dlgSourceInfo.h"
#include "uSelectAction.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <numbers>

namespace {

// Radians in one degree: multiplying turns degrees into radians and dividing turns them back, so
// 90 * kDegree is about 1.5708.
constexpr double kDegree = std::numbers::pi / 180;
constexpr long kWorkObjectCode = 1000001;
// Used in two situations by attachObstacle: no map is open, or the geodesic call gives no usable
// distance. CaldNDBPositionClick shows it when LocatorPosition returns nothing.
constexpr const char* kNoMap = "Нет открытой карты: расчёт не выполнен";

// The order is that of the sub-pages, because MapTargetOf indexes by sub-page minus one, and it
// must agree with the cases of mapListsOf. The parameter names are a contract too:
// StoreMapVertices binds :id, :seqnr, :lat, :lng and :hgt, then :huom when HeightUnit is true and
// :dist when Distance is true. The flags must therefore match the SQL beside them. The stand's
// statement has its own parameters, bound in WriteMapGeometry.
const TMapTarget kMapTargets[] = {
    {2, 2, "профиля ВПП", "осевой ВПП", "DELETE FROM rwy_cline_point WHERE rwy=:id",
     "INSERT INTO rwy_cline_point (id, rwy, seqnr, geo_lat, geo_long, val_elev, uom_elev,   horz_dist) "
     "VALUES(nextval('s_vertex'),:id, :seqnr,:lat,:lng,:hgt,:huom, :dist)",
     true, true},
    {2, 2, "осевой линии РД", "осевой РД", "DELETE FROM twy_cline_point WHERE twy=:id",
     "INSERT INTO twy_cline_point (id, twy, seqnr, geo_lat, geo_long, val_elev, uom_elev) "
     "VALUES(nextval('s_vertex'),:id,:seqnr,:lat,:lng,:hgt,:huom)",
     true, false},
    {1, 1, "позиции стоянки", "", "",
     // An object without a name leaves the stand its designator.
     "UPDATE gate_stand SET txt_desig=COALESCE(NULLIF(:sem9, ''), txt_desig), geo_lat=:lat,   geo_long=:lng, "
     "val_elev=:elev, uom_elev=:uom  WHERE id=:id",
     true, false},
    {2, 2, "маршрута руления", "метрики маршрута руления", "DELETE FROM ad_hp_ruddering_cline_vertex WHERE ruddering=:id",
     "INSERT INTO ad_hp_ruddering_cline_vertex(id,ruddering,seqnr,geo_lat,geo_long, val_elev) "
     "VALUES(nextval('s_vertex'),:id, :seqnr, :lat, :lng, :hgt)",
     false, false},
    {3, 3, "метрики участка", "границы объекта", "DELETE FROM ad_hp_surface_vertex WHERE border=:id",
     "INSERT INTO ad_hp_surface_vertex (id,border,seqnr,geo_lat,geo_long, val_elev) "
     "VALUES(nextval('s_vertex'),:id, :seqnr, :lat, :lng, :hgt)",
     false, false},
};

// The owner list and the vertex list of a sub-page of _pkStruct (1..5).
struct TMapLists {
    // The id of this list's current row is what gets bound as :id in the statements of the target.
    db::TDataSet* Owner;
    db::TDataSet* Vertices;   // the stand's own row for a stand
};
// Keep the cases in step with kMapTargets. Other sub-pages give two null pointers, so callers test
// the target for null before they dereference a list.
TMapLists mapListsOf(TDM& dm, int subPage) {
    switch (subPage) {
    case 1: return {&dm.rwy, &dm.rwy_cline_pt};
    case 2: return {&dm.twy, &dm.twy_cline_pt};
    case 3: return {&dm.gate_stand, &dm.gate_stand};
    case 4: return {&dm.ruddering, &dm.rudder_vertex};
    case 5: return {&dm.surface_brd, &dm.surface_vertex};
    default: return {nullptr, nullptr};
    }
}

// Active is tested first, so a closed dataset counts as having no rows and IsEmpty is not asked of
// it.
bool hasRows(const db::TDataSet& dataSet) { return dataSet.Active() && !dataSet.IsEmpty(); }

// A new point of the aerodrome, valid from the working date, in the current region.
void fillAerodromePoint(db::TPSQLTable& points, const db::TDataSet& aerodrome, const char* name, int pointType) {
    // The caller must have put the table into insert mode and must post it afterwards; this
    // function just sets fields. That lets callers add their own, as _IsudfpubClick does with the
    // id.
    points.FieldByName("adhp").setAsInteger(aerodrome.FieldByName("id").AsLargeInt());
    points.FieldByName("txt_name").setAsString(DM->ToDbCharset(name));
    points.FieldByName("data_wef").setAsDateTime(DM->WorkingDate);
    points.FieldByName("data_til").setAsString("31.12.2999");
    // A datum or region that is not set is not written, so the column keeps what the insert gave
    // it instead of receiving a 0 that would refer to no row.
    if (DM->DefaultDatum > 0) points.FieldByName("code_datum").setAsInteger(DM->DefaultDatum);
    if (DM->CurrentRegion != 0) points.FieldByName("border").setAsInteger(DM->CurrentRegion);
    points.FieldByName("val_mag_var").setValue(aerodrome.FieldByName("val_mag_var").Value());
    points.FieldByName("point_type").setAsInteger(pointType);
}

// Frees the work object of a pick on every way out.
struct WorkObject {
    // PickMapObject receives the address of this field, so the destructor frees whatever handle
    // stands here at the end, and nothing when it is null.
    HOBJ handle = nullptr;
    ~WorkObject() {
        if (handle) mapFreeObject(handle);
    }
};

} // namespace

// ---- Plain functions -------------------------------------------------------------------------------

double PackedFromMapRadians(double radians) {
    // The sign is taken off before the split and put back on the packed whole, so that degrees,
    // minutes and seconds add up in the same direction. For example, 55 degrees 30 minutes 15
    // seconds south gives 550000 + 3000 + 15 = 553015, returned as -553015.
    const double angle = std::fabs(radians);
    GEODEGREE dms{};
    mapRadianToDegree(&angle, &dms);
    const double packed = dms.Degree * 10000.0 + dms.Minute * 100.0 + double(dms.Second);
    return radians < 0 ? -packed : packed;
}

// Sub-page 1 maps to element 0 and sub-page 5 to element 4; 0 or 6 gives null, which callers take
// as "nothing to load here".
const TMapTarget* MapTargetOf(int subPage) {
    return subPage >= 1 && subPage <= 5 ? &kMapTargets[subPage - 1] : nullptr;
}

// The order of the checks matters, because later facts depend on earlier ones.
// CaldNDBPositionClick searches for the direction only when the ndb row names one and the
// aerodrome has some. Testing the threshold first would blame missing coordinates when in fact no
// direction was chosen.
std::optional<std::string> LocatorPositionCheck(const TLocatorInput& in) {
    if (!in.HasLocator) return "В списке отсутствует привод";
    if (in.RwyDir.isNull()) return "Не указан порог ВПП";
    if (in.DistDer.isNull()) return "Не задана дальность от порога";
    if (!in.AerodromeHasDirections) return "Аэродром без порогов ВПП";
    if (!in.DirectionFound) return "Порог ВПП не относится к аэродрому";
    // Both coordinates are required but one of the two bearings is enough, which matches the
    // choice LocatorBearing makes. The designator can be used in the text because the direction is
    // known to be found by now.
    if (in.ThresholdLat.isNull() || in.ThresholdLong.isNull() || (in.TrueBearing.isNull() && in.MagBearing.isNull()))
        return "Порог ВПП " + in.DirectionDesig + " без координаты или МПУ.\r\n" +
               "Введите координату в диалоге ввода инфраструктуры";
    return std::nullopt;
}

// The true bearing wins whenever it is present, even if it is 0, since the test is for null and
// not for value. Otherwise the variation is added to the magnetic bearing: 170 with a variation of
// 8 gives 178 degrees, about 3.107 radians. The sum is not wrapped, so 355 and 8 give 363 degrees.
// LocatorPositionCheck has to run first, as it refuses input with neither bearing.
double LocatorBearing(const db::Variant& trueBearing, const db::Variant& magBearing, const db::Variant& magVar) {
    if (!trueBearing.isNull()) return FieldAsFloat(trueBearing, 0) * kDegree;
    return (FieldAsFloat(magBearing, 0) + FieldAsFloat(magVar, 0)) * kDegree;
}

// The geodesic solver is passed in, so the calculation itself needs no map. The solver writes
// latitude to x and longitude to y, and its false result becomes an empty optional.
std::optional<T3dPoint> LocatorPosition(double thresholdLat, double thresholdLong, double bearing, double distance,
                                        const TDirectGeodesic& direct) {
    T3dPoint point;
    point.kind = kValidPointKind;
    // Adding pi turns the landing direction round, because the locator lies before the threshold.
    // For a bearing of 90 degrees the point is sought at 270 degrees from the threshold.
    if (!direct(thresholdLat, thresholdLong, bearing + std::numbers::pi, distance, point.x, point.y)) return std::nullopt;
    return point;
}

// Spaces are trimmed before the length is tested, so padding does not make a short code look long
// enough. "ABCD" with count 2 gives "CDDF2", and "AB" gives "ZZDF2".
std::string DirectionFinderCode(const std::string& codeIcao, int count) {
    const std::string code = dbcore::trimmed(codeIcao);
    return (code.size() < 4 ? std::string("ZZ") : code.substr(2)) + "DF" + std::to_string(count);
}

// The numbers equal the item positions in the kind combo boxes filled by buildActionControls, so
// the two must change together. A marked group gives 1 + 2 + 1 = 4, the last item.
int ObstacleKindOf(bool group, bool marked) { return 1 + (group ? 2 : 0) + (marked ? 1 : 0); }

// The name is taken as it comes; _obstnameChange trims it and turns it to upper case beforehand.
TObstacleFilter ObstacleListFilter(const std::string& name, std::int32_t region) {
    TObstacleFilter filter;
    filter.Name = name;
    // An empty region list would show only obstacles of no region; without a region, all are shown.
    filter.Regions.push_back(region != 0 ? region : AllRegionsId);
    return filter;
}

// ---- The controls of the actions ---------------------------------------------------------------------

void TfrmInputAdHp::message(const std::string& text, ui::Icon icon) { ui::messageBox(this, text, ProductTitle.Ru, icon); }

// The form's own widgets must exist before this runs, since most findChild results are used
// without a null test. The object names given here matter as well: showPublished, _obstnameChange
// and attachObstacle find their controls by them.
void TfrmInputAdHp::buildActionControls() {
    // Wraps a method without parameters in a callable that runs it through runGuarded. As the
    // callable takes no arguments, Qt drops those of the signal, so one helper serves clicked,
    // textChanged and the index signals alike.
    const auto slot = [this](auto method) { return [this, method] { runGuarded([this, method] { (this->*method)(); }); }; };
    const auto button = [](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(name);
        return b;
    };
    // The cast is unchecked, so a box named here must exist and have a QBoxLayout.
    const auto boxLayout = [this](const char* box) { return static_cast<QBoxLayout*>(findChild<QGroupBox*>(box)->layout()); };

    connect(mUi->_fromMap, &QPushButton::clicked, this, slot(&TfrmInputAdHp::_fromMapClick));
    connect(mUi->LoadLight, &QPushButton::clicked, this, slot(&TfrmInputAdHp::LoadLightClick));
    for (const char* name : {"_pkStruct", "_pgRWY"})
        connect(tabs(name), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_pkStructChange));

    // Smaller groups side by side, so that every sub-page fits the screen.
    for (auto [first, second] : {std::pair{"gbNdb", "gbMkr"}, {"gbLocRoutes", "gbLocSrc"}, {"_udfpublic", "gbUdfDsg"},
                                 {"gbUdfRoutes", "gbUdfSrc"}, {"gbObstListAd", "gbObstVxAd"}, {"gbObstIn", "gbObstInVx"},
                                 {"gbObstListDir", "gbObstVxDir"}, {"gbObstDir", "gbObstDirVx"}}) {
        QWidget* left = findChild<QGroupBox*>(first);
        QWidget* right = findChild<QGroupBox*>(second);
        // The new row is inserted at the left box's place while that box still belongs to the page
        // layout; afterwards its index could no longer be asked. Adding the two boxes to the row
        // then takes them out of the page layout, and the equal stretch of 1 shares the width
        // evenly.
        auto* page = static_cast<QBoxLayout*>(left->parentWidget()->layout());
        auto* row = new QHBoxLayout;
        page->insertLayout(page->indexOf(left), row);
        row->addWidget(left, 1);
        row->addWidget(right, 1);
    }

    // Locators: create and delete beside the list, the position beside the ndb editors.
    auto* tools = new QVBoxLayout;
    // Tag 0 creates and tag 1 deletes, the meaning UpdateNdbClick gives its argument. The outer
    // lambda copies the tag, because the loop variable is gone by the time a button is clicked.
    for (int tag = 0; tag < 2; ++tag) {
        QPushButton* b = button(tag == 0 ? "btnNdbCreate" : "btnNdbDelete", tag == 0 ? "Создать" : "Удалить");
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { runGuarded([&] { UpdateNdbClick(tag); }); });
        tools->addWidget(b);
    }
    tools->addStretch();
    boxLayout("gbLocator")->addLayout(tools);
    QPushButton* position = button("btnNdbPosition", "Рассчитать позицию");
    connect(position, &QPushButton::clicked, this, slot(&TfrmInputAdHp::CaldNDBPositionClick));
    boxLayout("gbNdb")->addWidget(position, 0, Qt::AlignBottom);
    for (const char* box : {"gbLocSrc", "gbUdfSrc"}) {
        // The comparison goes through std::string because comparing two const char pointers would
        // compare addresses, not text. Both buttons lead to SpeedButton1Click, which works out the
        // navaid from the current sub-page.
        QPushButton* source = button(box == std::string("gbLocSrc") ? "btnLocSource" : "btnUdfSource", "...");
        source->setToolTip("Редактировать списки источников информации");
        connect(source, &QPushButton::clicked, this, slot(&TfrmInputAdHp::SpeedButton1Click));
        boxLayout(box)->addWidget(source, 0, Qt::AlignTop);
    }

    // Direction finders: "Публикация" above the published point.
    auto* publish = new QCheckBox("Публикация");
    publish->setObjectName("_Isudfpub");
    QWidget* published = findChild<QWidget*>("_udfpublic");
    // Matches the unticked check box at the start. From then on the toggled signal keeps the two
    // in step.
    published->setEnabled(false);
    auto* subPageLayout = static_cast<QBoxLayout*>(published->parentWidget()->layout());
    // The published box sits inside a row layout since the pairing loop above, so this search has
    // to come after that loop. Inserting at the row's index pushes the row down and places the
    // check box directly above it; the break ends the walk once the layout has changed.
    for (int i = 0; i < subPageLayout->count(); ++i)   // before the row that holds the published point
        if (QLayout* row = subPageLayout->itemAt(i)->layout(); row && row->indexOf(published) >= 0) {
            subPageLayout->insertWidget(i, publish);
            break;
        }
    // The toggled signal also fires when showPublished sets the box from code, so the published
    // point is enabled or greyed to suit. The clicked signal does not fire then, which keeps a
    // mere display of a record from writing to the database.
    connect(publish, &QCheckBox::toggled, published, &QWidget::setEnabled);
    connect(publish, &QCheckBox::clicked, this, slot(&TfrmInputAdHp::_IsudfpubClick));   // the operator's clicks only

    // The ILS channel beside the glide path.
    QPushButton* channel = button("btnSelChannel", "Канал");
    connect(channel, &QPushButton::clicked, this, slot(&TfrmInputAdHp::btnSelChannelClick));
    boxLayout("_ilsstation")->addWidget(channel, 0, Qt::AlignBottom);

    // Obstacles: the list's name filter, "<< Добавить" and the computation box on both sub-pages.
    struct ObstacleTools { const char* box; const char* name; const char* kind; const char* add; const char* calc; bool direction; };
    // One entry per obstacle sub-page. The direction flag decides which add action the button
    // runs, and the object names keep the two sets of controls apart for findChild.
    for (const ObstacleTools& t :
         {ObstacleTools{"gbObstListAd", "_obstname", "_obsttype", "_AddAdObst", "_CalcAdObst", false},
          ObstacleTools{"gbObstListDir", "_obstDirName", "_obstDirtype", "_AddDirObst", "_CalcDirObst", true}}) {
        auto* side = new QVBoxLayout;
        auto* name = new QLineEdit;
        name->setObjectName(t.name);
        connect(name, &QLineEdit::textChanged, this, slot(&TfrmInputAdHp::_obstnameChange));
        auto* kind = new QComboBox;
        kind->setObjectName(t.kind);
        // The position of each item is its meaning: 0 shows everything and 1 to 4 are the results
        // of ObstacleKindOf. Reordering the texts would filter by the wrong kind.
        for (const char* item : {"=ВСЕ=", "одиночное немаркированое", "одиночное маркированое", "группове немаркированое",
                                 "группове маркированое"})
            kind->addItem(QString::fromUtf8(item));
        // Connected after the items are added, because the first item added to an empty combo box
        // changes its current index from -1 to 0 and would already call the handler.
        connect(kind, &QComboBox::currentIndexChanged, this, slot(&TfrmInputAdHp::_obstnameChange));
        QPushButton* add = button(t.add, "<< Добавить");
        // The conditional operator needs one type on both sides. Both calls of slot return the
        // same closure type because the two methods have the same signature.
        connect(add, &QPushButton::clicked, this,
                t.direction ? slot(&TfrmInputAdHp::_AddDirObstClick) : slot(&TfrmInputAdHp::_AddAdObstClick));
        auto* calc = new QCheckBox("Расчитать азимут/дальность ");
        calc->setObjectName(t.calc);
        side->addWidget(name);
        side->addWidget(kind);
        side->addWidget(add);
        side->addWidget(calc);
        side->addStretch();
        boxLayout(t.box)->addLayout(side);
    }
}

void TfrmInputAdHp::showPublished(bool published) {
    if (auto* box = findChild<QCheckBox*>("_Isudfpub")) box->setChecked(published);   // no click: nothing published
}

// ---- Geometry from the map -----------------------------------------------------------------------------

void TfrmInputAdHp::_pkStructChange() {
    const int sub = subPage("_pkStruct");
    const TMapTarget* target = Page() == apInfra ? MapTargetOf(sub) : nullptr;   // the infrastructure page's only
    QTabWidget* runway = tabs("_pgRWY");
    // On the runway sub-page the button works with the profile tab alone, which is recognised by
    // its caption, so the caption here must equal the one on the form. The other sub-pages do not
    // look at the runway tabs.
    const bool enabled = target && (sub != 1 || runway->tabText(runway->currentIndex()) == "Профиль");
    mUi->_fromMap->setEnabled(enabled);
    // Without a target the button is already disabled, and its old tag and hint stay as they were.
    if (!target) return;
    // The tag mirrors the pick type on the button; _fromMapClick does not read it but looks the
    // target up again by sub-page.
    mUi->_fromMap->setProperty("Tag", target->PickType);
    mUi->_fromMap->setToolTip(QString::fromUtf8(std::string("Чтение метрики объекта карты и загрузка ") + target->HintWord +
                                                " (высоты с метрики переносятся в БД)"));
}

// Fills both vectors in the same loop, so Points and Distances have equal length and
// StoreMapVertices can use one index for both. An object of three points gives two lengths
// followed by a 0.
bool ReadMapMetric(HOBJ object, TMapMetric& metric) {
    // Clears what an earlier read left, so a failed read does not hand back old points or an old
    // name.
    metric = {};
    char name[256] = {};
    // The name stays empty when the object has no value for this code. The text comes in the map's
    // cp1251 and is turned into UTF-8, the form ToDbCharset is given elsewhere in these actions.
    if (mapSemanticCodeValue(object, 9, name, sizeof name, 1) > 0) metric.Name = dbcore::trimmed(win::cp1251ToUtf8(name));
    const long count = mapPointCount(object, 0);
    // Points are numbered from 1 to count inclusive, unlike the vectors, which start at 0.
    for (long number = 1; number <= count; ++number) {
        T3dPoint point;
        point.kind = kValidPointKind;
        mapGetGeoPointWGS84(object, &point.x, &point.y, number, 0);
        point.h = mapHPlane(object, number, 0);
        metric.Points.push_back(point);
        int distance = 0;
        // The last point has no successor to measure to. The length is taken between plane
        // coordinates, while the stored positions are geodetic.
        if (number < count) {
            DOUBLEPOINT here{}, next{};
            mapGetPlanePoint(object, &here, number, 0);
            mapGetPlanePoint(object, &next, number + 1, 0);
            distance = roundHalfEvenInt(mapDistance(&here, &next));
        }
        metric.Distances.push_back(distance);
    }
    return !metric.Points.empty();
}

// The caller must have set the insert statement of the target on mQuery and opened the
// transaction. The same statement is run once per point, with the parameters bound afresh.
void TfrmInputAdHp::StoreMapVertices(const TMapMetric& metric, std::int64_t ownerId, std::int32_t heightUnit,
                                     bool withDistance) {
    for (std::size_t i = 0; i < metric.Points.size(); ++i) {
        const T3dPoint& point = metric.Points[i];
        mQuery.ParamByName("id").setAsInteger(ownerId);
        // Sequence numbers start at 1, so the point at index 0 is stored as 1 and the order on the
        // map is kept.
        mQuery.ParamByName("seqnr").setAsInteger(std::int64_t(i) + 1);
        mQuery.ParamByName("lat").setAsFloat(PackedFromMapRadians(point.x));
        mQuery.ParamByName("lng").setAsFloat(PackedFromMapRadians(point.y));
        mQuery.ParamByName("hgt").setAsFloat(point.h);
        // A unit of 0 means that the statement has no :huom parameter, so it must not be bound.
        // The same holds for :dist and withDistance.
        if (heightUnit) mQuery.ParamByName("huom").setAsInteger(heightUnit);
        if (withDistance) mQuery.ParamByName("dist").setAsInteger(metric.Distances[i]);
        mQuery.ExecSQL();
    }
}

// Collects everything that can stop the action before anything is written: an owner row, consent
// to replace, and a picked object with enough points. Cancelling at one of these steps leaves the
// database untouched.
void TfrmInputAdHp::_fromMapClick() {
    if (!DM) return;
    const int sub = subPage("_pkStruct");
    const TMapTarget* target = MapTargetOf(sub);
    if (!target) return;
    const TMapLists lists = mapListsOf(*DM, sub);
    if (!hasRows(*lists.Owner)) return message("Таблица пуста", ui::Icon::Information);
    // The first character of ReplaceWord tells whether the target replaces anything. For a stand
    // it is empty, and it has to be tested, because there the vertex list is the owner list itself
    // and would count as already filled.
    const bool replacing = *target->ReplaceWord && hasRows(*lists.Vertices);
    if (replacing && ui::messageBox(this, std::string("Таблица ") + target->ReplaceWord + " не пуста\r\nЗаменить данные ?",
                                    ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Without a task the map is null, no work object is created, and the action ends at the
    // "Объект не выбран" message.
    HMAP map = CurrentTask ? static_cast<HMAP>(CurrentTask->MapHandle()) : nullptr;
    WorkObject work;
    if (map) work.handle = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    TMapMetric metric;
    // A stand takes a point object; lines and borders take the objects an area's pick offers.
    if (work.handle) {
        mapRegisterObject(work.handle, kWorkObjectCode, target->PickType == 1 ? kLocalPoint : kLocalArea);
        PickMapObject(this, &work.handle, target->PickType);
    }
    // The order of the conditions counts: ReadMapMetric fills the metric, and just after that can
    // its size be compared. Two points are too few for a border, which needs three.
    if (!work.handle || !ReadMapMetric(work.handle, metric) || int(metric.Points.size()) < target->MinPoints)
        return message("Объект не выбран", ui::Icon::Information);

    WriteMapGeometry(sub, metric, replacing);
}

// Checks the target, the owner row and the points itself, so it does not depend on _fromMapClick
// having done so. The points are taken as given; the minimum number is the caller's check.
void TfrmInputAdHp::WriteMapGeometry(int sub, const TMapMetric& metric, bool replacing) {
    const TMapTarget* target = MapTargetOf(sub);
    const TMapLists lists = mapListsOf(*DM, sub);
    if (!target || !hasRows(*lists.Owner) || metric.Points.empty()) return;
    const std::int64_t owner = lists.Owner->FieldByName("id").AsLargeInt();
    const std::int32_t metres = DomainId("M", DM->UomElev);
    RunInTransaction(DM->DB, [&] {
        // The old vertices are deleted in the same transaction that inserts the new ones, so the
        // two steps succeed or fail together.
        if (replacing) {
            mQuery.setSql(target->DeleteSql);
            mQuery.ParamByName("id").setAsInteger(owner);
            mQuery.ExecSQL();
        }
        mQuery.setSql(target->InsertSql);
        // A stand is a single position, so just the first point is used and its existing row is
        // updated. The name goes along as :sem9, and the SQL keeps the designator if that is
        // empty.
        if (sub == 3) {
            const T3dPoint& first = metric.Points.front();
            mQuery.ParamByName("sem9").setAsString(DM->ToDbCharset(metric.Name));
            mQuery.ParamByName("lat").setAsFloat(PackedFromMapRadians(first.x));
            mQuery.ParamByName("lng").setAsFloat(PackedFromMapRadians(first.y));
            mQuery.ParamByName("elev").setAsFloat(first.h);
            mQuery.ParamByName("uom").setAsInteger(metres);
            mQuery.ParamByName("id").setAsInteger(owner);
            mQuery.ExecSQL();
            // This leaves the lambda, not the method, so the refresh below still runs for a stand.
            return;
        }
        // A unit of 0 stands for "no unit column" here, which fits targets such as the taxi route
        // whose insert has no :huom.
        StoreMapVertices(metric, owner, target->HeightUnit ? metres : 0, target->Distance);
        if (sub == 5) {
            // An empty or null description takes the object's name.
            mQuery.setSql("UPDATE ad_hp_surface_border SET txt_rmk=:sem9 WHERE id=:id AND COALESCE(TRIM(txt_rmk),'')='' ");
            mQuery.ParamByName("sem9").setAsString(DM->ToDbCharset(metric.Name));
            mQuery.ParamByName("id").setAsInteger(owner);
            mQuery.ExecSQL();
        }
    }, {lists.Owner, lists.Vertices});
    // The owner list is reloaded where its own row may have changed: the position of a stand, or
    // the description of a border. The vertex list follows separately, except for a stand, where
    // it is the same dataset.
    if (sub == 3 || sub == 5) SetDatasetMode(*lists.Owner, dmRefresh, "id");
    if (sub != 3) SetDatasetMode(*lists.Vertices, dmRefresh, "id");
}

// ---- Obstacles ------------------------------------------------------------------------------------------

void TfrmInputAdHp::_obstnameChange() {
    if (!DM || !DM->o_obstacle.Active()) return;
    // Both obstacle sub-pages show the one dataset o_obstacle, so the controls of the visible
    // sub-page decide its filter.
    const bool direction = subPage("_pkObst") == 2;
    const char* name = direction ? "_obstDirName" : "_obstname";
    // Stored before the filter is switched on, because obstacleKindFilterRecord reads it for the
    // records it tests.
    mObstacleKind = findChild<QComboBox*>(direction ? "_obstDirtype" : "_obsttype")->currentIndex();
    // The filter is off while its criteria change and is then switched on to apply them, so no
    // record is judged by a mixture of old and new values.
    DM->o_obstacle.setFiltered(false);
    DM->ObstacleFilter = ObstacleListFilter(findChild<QLineEdit*>(name)->text().trimmed().toUpper().toStdString(),
                                            DM->CurrentRegion);
    DM->o_obstacle.setFiltered(true);
}

// The module's obstacle filter, then the kind chosen: single or group, unmarked or marked.
void TfrmInputAdHp::obstacleKindFilterRecord(db::TDataSet& dataSet, bool& accept) {
    // The module's filter decides first, and a record it rejects stays rejected. A kind of 0 (all)
    // or -1 (no selection) adds no further condition.
    mModuleObstacleFilter(dataSet, accept);
    if (!accept || mObstacleKind <= 0) return;
    const db::TField& group = dataSet.FieldByName("group_of");
    // A null group flag counts as a single obstacle. Marking is judged by the presence of a
    // pattern, whatever its value. A group without a pattern gives 3 and passes just when item 3
    // is chosen.
    const bool isGroup = !group.IsNull() && group.AsInteger() == DomainId("Y", mYesNo);
    const bool marked = !dataSet.FieldByName("mark_pattern").IsNull();
    accept = ObstacleKindOf(isGroup, marked) == mObstacleKind;
}

// Adds a link row for the current obstacle, either to the current runway direction or to the
// aerodrome. The two cases differ in owner, target table and column names; the calculation is
// shared.
void TfrmInputAdHp::attachObstacle(bool toDirection) {
    if (!DM || !hasRows(DM->o_obstacle)) return;   // no obstacle to refer to
    db::TDataSet& owner = toDirection ? static_cast<db::TDataSet&>(DM->runways) : DM->I_ADHP;
    if (!hasRows(owner)) return;
    const bool compute = findChild<QCheckBox*>(toDirection ? "_CalcDirObst" : "_CalcAdObst")->isChecked();
    // Stays empty when the box is not ticked or a coordinate is null. The row is then still added,
    // without distance and bearing.
    std::optional<std::pair<double, double>> distanceAndBearing;
    if (compute && !owner.FieldByName("geo_lat").IsNull() && !owner.FieldByName("geo_long").IsNull() &&
        hasRows(DM->obstacle_vertex) && !DM->obstacle_vertex.FieldByName("geo_lat").IsNull() &&
        !DM->obstacle_vertex.FieldByName("geo_long").IsNull()) {
        const T3dPoint from = PointFromFields(owner.FieldByName("geo_lat").Value(), owner.FieldByName("geo_long").Value(), 0);
        const T3dPoint to = PointFromFields(DM->obstacle_vertex.FieldByName("geo_lat").Value(),
                                            DM->obstacle_vertex.FieldByName("geo_long").Value(), 0);
        HMAP map = CurrentTask ? static_cast<HMAP>(CurrentTask->MapHandle()) : nullptr;
        double azimuth = 0;
        const double distance = map ? mapInversePositionComputation(map, from.x, from.y, to.x, to.y, &azimuth) : 0;
        // A distance of 0 is accepted when both points coincide; for different points it means the
        // computation failed. Returning here, ahead of Insert, leaves no half-filled row behind.
        if (!map || (distance <= 0 && (from.x != to.x || from.y != to.y))) return message(kNoMap, ui::Icon::Error);
        // The azimuth comes in radians and may be negative. For -0.5 this gives about -28.65
        // degrees, then 331.35 after adding 360, and 331 is stored.
        double degrees = azimuth / kDegree;
        if (degrees < 0) degrees += 360;
        distanceAndBearing = std::make_pair(double(roundHalfEven(distance)), double(roundHalfEven(degrees)));
    }
    // The table is chosen by the same flag as the owner, because the link column is rwydir in one
    // and object in the other.
    db::TPSQLTable& rows = toDirection ? DM->obstacle_dir : DM->obstacle_in;
    rows.Insert();
    if (toDirection) rows.FieldByName("rwydir").setAsInteger(owner.FieldByName("id").AsLargeInt());
    else rows.FieldByName("object").setAsInteger(owner.FieldByName("id").AsLargeInt());
    rows.FieldByName("obstacle").setAsInteger(DM->o_obstacle.FieldByName("id").AsLargeInt());
    if (distanceAndBearing) {
        rows.FieldByName(toDirection ? "val_dist_thr" : "val_dist").setAsFloat(distanceAndBearing->first);
        rows.FieldByName("uom_dist_horz").setAsInteger(DomainId("M", DM->UomDistHorz));
        rows.FieldByName("val_brg_thr").setAsFloat(distanceAndBearing->second);
    }
    rows.Post();
    SetDatasetMode(rows, dmRefresh, "id");
}

void TfrmInputAdHp::_AddAdObstClick() { attachObstacle(false); }
void TfrmInputAdHp::_AddDirObstClick() { attachObstacle(true); }

// ---- Locators and direction finders ----------------------------------------------------------------------

void TfrmInputAdHp::UpdateNdbClick(int tag) {
    if (!DM || !hasRows(DM->I_ADHP)) return;
    db::TPSQLTable& points = DM->I_SIGN_PT;
    // Tag 1 deletes the current locator and returns; the rest of the method creates a new one.
    if (tag == 1) {
        if (!hasRows(points)) return;
        // The locator goes with its ndb and mkr rows, without a question.
        const std::int64_t id = points.FieldByName("id").AsLargeInt();
        for (db::TPSQLTable* navaid : {&DM->NDB, &DM->MKR})   // rows that go need no pending edit
            if (navaid->State() == db::dsEdit || navaid->State() == db::dsInsert) navaid->Cancel();
        RunInTransaction(DM->DB, [&] {
            // The three rows share one id. The ndb and mkr rows go before the point they belong
            // to, inside one transaction, so no navaid is left without its point.
            for (const char* sql : {"DELETE FROM ndb WHERE id=:id", "DELETE FROM mkr WHERE id=:id",
                                    "DELETE FROM significant_point WHERE id=:id"}) {
                mQuery.setSql(sql);
                mQuery.ParamByName("id").setAsInteger(id);
                mQuery.ExecSQL();
            }
        }, {&points, &DM->NDB, &DM->MKR});
        SetDatasetMode(points, dmRefresh, "id");
        return;
    }
    const db::TDataSet& aerodrome = DM->I_ADHP;
    RunInTransaction(DM->DB, [&] {
        points.Insert();
        fillAerodromePoint(points, aerodrome, "Новый привод", 34);
        // The module opens a navaid row for the type at once; this one is written below with the point's id.
        if (DM->NDB.State() == db::dsInsert) DM->NDB.Cancel();
        points.Post();
        // With no current point after the post there is no id to give the ndb and mkr rows, so
        // none are written.
        if (points.IsEmpty()) return;
        DM->NDB.Insert();
        // The id is read back from the posted point, which is why the point has to be posted
        // first. The marker row below takes the same id.
        DM->NDB.FieldByName("id").setAsInteger(points.FieldByName("id").AsLargeInt());
        DM->NDB.FieldByName("org_auth").setValue(aerodrome.FieldByName("org_auth").Value());
        DM->NDB.FieldByName("code_class").setAsInteger(mLocatorClass);
        DM->NDB.Post();
        DM->MKR.Insert();
        DM->MKR.FieldByName("id").setAsInteger(points.FieldByName("id").AsLargeInt());
        // Marker beacons work on 75 MHz, so the frequency can be filled in at once, together with
        // its unit.
        DM->MKR.FieldByName("val_freq").setAsFloat(75);
        DM->MKR.FieldByName("uom_freq").setAsInteger(DomainId("MHZ", DM->UomFreq));
        DM->MKR.Post();
    }, {&points, &DM->NDB, &DM->MKR});
}

// Gathers the facts from the datasets, lets LocatorPositionCheck judge them, and computes and
// writes after that. Until the check has passed nothing is changed.
void TfrmInputAdHp::CaldNDBPositionClick() {
    if (!DM) return;
    TLocatorInput in;
    db::TDataSet& ndb = DM->NDB;
    in.HasLocator = hasRows(DM->I_SIGN_PT) && hasRows(ndb);
    if (in.HasLocator) in.RwyDir = ndb.FieldByName("rwydir").Value(), in.DistDer = ndb.FieldByName("val_dist_der").Value();
    db::TDataSet& directions = DM->r_rwydir_adhp;
    in.AerodromeHasDirections = hasRows(directions);
    // The null test protects the conversion to an integer in the loop. The search ends at the
    // first direction whose id matches; without a match DirectionFound stays false and the check
    // reports it.
    if (in.AerodromeHasDirections && !in.RwyDir.isNull())
        for (int row = 0; row < directions.RecordCount() && !in.DirectionFound; ++row) {
            const db::TDataSet::ActiveRecord at(directions, row);
            if (directions.FieldByName("id").AsLargeInt() != in.RwyDir.toInt64()) continue;
            in.DirectionFound = true;
            in.DirectionDesig = directions.FieldByName("txt_desig").AsTrimmed();
            in.ThresholdLat = directions.FieldByName("geo_lat").Value();
            in.ThresholdLong = directions.FieldByName("geo_long").Value();
            in.TrueBearing = directions.FieldByName("val_true_brg").Value();
            in.MagBearing = directions.FieldByName("val_mag_brg").Value();
        }
    if (const auto refused = LocatorPositionCheck(in)) return message(*refused, ui::Icon::Error);

    const double bearing = LocatorBearing(in.TrueBearing, in.MagBearing, DM->I_ADHP.FieldByName("val_mag_var").Value());
    const std::string unit = DomainCode(ndb.FieldByName("uom_dist_der").Value(), DM->UomDistHorz);
    // A distance without a unit is taken as metres, which is the unit LocatorPosition expects.
    const double distance = HorzToMetres(in.DistDer, unit.empty() ? "M" : unit);
    HMAP map = CurrentTask ? static_cast<HMAP>(CurrentTask->MapHandle()) : nullptr;
    // The threshold fields hold packed degrees, minutes and seconds, so they are turned into
    // radians for the solver and the result is turned back before it is stored.
    const auto position = LocatorPosition(DmsToRadians(in.ThresholdLat), DmsToRadians(in.ThresholdLong), bearing, distance,
                                          MapDirectGeodesic(map));
    if (!position) return message(kNoMap, ui::Icon::Error);
    RunInTransaction(DM->DB, [&] {
        // The locator and its marker stand at one place, so both rows get the same position. A
        // table without a row is skipped, since there is nothing to edit.
        for (db::TPSQLTable* table : {&DM->NDB, &DM->MKR}) {
            if (table->IsEmpty()) continue;
            table->Edit();
            table->FieldByName("geo_lat_pos").setAsFloat(RadiansToDms(position->x));
            table->FieldByName("geo_long_pos").setAsFloat(RadiansToDms(position->y));
            table->Post();
        }
    }, {&DM->NDB, &DM->MKR});
}

// Three outcomes: an existing published point is switched on or off, a missing one is created when
// the box is ticked, and clearing the box without a point does nothing.
void TfrmInputAdHp::_IsudfpubClick() {
    if (!DM || !hasRows(DM->UDF)) return;
    const bool ticked = findChild<QCheckBox*>("_Isudfpub")->isChecked();
    db::TPSQLTable& sign = DM->I_UDF_SIGN;
    // Taking a point out of publication changes its mode and validity but keeps the row, so a
    // later tick finds it and restores it instead of creating a second one.
    const auto setState = [&](const char* mode, const char* valid) {
        sign.Edit();
        sign.FieldByName("mode").setAsString(mode);
        sign.FieldByName("valid").setAsString(valid);
        sign.Post();
    };
    if (hasRows(sign)) return ticked ? setState("W", "Y") : setState("E", "N");
    if (!ticked) return;
    const db::TDataSet& aerodrome = DM->I_ADHP;
    RunInTransaction(DM->DB, [&] {
        // The id is drawn from the sequence in advance because three places need it: the point
        // itself, the sign_id of the direction finder and the designated-point row.
        const std::int64_t id = NextSequenceValue(mQuery, "s_owner");
        sign.Insert();
        sign.FieldByName("id").setAsInteger(id);
        fillAerodromePoint(sign, aerodrome, "Пеленгатор", 8);
        sign.Post();
        DM->UDF.Edit();
        DM->UDF.FieldByName("sign_id").setAsInteger(id);
        DM->UDF.Post();
        DM->DSG_PNT.Insert();
        DM->DSG_PNT.FieldByName("id").setAsInteger(id);
        // The number is the count of direction finders in the list, so an aerodrome "ABCD" with
        // three of them gets "CDDF3".
        DM->DSG_PNT.FieldByName("code_id").setAsString(
            DirectionFinderCode(aerodrome.FieldByName("code_icao").AsString(), DM->UDF.RecordCount()));
        DM->DSG_PNT.Post();
    }, {&DM->UDF, &sign, &DM->DSG_PNT});
}

// ---- Channels, lighting schemes, sources -----------------------------------------------------------------

void TfrmInputAdHp::btnSelChannelClick() {
    if (!DM || !hasRows(DM->ils)) return;
    TfrmChannelList dialog(this);
    if (dialog.SelectChannel(subPage("_pkAdNavaid") + 1) != ui::mrOk) return;
    const int row = dialog.SelectedRow();
    const std::int32_t mhz = DomainId("MHZ", DM->UomFreq);
    RunInTransaction(DM->DB, [&] {
        for (auto [table, column] : {std::pair{&DM->ils_llz, 1}, std::pair{&DM->ils_gp, 2}}) {
            // A missing row is created and an existing one is edited, so choosing another channel
            // does not add a second row.
            if (table->IsEmpty()) table->Insert();
            else table->Edit();
            table->FieldByName("val_freq").setAsFloat(QString::fromStdString(dialog.CellText(column, row)).toDouble());
            table->FieldByName("uom_freq").setAsInteger(mhz);
            table->Post();
        }
    }, {&DM->ils_llz, &DM->ils_gp});
}

void TfrmInputAdHp::LoadLightClick() {
    if (!DM || !hasRows(DM->I_ADHP)) return;
    if (!hasRows(DM->runways)) return message("ВПП не содержит курсов посадки\r\nИмпорт прерван", ui::Icon::Error);
    // Counts the lighting systems of the current direction that are not marked invalid. A count
    // query returns a row even when nothing matches, so the first field can be read without a
    // test.
    mQuery.setSql("SELECT count(*) FROM surface_lgt_sys WHERE adhp=:adhp AND locate=:dir AND valid<>'N'");
    mQuery.ParamByName("adhp").setAsInteger(DM->I_ADHP.FieldByName("id").AsLargeInt());
    mQuery.ParamByName("dir").setAsInteger(DM->runways.FieldByName("id").AsLargeInt());
    mQuery.Open();
    const bool lit = mQuery.Fields(0).AsInteger() > 0;
    // The result is closed before a question or dialog opens, as mQuery is shared by the form's
    // actions.
    mQuery.Close();
    // Answering yes just lets the action go on; nothing is deleted in this method.
    if (lit && ui::messageBox(this, "ВПП " + DM->runways.FieldByName("txt_desig").AsTrimmed() + " уже содержит СвТО\r\nЗаменить ?",
                              ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The scheme is laid out from the threshold, so a direction without coordinates is refused
    // before the dialog is created.
    if (DM->runways.FieldByName("geo_lat").IsNull() || DM->runways.FieldByName("geo_long").IsNull())
        return message("Порог ВПП " + DM->runways.FieldByName("txt_desig").AsTrimmed() + " без координаты", ui::Icon::Error);
    TdlgLightSystem dialog(this);
    dialog.ApplyLightScheme(CurrentTask ? static_cast<HMAP>(CurrentTask->MapHandle()) : nullptr);
    // The lists are reloaded after the dialog to show what it stored; one that is not open is left
    // closed.
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->sf_light_sys, &DM->sf_light_grp})
        if (ds->Active()) SetDatasetMode(*ds, dmRefresh, "id");
}

void TfrmInputAdHp::SpeedButton1Click() {
    if (!DM) return;
    const int sub = subPage("_pkAdNavaid");
    // Sub-page 2 holds the locators and 3 the direction finders. Elsewhere the pointer stays null
    // and the action ends.
    db::TDataSet* point = sub == 2 ? static_cast<db::TDataSet*>(&DM->I_SIGN_PT) : sub == 3 ? &DM->I_UDF_SIGN : nullptr;
    if (!point || !hasRows(*point)) return;
    TSourceInfo dialog(this);
    if (FJournal) FJournal->AttachUndoButtons(dialog.UndoButton(), dialog.RedoButton(), "source_info");
    // The form's journal buttons come back however the dialog ends.
    struct Reattach {
        // Declared after the dialog and therefore destroyed before it, so the journal is moved
        // back to the form's buttons while those of the dialog still exist.
        QAbstractButton *undo, *redo;
        ~Reattach() {
            if (FJournal) FJournal->AttachUndoButtons(undo, redo);
        }
    } reattach{mUi->btnUndo, mUi->btnRedo};
    dialog.ShowSource(point->FieldByName("id").AsLargeInt(), "точка " + point->FieldByName("txt_name").AsTrimmed());
    SetDatasetMode(DM->SrcInfo, dmRefresh, "id");
}
