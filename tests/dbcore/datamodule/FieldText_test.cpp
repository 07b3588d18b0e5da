// The display and edit texts of coordinates, heights and distances, angles and tracks,
// frequencies and look-up columns, on rows of the demo database.
#include "DemoDb.h"

#include "uTaskContext.h"

#include <QAction>
#include <QMenu>

#include <cmath>
#include <optional>

using namespace dmtest;

namespace {

// Written into a field before text is typed, so a case expecting this value back proves that the
// entry left the field alone. As a packed coordinate it reads 11°11'11", and none of the accepted
// entries in the tables produce it.
constexpr double kUnchanged = 111111;

// Text goes two ways here: DisplayText and Text run a field's OnGetText handler, and setText runs
// its OnSetText handler, which stores a number or reports an error through the message seam.
// Handlers take their settings from the field itself, such as Tag, DefaultExpression,
// LookupKeyFields or ConstraintErrorMessage. A case therefore dresses a field, reads or types
// text, and compares the outcome.
class FieldTextTest : public DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would go on to use a module that is not ready.
        if (IsSkipped()) return;
        dm().I_SIGN_PT.setIndexFieldNames("id");
        // The coordinate cases assign no handlers themselves. They exercise the ones the data
        // module has put on the fields of I_SIGN_PT.
        dm().OpenLookups("UX");
        dm().I_SIGN_PT.Open();
    }
    db::TField& point(const char* name) { return dm().I_SIGN_PT.FieldByName(name); }

    // A one-row query of literal values, its fields left for the case to dress.
    std::unique_ptr<db::TPSQLQuery> row(const std::string& select) {
        auto q = std::make_unique<db::TPSQLQuery>(&dm().DB, "row");
        // The text after SELECT is taken as it stands, so a case may append its own FROM and
        // WHERE. The query is returned closed, which leaves room to add calculated fields before
        // Open.
        q->setSql("SELECT " + select);
        return q;
    }
    // Counts every box since the last seam.clear(), so a loop has to clear the seam for each row
    // before calling this.
    void expectOneErrorBox(const std::string& text) {
        // The fatal check returns from this helper when the count is wrong, which keeps the [0]
        // accesses below within range.
        ASSERT_EQ(seam.boxes().size(), 1u);
        EXPECT_EQ(seam.boxes()[0].box.text, text);
        EXPECT_EQ(seam.boxes()[0].box.caption, ProductTitle.Ru);
        EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Error);
    }
};

// Coordinates are stored as one packed number, degrees * 10000 + minutes * 100 + seconds, with the
// sign giving the hemisphere. So 554530.5 is 55°45'30.5"N and -550000 is 55°00'00"S. Latitude
// shows two degree digits and longitude three. Zero and null both show zeros with a blank in place
// of the letter.
TEST_F(FieldTextTest, CoordinateDisplayInEveryPrecision) {
    const struct {
        int precision;
        const char* field;
        std::optional<double> value;
        const char* text;
    } cases[] = {
        {1, "geo_lat", 554530.5, "55°45'30.5\"N"},
        {0, "geo_lat", std::nullopt, "00°00'00\" "},
        {0, "geo_lat", -550000, "55°00'00\"S"},
        {3, "geo_lat", 5.5, "00°00'05.500\"N"},
        {2, "geo_long", 374530.25, "037°45'30.25\"E"},
        {4, "geo_long", -1234530.1234, "123°45'30.1234\"W"},
        {0, "geo_long", 0, "000°00'00\" "},
        {0, "geo_long", 1800000, "180°00'00\"E"},
    };
    // The values go into the edit buffer of the current row, and Cancel drops them at the end, so
    // no row is posted.
    dm().I_SIGN_PT.Edit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The number of decimals is a setting of the module and not of the field, so it has to be
        // set before the text is read.
        dm().SetCoordPrecision(std::uint8_t(c.precision));
        db::TField& f = point(c.field);
        c.value ? f.setAsFloat(*c.value) : f.Clear();
        EXPECT_EQ(f.DisplayText(), c.text);
        EXPECT_EQ(f.Text(), c.text);   // the same text for editing
    }
    dm().I_SIGN_PT.Cancel();
}

