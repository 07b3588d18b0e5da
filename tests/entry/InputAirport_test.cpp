// The aerodrome entry form on the demo data: what its pages open and give back, its notices, filters,
// address tools and help topics.
#include "EntryDb.h"

#include "DBGridEh.h"
#include "DBMemo.h"
#include "DomainLoader.h"
#include "Table.h"
#include "uDataModule.h"
#include "uInputAirport.h"
#include "uTransJournal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gmock/gmock.h>

namespace {

using entrytest::EntryDbTest;

// Opens the aerodrome entry form page by page and checks what each page does to the data module.
// The form works on the module's shared datasets, so the tests act through controls or
// WMInputState and then read filters, master sources and rows from dm(). OpenAdhpPage comes first
// in every fixture test, since it opens the datasets and sets the filters that the controls act
// on. CloseAdhpPage, or closing the window, has to hand that shared state back. Most tests leave
// the page open and let the fixture destroy the form.
class InputAirportTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // Created after the base has opened the lookups, and not at all when the test is skipped.
        if (!IsSkipped()) mForm = std::make_unique<TfrmInputAdHp>();   // over the module, as the task creates it
    }
    // The form is destroyed before the journal, so it never outlives the object its page tables
    // are registered with. The global is then nulled, so the next test starts without a journal;
    // when no test made one, the delete does nothing.
    void closeForms() override {
        mForm.reset();
        if (FJournal) FJournal->Logout();
        delete FJournal;
        FJournal = nullptr;
    }
    QTabWidget& tabs(const char* name) { return control<QTabWidget>(form(), name); }
    TfrmInputAdHp& form() { return *mForm; }
    std::unique_ptr<TfrmInputAdHp> mForm;
};

TEST_F(InputAirportTest, APageOpensItsDatasetsAndClosingGivesEverythingBack) {
    // A recognisable value, to show at the end that closing restores the earlier filter rather
    // than clearing it.
    dm().PointFilter.Name = "KEPT";
    form().OpenAdhpPage(apInfra, 0);
    // The expected datasets come from AdhpPageSets, so a dataset added to the page is covered
    // without changing the test.
    for (db::TDataSet* ds : AdhpPageSets(dm(), apInfra).Datasets) EXPECT_TRUE(ds->Active()) << ds->Name();
    EXPECT_EQ(dm().I_SIGN_PT.MasterSource(), &dm()._I_ADHP);
    EXPECT_EQ(dm().PointFilter.PointType, 8);
    EXPECT_EQ(dm().NoticeWindow, form().handle());
    EXPECT_TRUE(dm().I_ADHP.Active());

    form().OpenAdhpPage(apSpecNav, 0);   // another page without closing: the first one's datasets go
    EXPECT_FALSE(dm().twy.Active());
    EXPECT_TRUE(dm().specnav_sys.Active());
    // isHidden() is used because the form is never shown here: isVisible() would be false for all
    // its children, whatever the page had set.
    EXPECT_TRUE(control<QWidget>(form(), "_panADHP").isHidden());
    EXPECT_EQ(form().windowTitle().toStdString(), "Ввод специальных навигационных систем");

    form().CloseAdhpPage();
    EXPECT_FALSE(control<QWidget>(form(), "_panADHP").isHidden());
    // Covers the page's own dataset as well as the aerodrome, address and lookup datasets, which
    // have to be closed too.
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&dm().specnav_sys, &dm().I_ADHP, &dm().ADDRESS,
                                                                 &dm().r_rwydir_adhp, &dm().lk_twy, &dm().r_org_auth})
        EXPECT_FALSE(ds->Active()) << ds->Name();
    EXPECT_EQ(dm().I_SIGN_PT.MasterSource(), nullptr);
    EXPECT_EQ(dm().PointFilter.Name, "KEPT");
    // The organisations' query must be back to its plain text, because the dataset is shared
    // through the module.
    EXPECT_EQ(dm().r_org_auth.SQL(), kOrgAuthPlainSql);
}

TEST_F(InputAirportTest, TheCloseBoxClosesThePageAsLeavingDoes) {
    form().OpenAdhpPage(apNavaids, 0);
    form().show();
    // Goes through the window's close event and never calls CloseAdhpPage, so the checks below
    // show that this route gives the state back as well.
    form().close();
    EXPECT_FALSE(dm().ils.Active());
    EXPECT_FALSE(dm().I_SIGN_PT.Filtered());
    EXPECT_EQ(dm().I_SIGN_PT.MasterSource(), nullptr);
    // Giving back is not always clearing: this master source has to return to the signposts'
    // source, while that of I_SIGN_PT becomes null.
    EXPECT_EQ(dm().DSG_PNT.MasterSource(), &dm()._I_SIGN_PT);
    // The module must not keep the handle of a window that has been closed.
    EXPECT_EQ(dm().NoticeWindow, nullptr);
}

