/*
 * Shows the stored lighting schemes with their light groups and, on OK, writes the selected
 * scheme's systems to the current runway direction. ApplyLightScheme first reads the direction
 * through readTarget, because both the default values shown in the grid and the later placement
 * depend on its strip size and bearing. WriteLightSystems then loads the scheme into a TLsDump,
 * turns the offsets into coordinates in place and replaces the direction's rows. SchemeGroupOf
 * supplies the defaults both for the grid and for the written rows, so the user sees the values
 * that will be stored. One query object, mQuery, serves every step outside the two grids, so each
 * step must finish with it before the next sets its SQL.
 */
#include "dlgSelLightSys.h"

#include "ui_dlgSelLightSys.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "EntryControls.h"
#include "Seam.h"
#include "uDataModule.h"
#include "uQveUtils.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Multiplying degrees by this gives the radians that the geodesic computation takes.
constexpr double kDegree = std::numbers::pi / 180;

// Each scheme is stored as a runway, so the id read here later serves as the :id of the scheme's
// other queries.
constexpr const char* kSchemeListSql =
    "SELECT R.id, R.txt_desig FROM rwy R JOIN ad_hp A ON A.id=R.adhp WHERE A.code_icao='$SYS' AND R.valid='N' "
    "ORDER BY R.txt_desig";
// The groups of the scheme's light systems at any direction of the scheme runway.
constexpr const char* kSchemeGroupsSql =
    R"(SELECT P.txt_name AS lgname, G.geo_lat, G.geo_long, G.no_length, G.val_len_spacing, G.no_width, )"
    R"(G.val_wid_spacing, SY.txt_name AS symmetry, I.txt_name AS intst, C.txt_name AS colour )"
    R"(FROM rwy_direction D JOIN surface_lgt_sys S ON S.locate=D.id AND S.valid='N' )"
    R"(JOIN surface_lgt_group G ON G.light_sys=S.id LEFT JOIN "CATALOG" P ON P.id=S.code_psn_fato_rwy )"
    R"(LEFT JOIN "CATALOG" SY ON SY.id=G.code_symmetry LEFT JOIN "CATALOG" I ON I.id=G.code_intst )"
    R"(LEFT JOIN "CATALOG" C ON C.id=G.code_colour WHERE D.rwy=:id ORDER BY D.rwy, S.id, G.id)";
// The join to the groups yields a row for each group, so a system with three groups comes out
// three times; DISTINCT brings it back to one. LoadSchemeGroups reads these columns by position,
// so their order matters.
constexpr const char* kSchemeSystemsSql =
    "SELECT distinct S.id, lower(S.txt_descr), S.code_psn_fato_rwy,  S.txt_descr_emerg FROM surface_lgt_sys S   "
    "LEFT OUTER JOIN surface_lgt_group G ON  G.light_sys=S.id   LEFT OUTER JOIN rwy R ON R.adhp=S.adhp   "
    "LEFT OUTER JOIN rwy_direction D ON D.rwy=R.id WHERE R.id=:id and S.locate=D.id";
// The outer join returns one row of nulls for a system without groups, and SchemeGroupOf turns
// that row into a group made of defaults.
constexpr const char* kSystemGroupsSql =
    "SELECT G.geo_lat, G.geo_long, G.no_length, G.no_width, G.val_len_spacing, G.val_wid_spacing, G.code_symmetry, "
    "G.code_intst, G.code_colour FROM surface_lgt_sys S  LEFT OUTER JOIN surface_lgt_group G ON  G.light_sys=S.id "
    "WHERE S.id=:id ";

// Keeps null apart from a stored 0: a dX of 0 means at the threshold, while a null dX is later
// replaced by a default.
std::optional<double> numberOf(const db::TField& field) {
    if (field.IsNull()) return std::nullopt;
    return field.AsFloat();
}

std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Returns 1, 0 or -1; a zero offset therefore adds no turn and no shift in PlaceLightGroups.
int signOf(double value) { return (value > 0) - (value < 0); }

} // namespace