// The typed text is parsed back into the packed number. Spaces, degree marks or no separators at
// all are accepted, and the last letter may be Latin or Cyrillic: "037°37'05\"з" gives -373705.
// The limits are inclusive, so 90 00 00 N is stored while 90 00 01 N is refused. Refused text
// keeps the old value and raises one box. An empty entry also keeps the value, but raises none.
TEST_F(FieldTextTest, CoordinateEntry) {
    const struct {
        int precision;
        const char* field;
        const char* typed;
        double stored;     // kUnchanged: the field keeps its value
        bool message;
    } cases[] = {
        {0, "geo_lat", "55 45 30 S", -554530, false},
        {0, "geo_lat", "55°45'30\"ю", -554530, false},
        {0, "geo_lat", "55°45'30\"N", 554530, false},
        {1, "geo_lat", "55 45 30.5 N", 554530.5, false},
        {2, "geo_long", "0374530.25E", 374530.25, false},
        {0, "geo_long", "037°37'05\"з", -373705, false},
        {0, "geo_lat", "90 00 00 N", 900000, false},
        {0, "geo_long", "180 00 00 W", -1800000, false},
        {0, "geo_lat", "5545", kUnchanged, true},          // too short to be a coordinate
        {0, "geo_lat", "55 61 00 N", kUnchanged, true},    // minutes beyond 59
        {0, "geo_lat", "55 45 60 N", kUnchanged, true},    // seconds beyond 59
        {0, "geo_lat", "90 00 01 N", kUnchanged, true},    // beyond the pole
        {0, "geo_lat", "91 00 00 N", kUnchanged, true},
        {0, "geo_long", "181 00 00 E", kUnchanged, true},
        {0, "geo_lat", "", kUnchanged, false},
    };
    dm().I_SIGN_PT.Edit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes pile up in the seam, so without clearing, a refused row would also be counted
        // against the rows after it.
        seam.clear();
        dm().SetCoordPrecision(std::uint8_t(c.precision));
        db::TField& f = point(c.field);
        // Resetting the field for each row keeps the result of one entry from passing for the
        // result of the next.
        f.setAsFloat(kUnchanged);
        f.setText(c.typed);
        EXPECT_DOUBLE_EQ(f.AsFloat(), c.stored);
        if (c.message)
            expectOneErrorBox("Некорректный формат координаты");
        else
            EXPECT_TRUE(seam.boxes().empty());
    }
    dm().I_SIGN_PT.Cancel();
}

// The menu items find their target through their object names: the prefix tu_ makes the value
// negative and td_ positive, and the rest names the table component and the field. Only the sign
// changes: 554800 becomes -554800 and then 554800 again.
TEST_F(FieldTextTest, HemisphereMenusSetTheSign) {
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant("ЗОРЕВСК")));
    // Kept as text for the SQL checks, which then address this row by its id and not through the
    // dataset's position.
    const std::string id = point("id").AsString();
    // The lookups by the designed names have to come before the renaming below, after which
    // findChild would no longer find SLAT, NLAT or WLNG.
    QAction* south = dm()._WordSideLat()->findChild<QAction*>("SLAT");
    QAction* north = dm()._WordSideLat()->findChild<QAction*>("NLAT");
    QAction* west = dm()._WordSideLng()->findChild<QAction*>("WLNG");
    // findChild returns null when no child has the name, so this stops the case before the
    // pointers are used.
    ASSERT_TRUE(south && north && west);
    EXPECT_EQ(south->text().toStdString(), "Ю.Ш.");
    EXPECT_EQ(west->text().toStdString(), "З.Д.");
    // The entry form names the items after the edited field's component when the editor is entered.
    south->setObjectName("tu_I_SIGN_PTgeo_lat");
    north->setObjectName("td_I_SIGN_PTgeo_lat");
    west->setObjectName("tu_I_SIGN_PTgeo_long");
    south->trigger();
    // Read from the table and not from the dataset, so the check passes only if the menu action
    // has posted the row.
    EXPECT_EQ(sql("SELECT geo_lat FROM significant_point WHERE id = " + id), "-554800");
    north->trigger();
    EXPECT_EQ(sql("SELECT geo_lat FROM significant_point WHERE id = " + id), "554800");
    west->trigger();
    EXPECT_EQ(sql("SELECT geo_long FROM significant_point WHERE id = " + id), "-380500");
    // Every action must leave no edit pending, or a later move or cancel in the dataset would meet
    // an unfinished row.
    EXPECT_EQ(dm().I_SIGN_PT.State(), db::dsBrowse);
}