TEST_F(InputAirportTest, TheCaptionFollowsTheAerodrome) {
    form().OpenAdhpPage(apInfra, 0);
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    // The notice is delivered by hand after the move to the aerodrome. The handler then adds the
    // current record's name to the page title, with two spaces between them.
    form().WMInputState(8, 0);
    EXPECT_EQ(form().windowTitle().toStdString(), "Ввод инфраструктуры аэродрома  Зоревск");
}

TEST_F(InputAirportTest, TheLandingMinimaHideTheEditorsTheConditionDoesNotUse) {
    form().OpenAdhpPage(apMinima, 0);
    // The ids are looked up by code, so the test does not rely on the numbers the demo data
    // happens to use.
    const int daH = QueryDomainId(dm().FQuery, "CODE_METEO_APPROACH", "DA_H").toInt64();
    const int rvr = QueryDomainId(dm().FQuery, "CODE_METEO_APPROACH", "RVR").toInt64();
    struct Case { int code; bool heightShown, visibilityShown; };
    // The second case reverses the first, so a handler that only hides editors and never shows
    // them again would fail on DA_H.
    for (const Case& c : {Case{rvr, false, true}, Case{daH, true, false}}) {
        form().WMInputState(60, c.code);
        EXPECT_EQ(!control<QWidget>(form(), "_hMet").isHidden(), c.heightShown) << c.code;
        // The last letter of the unit controls misleads: uomV goes with the height editor _hMet,
        // and uomH with the visibility editor _dMet.
        EXPECT_EQ(!control<QWidget>(form(), "_app_MM_uomV").isHidden(), c.heightShown) << c.code;
        EXPECT_EQ(!control<QWidget>(form(), "_dMet").isHidden(), c.visibilityShown) << c.code;
        EXPECT_EQ(!control<QWidget>(form(), "_app_MM_uomH").isHidden(), c.visibilityShown) << c.code;
    }
}

TEST_F(InputAirportTest, SpecialNavigationSystemsFilterByPlainSubstring) {
    // The doubled quotes are SQL escaping; the stored name is Лоран 'Север', with single quotes
    // that the filter has to cope with.
    exec("INSERT INTO spec_nav_sys (txt_name, code_id) VALUES ('Лоран ''Север''', 'LS'), ('Чайка', 'CH')");
    form().OpenAdhpPage(apSpecNav, 0);
    auto& text = control<QLineEdit>(form(), "_sNavFlt");
    struct Case { const char* text; bool byCode; std::set<std::string> names; };
    // Empty text lets both systems through. The quoted word checks that quotes do not break the
    // filter, and % finds nothing because it is an ordinary character here, not a wildcard.
    const Case cases[] = {
        {"", false, {"Лоран 'Север'", "Чайка"}},
        {"'Север'", false, {"Лоран 'Север'"}},
        {"ча", false, {}},   // the substring test keeps the case
        {"CH", true, {"Чайка"}},
        {"%", false, {}},
    };
    for (const Case& c : cases) {
        // The field to search is chosen before the text is entered, so that CH is looked for among
        // the codes and the other texts among the names.
        control<QRadioButton>(form(), c.byCode ? "_sNavByCode" : "_sNavByName").setChecked(true);
        text.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(valuesOf(dm().specnav_sys, "txt_name"), c.names) << c.text;
    }
}

TEST_F(InputAirportTest, MinimaSplitByApproachWithTheSubPageAsTag) {
    form().OpenAdhpPage(apMinima, 0);
    // The filter compares ids, not letters, so the expected strings are built from the ids of Y
    // and N.
    const std::string yes = std::to_string(DomainId("Y", form().YesNo())), no = std::to_string(DomainId("N", form().YesNo()));
    // Page 1 is chosen first so that going to 0 afterwards is a real change; a tab widget sends no
    // signal when the index stays the same. Page 1 pairs tag 1 with Y, page 0 pairs tag 0 with N.
    tabs("_PC3").setCurrentIndex(1);
    EXPECT_EQ(dm().rwy_meteo.Tag, 1);
    EXPECT_EQ(dm().rwy_meteo.Filter(), "approach=" + yes);
    tabs("_PC3").setCurrentIndex(0);
    EXPECT_EQ(dm().rwy_meteo.Tag, 0);
    EXPECT_EQ(dm().rwy_meteo.Filter(), "approach=" + no);
}