// Adapts the map library's call, whose nonzero result means success, to the function type
// PlaceLightGroups takes. The azimuth at the end point is required by the call but dropped. The
// handle is captured as it is, so the map must stay open while the function is in use.
TDirectGeodesic MapDirectGeodesic(HMAP map) {
    return [map](double b, double l, double azimuth, double distance, double& b2, double& l2) {
        double azimuth2 = 0;
        return mapDirectPositionComputation(map, b, l, azimuth, distance, &b2, &l2, &azimuth2) != 0;
    };
}

// Fills the nulls from the strip size in metres. A missing dX becomes minus the strip length,
// which PlaceLightGroups measures along the bearing, and a missing dY or Ystep becomes the strip
// width.
TLsGroup SchemeGroupOf(const TLsSchemeRow& row, double stripLength, double stripWidth) {
    TLsGroup group;
    group.Point.kind = kValidPointKind;
    group.Point.x = row.dX.value_or(-stripLength);
    group.Point.y = row.dY.value_or(stripWidth);
    group.Xstep = row.Xstep.value_or(0);
    group.Ystep = row.Ystep.value_or(stripWidth);
    // Uses Xstep, so it must follow that assignment. Without a stored count the lights fill the
    // strip from end to end: a length of 2500 with a step of 60 gives trunc(41.67) + 1 = 42. A
    // step of zero or less gives 0 and avoids the division.
    group.Xcnt = row.Xcnt ? int(*row.Xcnt) : group.Xstep > 0 ? int(std::trunc(stripLength / group.Xstep)) + 1 : 0;
    group.Ycnt = row.Ycnt ? int(*row.Ycnt) : 0;
    group.Symmetry = row.Symmetry, group.Intensity = row.Intensity, group.Colour = row.Colour;
    return group;
}

// Goes from the threshold along the runway axis by dX, then at a right angle by dY. Point is both
// input and output, so a dump may be placed only once: a second pass would take the radians for
// metre offsets.
bool PlaceLightGroups(TLsDump& dump, double b0, double l0, double bearing, const TDirectGeodesic& direct) {
    for (TLsSystem& system : dump)
        for (TLsGroup& group : system.Groups) {
            const double dX = group.Point.x, dY = group.Point.y;
            // A negative dX runs along the bearing, and a dX of zero or more runs the opposite
            // way, out before the threshold. For a RunwaySide system both signs run along the
            // bearing. The sign is spent here, which is why the distance passed on is the absolute
            // value.
            const double az = !system.RunwaySide && dX >= 0 ? bearing + std::numbers::pi : bearing;
            double b1 = 0, l1 = 0;
            if (!direct(b0, l0, az, std::fabs(dX), b1, l1)) return false;
            double d = std::fabs(dY);
            // For a row of several lights on the negative side the distance is shifted by the
            // row's whole width, outwards or inwards by the sign of dX. With dX 300, dY -10, 5
            // lights and a step of 3 it is 10 + 4 * 3 = 22; with dX -300 and dY -20 it is 20 - 12
            // = 8.
            if (dY < 0 && group.Ycnt > 1) d = std::fabs(dY) + signOf(dX) * std::fabs((group.Ycnt - 1) * group.Ystep);
            // A positive dY turns right of az, a negative one left. Since az itself may be
            // reversed, the side is relative to the direction just travelled and not to the runway
            // bearing.
            const double az2 = az + signOf(dY) * std::numbers::pi / 2;
            if (!direct(b1, l1, az2, d, group.Point.x, group.Point.y)) return false;
        }
    return true;
}