// Tag 0 marks a vertical measure and Tag 1 a horizontal one, and the same unit can show
// differently under each. 900 M as a height stays "900", while 5500 M as a distance is divided by
// 1000 and shows "5.5". FL goes before the number, ft and NM after it, and SM pads to three
// digits, so 30 becomes "A030".
TEST_F(FieldTextTest, HeightsAndDistancesWithTheirUnits) {
    const struct {
        int kind;
        const char* value;
        const char* unit;
        const char* text;
    } cases[] = {
        {0, "120", "FL", "FL120"},   {0, "1500", "FT", "1500 ft"}, {0, "30", "SM", "A030"},
        {0, "900", "M", "900"},      {1, "5500", "M", "5.5"},      {1, "12", "NM", "12 NM"},
        {1, "3", "KM", "3"},         {1, "1000", "FT", "1000 ft"}, {0, "NULL", "FL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.unit);
        // The unit's catalogue domain follows the kind, since M and FT are looked up in both the
        // vertical and the horizontal domain.
        const std::string units = c.kind == 0 ? "UOM_DIST_VER" : "UOM_DIST_HORZ";
        // The CAST gives the column its float8 type even when the value is the word NULL. The unit
        // is selected twice, as a catalogue id and as its code, so that both ways of naming it can
        // be tried on one row.
        auto q = row(std::string("CAST(") + c.value + " AS float8) AS val, " +
                     std::to_string(catalogId(units, c.unit)) + " AS uom, '" + c.unit + "'::text AS _uom");
        q->Open();
        db::TField& val = q->FieldByName("val");
        // The handler is the same for heights and distances, and Tag is what tells it which rules
        // to use.
        val.Tag = c.kind;
        val.OnGetText = {&dm(), &TDM::HeightGetText};
        val.DefaultExpression = "uom";   // a CATALOG id
        EXPECT_EQ(val.DisplayText(), c.text);
        val.DefaultExpression = "_uom";  // the unit code itself
        EXPECT_EQ(val.DisplayText(), c.text);
        val.DefaultExpression = "";      // no unit column: the plain value
        // With no unit column there is no scaling either: 5500 shows as "5500" and not as "5.5".
        // The std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(val.DisplayText(), c.value == std::string("NULL") ? "" : c.value);
    }
}

// The words UNL and GND depend on the dataset as well as on the column name: the same
// val_dist_ver_upper, null in a plain query, shows nothing.
TEST_F(FieldTextTest, EmptyAirspaceLimitsAreUnlimitedAndGround) {
    // The list itself with just its two limit columns.
    dm().O_AIRSPACE.clearFields();
    // A filter left on could reject the single row of nulls that the statement below returns.
    dm().O_AIRSPACE.setFiltered(false);
    dm().O_AIRSPACE.setSql("SELECT NULL::float8 AS val_dist_ver_upper, NULL::float8 AS val_dist_ver_lower");
    dm().O_AIRSPACE.Open();
    for (const char* name : {"val_dist_ver_upper", "val_dist_ver_lower"})
        dm().O_AIRSPACE.FieldByName(name).OnGetText = {&dm(), &TDM::HeightGetText};
    EXPECT_EQ(dm().O_AIRSPACE.FieldByName("val_dist_ver_upper").DisplayText(), "UNL");
    EXPECT_EQ(dm().O_AIRSPACE.FieldByName("val_dist_ver_lower").DisplayText(), "GND");
    // Elsewhere an empty limit stays empty.
    auto q = row("NULL::float8 AS val_dist_ver_upper");
    q->Open();
    q->Fields(0).OnGetText = {&dm(), &TDM::HeightGetText};
    EXPECT_EQ(q->Fields(0).DisplayText(), "");
}

// Opens the route segment table on one row and holds it in edit state for the whole case. Cases
// overwrite its fields freely and read the texts from the edit buffer. TearDown cancels the edit,
// so the changed fields are not posted.
class SegmentTextTest : public FieldTextTest {
protected:
    void SetUp() override {
        FieldTextTest::SetUp();
        if (IsSkipped()) return;
        segments = std::make_unique<db::TPSQLTable>(&dm().DB, "segments");
        segments->setTableName("rte_seg");
        // Ordering by id makes the first row the one with the lowest id, so each run works on the
        // same segment.
        segments->setIndexFieldNames("id");
        segments->Open();
        // A fatal failure in SetUp makes GoogleTest pass over the test body, so no case runs on a
        // table without rows.
        ASSERT_FALSE(segments->IsEmpty());
        segmentId = segments->FieldByName("id").AsString();
        // The setters used by the cases need a row in edit state, and seg() always refers to this
        // row.
        segments->Edit();
    }
    void TearDown() override {
        // The pointer is still null when SetUp was skipped or failed early, and the table may not
        // have been opened, so both are tested before Cancel.
        if (segments && segments->Active()) segments->Cancel();
        // The table uses the module's connection, so it is released before the base TearDown runs.
        segments.reset();
        FieldTextTest::TearDown();
    }
    db::TField& seg(const char* name) { return segments->FieldByName(name); }
    std::unique_ptr<db::TPSQLTable> segments;
    std::string segmentId;
};

// How typed text is read depends on the unit in the neighbouring column. "5.5" with M as a
// distance is multiplied by 1000 and stored as 5500, while "3,5" with KM stays 3.5, the comma
// serving as a decimal point. The prefixes FL and A and a trailing unit are dropped: "A030" gives
// 30. Empty text stores null without a message, unlike a coordinate, where it keeps the value.
TEST_F(SegmentTextTest, LevelsAndDistancesTypedBack) {
    const struct {
        const char* field;
        const char* unitField;
        int kind;
        const char* unit;
        const char* typed;
        std::optional<double> stored;   // nothing: null
        bool message;
    } cases[] = {
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "FL", "FL130", 130, false},
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "FL", "130", 130, false},
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "FT", "1500 ft", 1500, false},
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "SM", "A030", 30, false},
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "FL", "", std::nullopt, false},
        {"val_dist_ver_upper", "uom_dist_ver_upper", 0, "FL", "FLabc", kUnchanged, true},
        {"val_len", "uom_dist", 1, "M", "5.5", 5500, false},   // metres are shown as kilometres
        {"val_len", "uom_dist", 1, "NM", "12 NM", 12, false},
        {"val_len", "uom_dist", 1, "KM", "3,5", 3.5, false},
        {"val_len", "uom_dist", 1, "KM", "3 5", kUnchanged, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        seam.clear();
        db::TField& f = seg(c.field);
        f.Tag = c.kind;
        // Names the column that holds the unit's catalogue id. Both the display and the entry
        // handler look there.
        f.DefaultExpression = c.unitField;
        f.OnGetText = {&dm(), &TDM::HeightGetText};
        f.OnSetText = {&dm(), &TDM::HeightSetText};
        // The unit has to be in place before the text is typed, because it decides how the number
        // is scaled.
        seg(c.unitField).setAsInteger(catalogId(c.kind == 0 ? "UOM_DIST_VER" : "UOM_DIST_HORZ", c.unit));
        f.setAsFloat(kUnchanged);
        f.setText(c.typed);
        // Refused rows come through here as well, since their expected value is kUnchanged and not
        // null. The box count below is taken after the round trip, so it also shows that the
        // displayed text was read back without a further message.
        if (c.stored) {
            EXPECT_DOUBLE_EQ(f.AsFloat(), *c.stored);
            // What is shown reads back as the same value.
            const std::string shown = f.DisplayText();
            f.setText(shown);
            EXPECT_DOUBLE_EQ(f.AsFloat(), *c.stored) << shown;
        } else {
            EXPECT_TRUE(f.IsNull());
        }
        if (c.message)
            expectOneErrorBox("Некорректное число: " + std::string(c.typed));
        else
            EXPECT_TRUE(seam.boxes().empty());
    }
}