TEST_F(InputAirportTest, TheAddressListFollowsTheServiceSubPage) {
    const std::string fuel = sql("SELECT F.id FROM fuel F JOIN ad_hp A ON A.id=F.adhp WHERE A.code_icao='UXAA'");
    exec("INSERT INTO oil (adhp, txt_descr) SELECT id, 'Масло' FROM ad_hp WHERE code_icao='UXAA'");
    const std::string oil = sql("SELECT id FROM oil WHERE txt_descr='Масло'");
    // An address points to its service through the object column. One address for fuel and one for
    // oil are enough to tell which service the list follows.
    exec("INSERT INTO \"ADDRESS\" (object, txt_address) VALUES (" + fuel + ", 'адрес топлива'), (" + oil + ", 'адрес масла')");
    form().OpenAdhpPage(apInfra, 0);
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    // Sub-page 2 is fuel and 3 is oil. The list must hold just the address of the service on show,
    // so a list that ignored the sub-page would return both.
    tabs("_grADSERV").setCurrentIndex(2);
    EXPECT_EQ(valuesOf(dm().ADDRESS, "txt_address"), std::set<std::string>{"адрес топлива"});
    tabs("_grADSERV").setCurrentIndex(3);
    EXPECT_EQ(valuesOf(dm().ADDRESS, "txt_address"), std::set<std::string>{"адрес масла"});
    // The first answer declines and the row stays, the second confirms and it goes. Two boxes in
    // all means that a deletion asks once and reports nothing afterwards.
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_delAddr");
    EXPECT_EQ(dm().ADDRESS.RecordCount(), 1);
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(form(), "_delAddr");
    EXPECT_EQ(dm().ADDRESS.RecordCount(), 0);
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Удалить адрес ?");
}

TEST_F(InputAirportTest, TheLightSystemsFollowTheLightingSubPage) {
    form().OpenAdhpPage(apLighting, 0);
    // The lighting dataset is shared by the sub-pages and gets a new master source on each. The
    // last one has no master, so the source of the previous sub-page must be taken off.
    struct Case { int subPage; db::TDataSource* master; };
    for (const Case& c : {Case{0, &dm()._rwy}, Case{1, &dm()._runways}, Case{2, &dm()._twy}, Case{3, &dm()._apron},
                          Case{4, nullptr}}) {
        tabs("_pkLight").setCurrentIndex(c.subPage);
        EXPECT_EQ(dm().sf_light_sys.MasterSource(), c.master) << c.subPage;
    }
}

TEST_F(InputAirportTest, AnUnreadableValueIsRefusedAndTheFieldKeepsItsValue) {
    exec("INSERT INTO spec_nav_sys (txt_name, code_id) VALUES ('Чайка', 'CH')");
    exec("INSERT INTO spec_nav_station (navsys, txt_name, geo_lat, val_freq) "
         "SELECT id, 'Станция', 551230, 100 FROM spec_nav_sys WHERE code_id='CH'");
    form().OpenAdhpPage(apSpecNav, 0);
    // The edits below need a current station; without one there would be no value to keep.
    ASSERT_EQ(dm().specnav_stat.RecordCount(), 1);
    // Each unreadable text should bring up one message, which makes two, the coordinate's first.
    // The stored 551230 and 100 must survive, not turn into zero or null.
    ui::setControlText(form(), "_sslat", "99ZZ");
    ui::setControlText(form(), "_SpecStat_val_freq", "сто");
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Некорректный формат координаты");
    EXPECT_DOUBLE_EQ(dm().specnav_stat.FieldByName("geo_lat").AsFloat(), 551230);
    EXPECT_DOUBLE_EQ(dm().specnav_stat.FieldByName("val_freq").AsFloat(), 100);
}