// The queries take their database from DM at construction, or none when DM does not exist yet;
// nothing is opened here.
TdlgLightSystem::TdlgLightSystem(QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::TdlgLightSystem>()), mSchemes(DM ? &DM->DB : nullptr, "qSchemes"),
      mGroups(DM ? &DM->DB : nullptr, "qGroups"), mQuery(DM ? &DM->DB : nullptr, "qLightScheme") {
    mUi->setupUi(this);
    mSchemeSource = std::make_unique<db::TDataSource>(&mSchemes, "dsSchemes");
    mGroupSource = std::make_unique<db::TDataSource>(&mGroups, "dsGroups");
    mSchemes.setSql(kSchemeListSql);
    mGroups.setSql(kSchemeGroupsSql);
    // Ties the groups to the current scheme row: no code here sets the :id of kSchemeGroupsSql by
    // hand.
    mGroups.setDataSource(mSchemeSource.get());
    struct Column { const char* name; db::TFieldType type; int tag; };
    // The last number becomes the field's Tag, by which LightNullGetText picks the default to
    // show. Columns with 0 get no handler, so a null dY, for example, is not shown with a starred
    // default.
    for (const Column& c : {Column{"lgname", db::ftString, 0}, {"geo_lat", db::ftFloat, 1}, {"geo_long", db::ftFloat, 0},
                            {"no_length", db::ftInteger, 2}, {"val_len_spacing", db::ftFloat, 3},
                            {"no_width", db::ftInteger, 0}, {"val_wid_spacing", db::ftFloat, 4},
                            {"symmetry", db::ftString, 0}, {"intst", db::ftString, 0}, {"colour", db::ftString, 0}}) {
        db::TField& field = mGroups.addField(c.name, db::fkData, c.type);
        field.Tag = c.tag;
        if (c.tag) field.OnGetText = {this, &TdlgLightSystem::LightNullGetText};
    }
    mUi->grSchemes->setColumns({GridColumn("txt_desig", "Схемы СвТО ")});
    mUi->grSchemes->ReadOnly = true;
    mUi->grSchemes->setDataSource(mSchemeSource.get());
    mUi->grGroups->setColumns({GridColumn("lgname", "Название группы"), GridColumn("geo_lat", "Смещение от порога|dX"),
                               GridColumn("geo_long", "Смещение от порога|dY"),
                               GridColumn("no_length", "Вдоль оси ВПП|Кол-во"),
                               GridColumn("val_len_spacing", "Вдоль оси ВПП|Дист."),
                               GridColumn("no_width", "Вдоль траверза|Кол-во"),
                               GridColumn("val_wid_spacing", "Вдоль траверза|Дист."), GridColumn("symmetry", "Симметрия"),
                               GridColumn("intst", "Яркость"), GridColumn("colour", "Цвет")});
    mUi->grGroups->ReadOnly = true;
    mUi->grGroups->setDataSource(mGroupSource.get());
    // The buttons only end the dialog with a result; the writing is left to ApplyLightScheme once
    // runModal has returned.
    connect(mUi->btnOk, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(mUi->btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

// The grids are child widgets, destroyed by the base class after this class's members. They must
// let go of the data sources here, or they would keep pointers to destroyed objects.
TdlgLightSystem::~TdlgLightSystem() {
    mUi->grGroups->setDataSource(nullptr);
    mUi->grSchemes->setDataSource(nullptr);
    mGroups.Close();
    mSchemes.Close();
}

// Copies what the calculation needs from the current aerodrome and direction rows. The caller must
// have made sure that there is a current direction.
void TdlgLightSystem::readTarget() {
    const db::TDataSet& direction = DM->runways;
    mAerodrome = DM->I_ADHP.FieldByName("id").AsLargeInt();
    mDirection = direction.FieldByName("id").AsLargeInt();
    mLat = DmsToRadians(direction.FieldByName("geo_lat").Value());
    mLong = DmsToRadians(direction.FieldByName("geo_long").Value());
    // The strip of the direction's runway; its nominal size where the strip is not given.
    mQuery.setSql("SELECT COALESCE(val_len_strip, val_len_nominal) AS len, COALESCE(val_wid_strip, val_wid_nominal) AS wid "
                  "FROM rwy WHERE id=:id");
    // The owner of a direction is its runway, whose row holds the strip size.
    mQuery.ParamByName("id").setAsInteger(direction.FieldByName("owner").AsLargeInt());
    mQuery.Open();
    // The unit comes from the direction's row and is applied to both the length and the width, so
    // the sizes are in metres from here on.
    const std::string unit = direction.FieldByName("uomlen").AsTrimmed();
    mStripLength = mQuery.IsEmpty() ? 0 : HorzToMetres(mQuery.FieldByName("len").Value(), unit);
    mStripWidth = mQuery.IsEmpty() ? 0 : HorzToMetres(mQuery.FieldByName("wid").Value(), unit);
    mQuery.Close();
    const db::TField& trueBearing = direction.FieldByName("val_true_brg");
    const db::TField& magBearing = direction.FieldByName("val_mag_brg");
    // The true bearing wins. Otherwise the magnetic one is corrected by the aerodrome's variation,
    // a null variation counting as 0: 90 with a variation of 8 gives 98 degrees, about 1.71
    // radians. With neither, the bearing is 0, due north.
    if (!trueBearing.IsNull()) mBearing = trueBearing.AsFloat() * kDegree;
    else if (!magBearing.IsNull())
        mBearing = (magBearing.AsFloat() + FieldAsFloat(DM->I_ADHP.FieldByName("val_mag_var").Value(), 0)) * kDegree;
    else mBearing = 0;
}

// Returns the dialog's result, or 0 without showing it when there is no direction to work on. The
// map handle is kept because WriteLightSystems needs it after the dialog closes.
int TdlgLightSystem::ApplyLightScheme(HMAP map) {
    if (!DM || !DM->runways.Active() || DM->runways.IsEmpty()) return 0;
    mMap = map;
    readTarget();
    // The destructor also runs when opening or writing throws, and closes the dependent groups
    // before the schemes.
    struct CloseOnExit {   // the queries are open only while the dialog is shown and writes
        db::TPSQLQuery &groups, &schemes;
        ~CloseOnExit() { groups.Close(), schemes.Close(); }
    } closeOnExit{mGroups, mSchemes};
    mSchemes.Open();
    mGroups.Open();
    const int result = ui::seam().runModal(*this);
    // The schemes must still be open here, since LoadSchemeGroups takes the id from the row the
    // user left selected. With an empty list nothing is written, though the result is still mrOk.
    if (result == ui::mrOk && !mSchemes.IsEmpty()) WriteLightSystems();
    return result;
}

// Works in two passes, all systems first and then the groups of each, because both use mQuery and
// a second statement cannot run inside the first one's loop.
void TdlgLightSystem::LoadSchemeGroups(TLsDump& list) {
    list.clear();
    mQuery.setSql(kSchemeSystemsSql);
    mQuery.ParamByName("id").setAsInteger(mSchemes.FieldByName("id").AsLargeInt());
    mQuery.Open();
    for (; !mQuery.Eof(); mQuery.Next()) {
        TLsSystem system;
        system.Id = mQuery.Fields(0).AsLargeInt();
        // Column 1 is the lowercased description, and that form is what gets written to the new
        // system.
        system.Description = mQuery.Fields(1).AsTrimmed();
        system.Position = mQuery.Fields(2).Value();
        system.RunwaySide = mQuery.Fields(3).AsTrimmed() == "R";
        list.push_back(std::move(system));
    }
    mQuery.Close();
    mQuery.setSql(kSystemGroupsSql);
    for (TLsSystem& system : list) {
        mQuery.ParamByName("id").setAsInteger(system.Id);
        mQuery.Open();
        for (; !mQuery.Eof(); mQuery.Next()) {
            const TLsSchemeRow row{numberOf(mQuery.FieldByName("geo_lat")),         numberOf(mQuery.FieldByName("geo_long")),
                                   numberOf(mQuery.FieldByName("no_length")),       numberOf(mQuery.FieldByName("no_width")),
                                   numberOf(mQuery.FieldByName("val_len_spacing")), numberOf(mQuery.FieldByName("val_wid_spacing")),
                                   mQuery.FieldByName("code_symmetry").Value(),     mQuery.FieldByName("code_intst").Value(),
                                   mQuery.FieldByName("code_colour").Value()};
            // Nulls are resolved here, so the rows written for the direction hold plain numbers
            // where the scheme had gaps.
            system.Groups.push_back(SchemeGroupOf(row, mStripLength, mStripWidth));
        }
        mQuery.Close();
    }
    // Until this point Id is the scheme system's own key, needed to find its groups. Only now may
    // it be replaced by the new key, under which both the system and its groups are inserted.
    for (TLsSystem& system : list) system.Id = NextSequenceValue(mQuery, "s_child");
}

// The scheme is loaded and placed completely before the first change to the tables, so a failed
// calculation throws while the direction's existing systems are still untouched.
void TdlgLightSystem::WriteLightSystems() {
    TLsDump dump;
    RunInTransaction(DM->DB, [&] {
        LoadSchemeGroups(dump);
        if (!PlaceLightGroups(dump, mLat, mLong, mBearing, MapDirectGeodesic(mMap)))
            throw std::runtime_error("Не удалось рассчитать положение огней: нет открытой карты");
        mQuery.setSql("DELETE FROM surface_lgt_sys WHERE adhp=:adhp AND locate=:dir");
        mQuery.ParamByName("adhp").setAsInteger(mAerodrome);
        mQuery.ParamByName("dir").setAsInteger(mDirection);
        mQuery.ExecSQL();
        // The systems go in before the groups, whose light_sys refers to the ids inserted here.
        mQuery.setSql("INSERT INTO surface_lgt_sys (id, adhp, locate, code_psn_fato_rwy, txt_descr)  "
                      "VALUES (:idsys, :idadhp, :locate, :psn, :descr)");
        for (const TLsSystem& system : dump) {
            mQuery.ParamByName("idsys").setAsInteger(system.Id);
            mQuery.ParamByName("idadhp").setAsInteger(mAerodrome);
            mQuery.ParamByName("locate").setAsInteger(mDirection);
            // Passed as a variant so that a null position stays null instead of turning into a
            // number.
            mQuery.ParamByName("psn").setValue(system.Position);
            mQuery.ParamByName("descr").setAsString(system.Description);
            mQuery.ExecSQL();
        }
        mQuery.setSql("INSERT INTO surface_lgt_group (light_sys, geo_lat, geo_long, no_length, no_width,  "
                      "val_len_spacing, val_wid_spacing, code_symmetry, code_intst, code_colour)  "
                      "VALUES (:id, :lat, :lng, :Xcnt, :Ycnt, :Xstep, :Ystep, :symm, :intst, :color)");
        for (const TLsSystem& system : dump)
            for (const TLsGroup& group : system.Groups) {
                mQuery.ParamByName("id").setAsInteger(system.Id);
                // Returns to the packed form used by the tables. In a scheme the same two columns
                // hold metre offsets; for a real direction they hold coordinates.
                mQuery.ParamByName("lat").setAsFloat(RadiansToDms(group.Point.x));
                mQuery.ParamByName("lng").setAsFloat(RadiansToDms(group.Point.y));
                mQuery.ParamByName("Xcnt").setAsInteger(group.Xcnt);
                mQuery.ParamByName("Ycnt").setAsInteger(group.Ycnt);
                mQuery.ParamByName("Xstep").setAsFloat(group.Xstep);
                mQuery.ParamByName("Ystep").setAsFloat(group.Ystep);
                mQuery.ParamByName("symm").setValue(group.Symmetry);
                mQuery.ParamByName("intst").setValue(group.Intensity);
                mQuery.ParamByName("color").setValue(group.Colour);
                mQuery.ExecSQL();
            }
    }, {&DM->sf_light_sys, &DM->sf_light_grp});
}

// Shows a null as the value it would be written with, marked by a star: with a strip of 2500 and a
// spacing of 60 a missing count reads "42*". Only the text changes, the field stays null.
void TdlgLightSystem::LightNullGetText(db::TField& sender, std::string& text, bool) {
    if (!sender.IsNull()) {
        text = sender.AsString();
        return;
    }
    const db::TDataSet& row = sender.DataSet();
    // The spacing along the axis is the one value taken from the row, because the default count
    // depends on it. The other defaults come from the strip size alone.
    const TLsSchemeRow scheme{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              numberOf(row.FieldByName("val_len_spacing")), std::nullopt, {}, {}, {}};
    const TLsGroup group = SchemeGroupOf(scheme, mStripLength, mStripWidth);
    switch (sender.Tag) {
    case 1: text = shortest(group.Point.x); break;
    case 2: text = std::to_string(group.Xcnt); break;
    case 3: text = shortest(group.Xstep); break;
    case 4: text = shortest(group.Ystep); break;
    default: return;
    }
    text += "*";
}