// Typed angles are brought into 0 to 360, so "400" is stored as 360 and "-5" as 0, without a
// message. A degree sign is accepted, empty text stores null, and text that is not a number keeps
// the old value and raises a box.
TEST_F(SegmentTextTest, AnglesAndTracks) {
    db::TField& track = seg("val_mag_track");
    track.OnGetText = {&dm(), &TDM::AngleGetText};
    track.OnSetText = {&dm(), &TDM::OnAngleSetText};
    const struct {
        const char* typed;
        std::optional<double> stored;
        bool message;
    } cases[] = {
        {"89.6", 89.6, false}, {"045°", 45, false}, {"400", 360, false}, {"-5", 0, false},
        {"", std::nullopt, false}, {"abc", kUnchanged, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        seam.clear();
        // The number lies far above 360 and still survives the refused row, so the limits apply to
        // typed text and not to values set as numbers.
        track.setAsFloat(kUnchanged);
        track.setText(c.typed);
        if (c.stored)
            EXPECT_DOUBLE_EQ(track.AsFloat(), *c.stored);
        else
            EXPECT_TRUE(track.IsNull());
        EXPECT_EQ(seam.boxes().size(), c.message ? 1u : 0u);
    }
    // The last row of the loop left kUnchanged in the field. The display rounds 89.6 to whole
    // degrees and pads to three digits, while the edit text keeps the exact value, so that editing
    // does not lose the fraction.
    track.setAsFloat(89.6);
    EXPECT_EQ(track.DisplayText(), "090°");
    EXPECT_EQ(track.Text(), "89.6");
    // The id field only lends its place to the text: the handler reads the forward and reverse
    // tracks of the same row, and a null track shows as a dash.
    db::TField& both = seg("id");
    both.OnGetText = {&dm(), &TDM::OnGetSegmentAngle};
    seg("val_revers_mag_track").Clear();
    EXPECT_EQ(both.DisplayText(), "090°/-");
    seg("val_revers_mag_track").setAsFloat(269.5);
    EXPECT_EQ(both.DisplayText(), "090°/270°");   // halves to the even neighbour
}

// Three handlers take turns on the id field, each building one text from other columns of the row
// or from the usage table. Assigning OnGetText replaces the handler before it, so each display
// check follows its own assignment.
TEST_F(SegmentTextTest, SegmentLevelsDistanceAndAvailability) {
    seg("val_dist_ver_lower").setAsFloat(90);
    seg("uom_dist_ver_lower").setAsInteger(catalogId("UOM_DIST_VER", "FL"));
    seg("val_dist_ver_upper").setAsFloat(410);
    seg("uom_dist_ver_upper").setAsInteger(catalogId("UOM_DIST_VER", "FL"));
    // The combined level text relies on the unit columns named on the two limit fields themselves,
    // and the distance text on the one named on val_len.
    seg("val_dist_ver_lower").DefaultExpression = "uom_dist_ver_lower";
    seg("val_dist_ver_upper").DefaultExpression = "uom_dist_ver_upper";
    seg("val_len").DefaultExpression = "uom_dist";
    seg("val_len").setAsFloat(185.2);
    seg("uom_dist").setAsInteger(catalogId("UOM_DIST_HORZ", "KM"));
    db::TField& id = seg("id");
    id.OnGetText = {&dm(), &TDM::OnSegLevelGetText};
    EXPECT_EQ(id.DisplayText(), "FL90/FL410");
    id.OnGetText = {&dm(), &TDM::OnSegDistanceGetText};
    EXPECT_EQ(id.DisplayText(), "185 / 100");   // 185.2 km is 100 NM

    // Uses CDR1 and GAT; a deleted OAT row does not count.
    exec("DELETE FROM rte_seg_use WHERE segment = " + segmentId);
    // The earlier uses of this segment were removed first, so the text depends on these three rows
    // alone. Two are valid and give one mark each, joined by a comma; the OAT row has valid = 'N'
    // and adds nothing.
    exec("INSERT INTO rte_seg_use (segment, code_rte_avbl, valid) VALUES (" + segmentId + ", " +
        std::to_string(catalogId("CODE_RTE_AVBL", "CDR1")) + ", 'Y'), (" + segmentId + ", " +
        std::to_string(catalogId("CODE_RTE_AVBL", "GAT")) + ", 'Y'), (" + segmentId + ", " +
        std::to_string(catalogId("CODE_RTE_AVBL", "OAT")) + ", 'N')");
    id.OnGetText = {&dm(), &TDM::I_RTESEGidGetText};
    EXPECT_EQ(id.DisplayText(), "1,О");
    EXPECT_EQ(id.Text(), "");
}

// One text carries both the value and its unit, so the setter writes val_freq_trans and uom_freq
// together. The rows build on each other: "121.5" keeps the MHZ already there, "500 khz" changes
// the unit in any letter case, and the two refused texts must leave exactly that 500 KHZ.
// Reordering the rows changes what they should expect.
TEST_F(FieldTextTest, FrequenciesBothWays) {
    db::TPSQLTable frequencies(&dm().DB, "frequencies");
    frequencies.setTableName("frequency");
    frequencies.Open();
    // Locate also moves to the row it finds, so all the checks below concern the frequency 127.3.
    ASSERT_TRUE(frequencies.Locate("val_freq_trans", db::Variant(127.3)));
    db::TField& f = frequencies.FieldByName("val_freq_trans");
    f.OnGetText = {&dm(), &TDM::onFrequencyGetText};
    f.OnSetText = {&dm(), &TDM::onFrequencySetText};
    EXPECT_EQ(f.DisplayText(), "127.3 MHZ");
    frequencies.Edit();
    const struct {
        const char* typed;
        double stored;
        const char* unit;
        bool message;
    } cases[] = {
        {"121.5", 121.5, "MHZ", false},
        {"121,75 MHZ", 121.75, "MHZ", false},
        {"500 khz", 500, "KHZ", false},
        {"1x", 500, "KHZ", true},
        {"118 furlongs", 500, "KHZ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        seam.clear();
        // The field is not reset to a fixed value here, because the refused rows are checked
        // against the last accepted one.
        f.setText(c.typed);
        EXPECT_DOUBLE_EQ(f.AsFloat(), c.stored);
        EXPECT_EQ(frequencies.FieldByName("uom_freq").AsInteger(), catalogId("UOM_FREQ", c.unit));
        EXPECT_EQ(seam.boxes().size(), c.message ? 1u : 0u);
    }
    // The refused entries must not spoil the edit: the row still posts, with the 500 of the last
    // accepted text.
    frequencies.Post();
    EXPECT_EQ(sql("SELECT val_freq_trans FROM frequency WHERE id = " + frequencies.FieldByName("id").AsString()), "500");
}

// A calculated field shows the text of the row that its key points to, and Tag selects which text.
// For the same code_datum, Tag 0 gives the catalogue name and Tag 111 or 108 the code. An id
// without a catalogue row gives "не задано", while a null key gives nothing. The _border row names
// world_region as its key, a column that the SELECT does not return.
TEST_F(FieldTextTest, LookupTextsByFieldTag) {
    auto q = row("id, code_datum, border, 999999 AS code_work_hr, NULL::integer AS code_type, "
                 "(SELECT min(id) FROM rwy_direction) AS rwydir FROM significant_point WHERE txt_name = 'ЗОРЕВСК'");
    const struct {
        const char* name;
        int tag;
        const char* key;
        std::string display;
    } cases[] = {
        {"_datum", 0, "code_datum", sql("SELECT trim(txt_name) FROM \"CATALOG\" WHERE id = " +
                                        std::to_string(catalogId("CODE_DATUM", "WGS")))},
        {"_code", 111, "code_datum", "WGS"},
        {"_codeDom", 108, "code_datum", "WGS"},
        {"cat_codeHR", 108, "code_work_hr", "не задано"},   // no code row for the id
        {"_type", 0, "code_type", ""},                        // a null key
        {"_border", 109, "world_region", "UX"},
        {"_point", 105, "id", "ЗОРЕВСК"},
        {"_point_type", 106, "id", "VOR"},   // the point type by its name (type 1)
        {"_rwydir", 104, "rwydir", sql("SELECT txt_desig FROM rwy_direction ORDER BY id LIMIT 1")},
        {"_nokey", 0, "", ""},
    };
    // The field's own properties describe the look-up, so one handler serves all the rows.
    for (const auto& c : cases) {
        db::TField& f = q->addField(c.name, db::fkCalculated, db::ftString);
        f.Tag = c.tag;
        f.LookupKeyFields = c.key;
        f.OnGetText = {&dm(), &TDM::OnLookupGetText};
    }
    // The data columns are added beside the calculated fields, so that the handler can reach the
    // key values by column name.
    for (const char* column : {"id", "code_datum", "border", "code_work_hr", "code_type", "rwydir"}) q->addField(column);
    q->Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q->FieldByName(c.name).DisplayText(), c.display);
        EXPECT_EQ(q->FieldByName(c.name).Text(), "");   // look-ups show, they are not edited
    }
}