TEST_F(InputAirportTest, ANewMeteorologicalUnitGetsItsDefaultsAfterAReconnect) {
    // Connecting again and reopening the lookups must not lose the handler that fills in a new
    // row.
    connect();
    dm().OpenLookups("UX");
    form().OpenAdhpPage(apInfra, 0);
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    // The defaults are set as soon as the row is appended. The name is fixed, while the border and
    // latitude are copied from the current aerodrome, which is why one is located first.
    dm().unitADMET.Append();
    EXPECT_EQ(dm().unitADMET.FieldByName("txt_name").AsString(), "Метеослужба");
    EXPECT_EQ(dm().unitADMET.FieldByName("border").AsString(), dm().I_ADHP.FieldByName("border").AsString());
    EXPECT_EQ(dm().unitADMET.FieldByName("geo_lat").AsString(), dm().I_ADHP.FieldByName("geo_lat").AsString());
    dm().unitADMET.Cancel();
}

TEST_F(InputAirportTest, TheCodeListsAreLoadedOnce) {
    form().OpenAdhpPage(apInfra, 0);
    const int fuelTypes = control<QComboBox>(form(), "_fueltype").count();
    EXPECT_GT(fuelTypes, 0);
    // The new code goes in behind the form's back. Reopening the page must leave the count as it
    // was: codes added later do not reach a form that already has its lists.
    exec("INSERT INTO \"CATALOG\" (id, code_lang, domain, txt_code, txt_name, full_name, access, valid) "
         "VALUES (99001, 1, 'CODE_CAT_FUEL', 'NEW', 'Новое', 'Новое', 'F', 'Y')");
    form().CloseAdhpPage();
    form().OpenAdhpPage(apInfra, 0);
    EXPECT_EQ(control<QComboBox>(form(), "_fueltype").count(), fuelTypes);
}