// Covers three handlers: the text of a point type, a size joined from two columns, and a strength
// joined from a code and a description.
TEST_F(FieldTextTest, PointTypesSizesAndStrengths) {
    const struct {
        const char* type;
        const char* text;
    } types[] = {{"3", "03:"}, {"16", "DME"}, {"4", "РСБН"}, {"8", "точка"}, {"34", "Привод"}, {"NULL", ""}};
    for (const auto& c : types) {
        SCOPED_TRACE(c.type);
        // The CAST keeps the column an integer when the type is NULL.
        auto q = row(std::string("CAST(") + c.type + " AS integer) AS point_type");
        q->Open();
        q->Fields(0).OnGetText = {&dm(), &TDM::PointTypeGetText};
        EXPECT_EQ(q->Fields(0).DisplayText(), c.text);
    }
    // The blanks around the values are deliberate: the texts have to come out trimmed, so '3000 '
    // and ' 45' give "3000x45". val_none supplies the half that is missing.
    auto q = row("'3000 '::text AS val_len_nominal, ' 45'::text AS val_wid_nominal, NULL::text AS val_none, " +
                 std::to_string(catalogId("CODE_STRENGTH_SFC", "PCN")) + " AS code_strength, ' 30 '::text AS txt_descr");
    const struct {
        const char* pair;
        const char* text;
    } sizes[] = {{"val_len_nominal;val_wid_nominal", "3000x45"}, {"val_len_nominal;val_none", "3000"},
                 {"val_none;val_wid_nominal", "45"}, {"va;val_wid_nominal", ""}, {"val_len_nominal;", ""}};
    // The two source columns are named in ConstraintErrorMessage, separated by a semicolon. If one
    // column is null, the other shows alone without the x. If a name is unknown or absent, as in
    // "va;val_wid_nominal", the whole text is empty.
    db::TField& metric = q->addField("_metric", db::fkCalculated, db::ftString);
    metric.OnGetText = {&dm(), &TDM::MetricGetText};
    db::TField& strength = q->addField("_strength", db::fkCalculated, db::ftString);
    strength.OnGetText = {&dm(), &TDM::OnStrengthGetText};
    strength.ConstraintErrorMessage = "code_strength;txt_descr";
    for (const char* column : {"val_len_nominal", "val_wid_nominal", "val_none", "code_strength", "txt_descr"})
        q->addField(column);
    q->Open();
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.pair);
        // The pair can be changed while the query is open, because the handler reads it each time
        // the text is asked for.
        metric.ConstraintErrorMessage = c.pair;
        EXPECT_EQ(metric.DisplayText(), c.text);
    }
    // The code comes from the catalogue id and the number from txt_descr with its blanks removed:
    // PCN and ' 30 ' give "PCN30".
    EXPECT_EQ(strength.DisplayText(), "PCN30");
}