TEST_F(InputAirportTest, ThresholdsRefreshTheirListAndShowDisplacedOnes) {
    // Displaces one threshold only, so that the other row shows the colour is not given to
    // everything.
    exec("UPDATE rwy_direction SET is_offset=" + std::to_string(catalogId("CODE_YES_NO", "Y")) + " WHERE txt_desig='27'");
    form().OpenAdhpPage(apInfra, 0);
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    // Brings the thresholds' grid to the front by choosing its tab on both levels.
    ui::chooseItem(form(), "_pkStruct", "ВПП");
    ui::chooseItem(form(), "_pgRWY", "Пороги");
    auto* grid = dynamic_cast<dbctrls::TDBGridEh*>(form().findChild<QWidget*>("grRWYDIR"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const bool displaced = grid->model()->index(row, 0).data().toString() == "27";
        const QVariant colour = grid->model()->index(row, 0).data(Qt::BackgroundRole);
        // Validity is checked before the colour is read, because an empty background also converts
        // to a QColor. Only the first cell of the row for 27 is coloured; the second column stays
        // plain in both rows.
        EXPECT_EQ(colour.isValid() && colour.value<QColor>() == QColor::fromRgb(0xFF80FF), displaced) << row;
        EXPECT_FALSE(grid->model()->index(row, 1).data(Qt::BackgroundRole).isValid());
    }
    // The thresholds' refresh also refreshes the form's list of directions.
    exec("UPDATE rwy_direction SET txt_desig='09L' WHERE txt_desig='09'");
    // The rename was made with plain SQL, so the open list cannot know of it until the button
    // rereads the data.
    ui::clickControl(form(), "navRWYDIR_refresh");
    EXPECT_THAT(valuesOf(dm().r_rwydir_adhp, "txt_desig"), ::testing::Contains("09L"));
}

TEST_F(InputAirportTest, ObstacleListsFilterByNameAndKind) {
    // A group obstacle on the same border as UX0001, to set against the demo data's single mast.
    exec("INSERT INTO obstacle (border, txt_name, group_of, mode) SELECT border, 'Группа опор', " +
         std::to_string(catalogId("CODE_YES_NO", "Y")) + ", 'W' FROM obstacle WHERE code_id='UX0001'");
    exec("INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt) SELECT id, 1, date '2016-01-01', 40 FROM obstacle "
         "WHERE txt_name='Группа опор'");
    form().OpenAdhpPage(apObstacles, 0);
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    // Reads the list anew at each call, so every check sees the filter as it stands at that
    // moment.
    const auto names = [&] { return valuesOf(dm().o_obstacle, "txt_name"); };
    EXPECT_THAT(names(), ::testing::IsSupersetOf({"Мачта связи", "Группа опор"}));
    // Lower-case text finds the capitalised name, so this filter ignores case, unlike the one for
    // special navigation systems.
    ui::setControlText(form(), "_obstname", "мачта");
    EXPECT_THAT(names(), ::testing::ElementsAre("Мачта связи"));
    // The name filter is cleared so that the kinds are tested on their own. Each kind combines two
    // properties: the group is unmarked and the mast is marked, so single and unmarked together
    // match nothing.
    ui::setControlText(form(), "_obstname", "");
    ui::chooseItem(form(), "_obsttype", "группове немаркированое");
    EXPECT_THAT(names(), ::testing::ElementsAre("Группа опор"));
    ui::chooseItem(form(), "_obsttype", "одиночное маркированое");
    EXPECT_THAT(names(), ::testing::ElementsAre("Мачта связи"));
    ui::chooseItem(form(), "_obsttype", "одиночное немаркированое");
    EXPECT_TRUE(names().empty());
    form().CloseAdhpPage();
    // The page filters with a handler of its own; after closing, the module's handler must be back
    // in place.
    EXPECT_EQ(dm().o_obstacle.OnFilterRecord, (db::TFilterRecordEvent{&dm(), &TDM::ObstacleFilterRecord}));
}

TEST_F(InputAirportTest, GridColumnsShowTheirCodeLists) {
    form().OpenAdhpPage(apMinima, 0);
    auto* grid = dynamic_cast<dbctrls::TDBGridEh*>(form().findChild<QWidget*>("grTakeOff"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->column(0).PickList.empty());
    // The texts and keys are matched by position, so lists of different length would show the
    // wrong text for a code.
    EXPECT_EQ(grid->column(0).PickList.size(), grid->column(0).KeyList.size());
    auto* vertices = dynamic_cast<dbctrls::TDBGridEh*>(form().findChild<QWidget*>("grRudderVx"));
    EXPECT_FALSE(vertices->column(1).PickList.empty());
}

TEST_F(InputAirportTest, ThePageTablesAreRegisteredInTheirOrder) {
    // Gives the demo operator a known password, so that the journal accepts the login below.
    exec("UPDATE \"$register_user\" SET password = md5('secret') WHERE nickname = 'operator'");
    // Stored in the global where the form looks for the journal; closeForms() logs out and deletes
    // it, so the test must not.
    FJournal = new TJournalQVE;
    FJournal->SetDatabase(&dm().DB);
    ASSERT_EQ(FJournal->Login("operator", "secret"), 0);
    form().OpenAdhpPage(apLighting, 0);
    // A table's index in the journal must equal its place in this list, so reordering the list
    // changes the registration.
    const std::vector<db::TPSQLTable*> lighting = AdhpPageSets(dm(), apLighting).Journalled;
    for (std::size_t i = 0; i < lighting.size(); ++i)
        EXPECT_EQ(FJournal->IndexOfTable(lighting[i]->TableID()), int(i)) << lighting[i]->Name();
    // The loop takes its expectation from AdhpPageSets itself, so both ends are pinned here to
    // catch a change in that list.
    EXPECT_EQ(lighting.front(), &dm().sf_light_sys);
    EXPECT_EQ(lighting.back(), &dm().apron);
    // Numbering starts again from 0 for the new page, and -1 means that a table is not registered.
    form().OpenAdhpPage(apMinima, 0);   // without closing: only the new page's tables
    EXPECT_EQ(FJournal->IndexOfTable(dm().rwy_meteo.TableID()), 0);
    EXPECT_EQ(FJournal->IndexOfTable(dm().sf_light_sys.TableID()), -1);
    form().CloseAdhpPage();
    EXPECT_EQ(FJournal->IndexOfTable(dm().rwy_meteo.TableID()), -1);
}

// Needs no database or form, since the topic depends on the three numbers alone.
TEST(AdhpHelpTopics, ByPageAndSubPage) {
    struct Case { int page, sub, inner, topic; };
    // -1 stands for a level the page does not have. The topics are no simple sum: inner pages 0
    // and 3 give 55 and 58, but inner page 4 gives 68.
    const Case cases[] = {{0, 0, 0, 55}, {0, 0, 3, 58}, {0, 0, 4, 68}, {0, 1, 5, 65}, {0, 2, -1, 80},
                          {0, 5, -1, 83}, {1, 2, -1, 98}, {2, 1, 0, 85},  {2, 1, 1, 86},  {2, 4, -1, 89},
                          {3, 3, -1, 93}, {4, -1, -1, 97}, {5, -1, -1, 69}};
    for (const Case& c : cases) EXPECT_EQ(AdhpHelpTopic(c.page, c.sub, c.inner), c.topic) << c.page << "/" << c.sub;
}

} // namespace