// The sizes convert a height to metres before joining it. 1000 ft is 304.8 m, which rounds to 300
// and gives "300x800". A height of 0.5 m is left out together with the x. The level texts place FT
// after the number and FL before it, and show metres or a missing unit as the bare number.
TEST_F(FieldTextTest, SizesInMetresAndHoldingLevels) {
    const std::string ft = std::to_string(catalogId("UOM_DIST_VER", "FT"));
    const std::string m = std::to_string(catalogId("UOM_DIST_VER", "M"));
    const std::string fl = std::to_string(catalogId("UOM_DIST_VER", "FL"));
    const struct {
        const char* select;
        const char* text;
    } sizes[] = {
        {"1000 AS val_height, %FT AS uom_height, 800 AS val_mm", "300x800"},   // feet to tens of metres
        {"0.5 AS val_height, %M AS uom_height, 800 AS val_mm", "800"},
        {"60 AS val_height, %M AS uom_height, NULL::float8 AS val_mm", "60"},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.select);
        std::string select = c.select;
        // The catalogue ids are known only at run time, so the table holds the marks %FT and %M.
        // The lengths 3 and 2 must match the marks they replace.
        if (const auto p = select.find("%FT"); p != std::string::npos) select.replace(p, 3, ft);
        if (const auto p = select.find("%M"); p != std::string::npos) select.replace(p, 2, m);
        auto q = row(select);
        q->Open();
        // The handler sits on the first column, but takes both of its values from the columns
        // named in the pair.
        db::TField& f = q->Fields(0);
        f.ConstraintErrorMessage = "val_height;val_mm";
        f.OnGetText = {&dm(), &TDM::MetricMeterGetText};
        EXPECT_EQ(f.DisplayText(), c.text);
    }
    // A null lower limit reads GND and an upper limit of 0 reads UNL, whatever the unit column
    // says.
    const struct {
        std::string select;
        const char* text;
    } levels[] = {
        {"1500 AS lower_limit_amsl, " + ft + " AS uom_lower, 120 AS upper_limit_amsl, " + fl + " AS uom_upper", "1500FT/FL120"},
        {"NULL::integer AS lower_limit_amsl, " + ft + " AS uom_lower, 0 AS upper_limit_amsl, " + fl + " AS uom_upper", "GND/UNL"},
        {"600 AS lower_limit_amsl, " + m + " AS uom_lower, 900 AS upper_limit_amsl, NULL::integer AS uom_upper", "600/900"},
    };
    for (const auto& c : levels) {
        SCOPED_TRACE(c.text);
        auto q = row(c.select);
        q->Open();
        q->Fields(0).OnGetText = {&dm(), &TDM::OnLevelsGetText};
        EXPECT_EQ(q->Fields(0).DisplayText(), c.text);
    }
}

// Each handler is tried on one column of a single literal row, whose values are chosen for the
// special branch of that handler.
TEST_F(FieldTextTest, SmallColumnTexts) {
    // Any valid taxiway position will do, since the expected name is looked up by the same id.
    const int twy = sqlInt("SELECT id FROM \"CATALOG\" WHERE trim(domain) = 'CODE_PSN_TWY' AND valid <> 'N' LIMIT 1");
    exec("INSERT INTO aircraft_register (id, register_nr) VALUES (77, ' RA-12345 ')");
    // The first column is null and code_psn_twy is filled, so the handler on code_psn_fato_rwy has
    // to pass on to the next position column. Id 77 matches the aircraft inserted above, whose
    // number has blanks to be trimmed.
    auto q = row("NULL::integer AS code_psn_fato_rwy, " + std::to_string(twy) +
                 " AS code_psn_twy, 77 AS acft_reg, 5 AS code_trans_id, ''::text AS border, ' TV3 '::text AS code_engine");
    q->Open();
    const auto text = [&](const char* name, db::TFieldGetTextEvent handler) {
        db::TField& f = q->FieldByName(name);
        // Replaces any earlier handler, which lets code_engine be read twice below: once trimmed
        // and once hidden.
        f.OnGetText = handler;
        return f.DisplayText();
    };
    EXPECT_EQ(text("code_psn_fato_rwy", {&dm(), &TDM::lgsys_borders_codetypeGetText}),
              sql("SELECT trim(txt_name) FROM \"CATALOG\" WHERE id = " + std::to_string(twy)));
    EXPECT_EQ(text("acft_reg", {&dm(), &TDM::acft_orgacft_regGetText}), "RA-12345");
    EXPECT_EQ(text("code_trans_id", {&dm(), &TDM::HoldPointcode_trans_idGetText}), "ЕСТЬ");
    EXPECT_EQ(text("border", {&dm(), &TDM::acft_restr_borderGetText}), "не задано");
    EXPECT_EQ(text("code_engine", {&dm(), &TDM::I_AIRCRAFTcode_engineGetText}), "TV3");
    EXPECT_EQ(text("code_engine", {&dm(), &TDM::HideValueGetText}), "");
}

} // namespace
