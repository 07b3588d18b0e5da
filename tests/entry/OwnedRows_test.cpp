// The dialogs that edit rows owned by another object, on the demo data: services with their
// frequencies and call signs, working hours, and addresses.
#include "EntryDb.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "Table.h"
#include "dlgAddService.h"
#include "dlgAddTimeSheet.h"
#include "dlgAddress.h"
#include "uControlDlg.h"
#include "uDataModule.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gmock/gmock.h>

namespace {

using entrytest::EntryDbTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// An owner list of its own, as the entry form's airspace and aerodrome pages give one.
class Owner {
public:
    // Opens the whole table and moves the cursor to the row whose key column equals value. id()
    // and source both speak of that current row, so moving rows afterwards would change which
    // object the dialog works for.
    Owner(db::TPSQLDatabase& db, const char* table, const char* key, const char* value) : rows(&db, "owner") {
        rows.setTableName(table);
        rows.Open();
        rows.Locate(key, db::Variant(value));
    }
    // Returned as text because the tests paste it into SQL conditions such as "WHERE refid = ".
    std::string id() const { return rows.FieldByName("id").AsString(); }
    db::TPSQLTable rows;
    // Declared after rows, so it is destroyed first and never outlives the dataset it points to.
    db::TDataSource source{&rows};
};

// The dialog works on the data module's shared datasets, so each test queues a script for the
// modal form, calls ShowServices and then checks the tables with SQL. mForm must be declared
// before dialog, which is bound to *mForm, and dialog can be used only until closeForms resets
// mForm.
class ServiceTest : public EntryDbTest {
protected:
    // Returns a copy of the pick list of the first column of _servList, so the test can compare it
    // after the form has closed.
    std::vector<std::string> offeredTypes(QDialog& form) {
        return control<dbctrls::TDBGridEh>(form, "_servList").Columns()[0].PickList;
    }
    void closeForms() override { mForm.reset(); }
    std::unique_ptr<TfrmService> mForm = std::make_unique<TfrmService>();
    TfrmService& dialog = *mForm;
};

TEST_F(ServiceTest, AirspaceAndAerodromeAreOfferedTheirOwnTypes) {
    Owner fir(dm().DB, "airspace", "code_id", "UXXX");
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    std::vector<std::string> airspace, aerodrome;
    // Scripts queued for one form name are used up in order: the first ShowServices call fills
    // airspace, the second aerodrome. Both must be queued before the calls, since ShowServices
    // returns only after its script has run.
    seam.onModal("TfrmService", [&](QDialog& form) { airspace = offeredTypes(form); return ui::mrCancel; });
    seam.onModal("TfrmService", [&](QDialog& form) { aerodrome = offeredTypes(form); return ui::mrCancel; });
    dialog.ShowServices(fir.source, kAirspaceServiceTypes, TfrmService::skAirspace);
    dialog.ShowServices(zorevsk.source, kAerodromeServiceTypes, TfrmService::skAerodrome);
    // Four types are common to both lists. FIS, AFIS and UAC belong to the airspace alone, and
    // ADIS, SMC and SMR to the aerodrome alone. The matcher ignores the order but fails on a
    // missing or an extra type.
    EXPECT_THAT(airspace, UnorderedElementsAre("ATS", "ATC", "APP", "TWR", "FIS", "AFIS", "UAC"));
    EXPECT_THAT(aerodrome, UnorderedElementsAre("ATS", "ATC", "APP", "TWR", "ADIS", "SMC", "SMR"));
    EXPECT_FALSE(dm().i_service.Active());
    // fir and zorevsk are locals that die with this test, while i_service lives in the data
    // module. A master source left set would point to a destroyed object.
    EXPECT_EQ(dm().i_service.MasterSource(), nullptr);
}

TEST_F(ServiceTest, UnitsAreThoseOfTheOwnersRegion) {
    // The counterexample: a unit of region 2, which must appear in neither list because both
    // owners lie in another region.
    exec("INSERT INTO unit (txt_name, border) VALUES ('Велария-Контроль', 2)");
    Owner fir(dm().DB, "airspace", "code_id", "UXXX");
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    std::set<std::string> ofAirspace, ofAerodrome;
    seam.onModal("TfrmService", [&](QDialog&) { ofAirspace = valuesOf(dialog.UnitList(), "txt_name"); return 2; });
    seam.onModal("TfrmService", [&](QDialog&) { ofAerodrome = valuesOf(dialog.UnitList(), "txt_name"); return 2; });
    dialog.ShowServices(fir.source, kAirspaceServiceTypes, TfrmService::skAirspace);
    dialog.ShowServices(zorevsk.source, kAerodromeServiceTypes, TfrmService::skAerodrome);
    EXPECT_THAT(ofAirspace, UnorderedElementsAre("Зоревск-Контроль", "Метеослужба"));
    EXPECT_THAT(ofAerodrome, ElementsAre("Метеослужба"));   // the aerodrome's own
}

TEST_F(ServiceTest, RadarPositionFollowsTheRadarBox) {
    Owner fir(dm().DB, "airspace", "code_id", "UXXX");
    seam.onModal("TfrmService", [&](QDialog& form) {
        auto& latitude = control<dbctrls::TDBEditEh>(form, "_radar_lat");
        // The rest of the script edits the current service, and the final query expects one row
        // for this owner, so the owner must have exactly one service.
        EXPECT_EQ(dm().i_service.RecordCount(), 1);
        EXPECT_FALSE(latitude.isEnabled());
        ui::checkControl(form, "IsRadar", true);
        EXPECT_TRUE(latitude.isEnabled());
        EXPECT_TRUE(control<dbctrls::TDBEditEh>(form, "_radar_long").isEnabled());
        ui::checkControl(form, "IsRadar", false);
        EXPECT_FALSE(latitude.isEnabled());
        // Checked once more so that the radar flag is on when the service is posted. The query
        // below joins the catalog through code_radar and expects its code to be Y.
        ui::checkControl(form, "IsRadar", true);
        // Coordinates are packed as degrees, minutes and seconds in one number: 554800 is
        // 55°48'00".
        dm().i_service.FieldByName("geo_lat").setAsFloat(554800);
        dialog.Panel3Exit();   // leaving the service panel posts the service

        // The hemisphere menu names its items after the editor's field as it is about to open.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        // sendEvent delivers the key at once, so the menu is already prepared for the latitude
        // field when the next line triggers its first item.
        QApplication::sendEvent(&control<QToolButton>(form, "_radar_lat_button0"), &key);
        dm()._WordSideLat()->actions().front()->trigger();   // "Ю.Ш."
        return ui::mrCancel;
    });
    dialog.ShowServices(fir.source, kAirspaceServiceTypes, TfrmService::skAirspace);
    // Y comes from the radar box and the minus sign from the southern hemisphere item, which
    // turned 554800 into -554800. The script posts nothing after choosing that item, so the stored
    // sign also shows that the change is not lost when the dialog closes.
    EXPECT_EQ(sql("SELECT trim(K.txt_code) || ' ' || S.geo_lat FROM service S JOIN \"CATALOG\" K ON K.id = S.code_radar "
                  "WHERE S.refid = " + fir.id()),
              "Y -554800");
}

TEST_F(ServiceTest, CallSignPostedFirstPostsItsNewFrequencyAndService) {
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    // The demo aerodrome may already have services, so the test compares the count before and
    // after instead of expecting a fixed number.
    const int before = sqlInt("SELECT count(*) FROM service WHERE refid = " + zorevsk.id());
    seam.onModal("TfrmService", [&](QDialog& form) {
        ui::clickControl(form, "DBNav0_insert");
        ui::chooseItem(form, "_srv_type", "АТИС");
        ui::clickControl(form, "DBNav1_insert");
        dm().i_frequency.FieldByName("val_freq_trans").setAsFloat(128.65);
        // Three new rows are now pending at once: a service, its frequency and a call sign. The
        // call sign refers to the frequency and the frequency to the service, so the single post
        // below has to store the outer rows first to give the inner ones an id to refer to.
        ui::clickControl(form, "DBNav2_insert");
        dm().i_callsign.FieldByName("txt_call_sign").setAsString("Зоревск-АТИС");
        ui::clickControl(form, "DBNav2_post");
        return ui::mrCancel;
    });
    dialog.ShowServices(zorevsk.source, kAerodromeServiceTypes, TfrmService::skAerodrome);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(seam.boxes().empty()) << seam.boxes().front().box.text;
    EXPECT_EQ(sqlInt("SELECT count(*) FROM service WHERE refid = " + zorevsk.id()), before + 1);
    // Walks back from the call sign through its frequency to the service and the owner. A wrong or
    // missing link at any step would give no row. The type was chosen by its displayed name and is
    // stored as a reference to the catalog entry with code ADIS.
    EXPECT_EQ(sql("SELECT trim(K.txt_code) || ' ' || F.val_freq_trans FROM callsign_detail C "
                  "JOIN frequency F ON F.id = C.frequency JOIN service S ON S.id = F.service "
                  "JOIN \"CATALOG\" K ON K.id = S.code_type WHERE C.txt_call_sign = 'Зоревск-АТИС' "
                  "AND S.refid = " + zorevsk.id()),
              "ADIS 128.65");
}

class TimetableTest : public EntryDbTest {
protected:
    void closeForms() override { mForm.reset(); }
    std::unique_ptr<TfrmTimetable> mForm = std::make_unique<TfrmTimetable>();
    TfrmTimetable& dialog = *mForm;
};

TEST_F(TimetableTest, OwnerWithoutWorkingHoursGetsOneHeaderRow) {
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    // The table name is quoted because PostgreSQL folds unquoted names to lower case and would
    // look for another table.
    const std::string rows = "SELECT count(*) FROM \"TIMETABLE\" WHERE object = " + zorevsk.id();
    ASSERT_EQ(sql(rows), "0");
    dialog.ShowTimetable(zorevsk.source);   // left at once
    EXPECT_EQ(sql(rows), "1");
    // The second call must find the header row that the first one created. If it inserted one each
    // time, the count would be 2.
    dialog.ShowTimetable(zorevsk.source);
    EXPECT_EQ(sql(rows), "1");
    EXPECT_FALSE(dm().I_TIMETABLE.Active());
}

TEST_F(TimetableTest, OnlyHoursByScheduleOpenTheSchedule) {
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    seam.onModal("TfrmTimetable", [&](QDialog& form) {
        auto& schedule = control<QGroupBox>(form, "_gb1");
        EXPECT_FALSE(schedule.isEnabled());   // no kind yet
        ui::chooseItem(form, "_code_time", "По расписанию");
        EXPECT_TRUE(schedule.isEnabled());
        // The group is enabled when the loop starts, so the first kind shows that it gets switched
        // off, and the other two that it stays off.
        for (const char* kind : {"Круглосуточно", "По NOTAM", "От восхода до захода"}) {
            SCOPED_TRACE(kind);
            ui::chooseItem(form, "_code_time", kind);
            EXPECT_FALSE(schedule.isEnabled());
        }
        // Makes the schedule the last kind chosen, which the query after the dialog expects as
        // TIMSH. It is stored even though the script answers mrCancel.
        ui::chooseItem(form, "_code_time", "По расписанию");
        return ui::mrCancel;
    });
    dialog.ShowTimetable(zorevsk.source);
    EXPECT_EQ(sql("SELECT trim(K.txt_code) FROM \"TIMETABLE\" T JOIN \"CATALOG\" K ON K.id = T.code_work_hr "
                  "WHERE T.object = " + zorevsk.id()),
              "TIMSH");
}

TEST_F(TimetableTest, DoubleClickOnTheScheduleShowsTheRowHistory) {
    Owner zorevsk(dm().DB, "ad_hp", "code_icao", "UXAA");
    TdlgOControl history;
    // The double click reaches the history dialog through this global pointer, so it is set before
    // the form runs and cleared afterwards, because history is a local of the test.
    dlgOControl = &history;
    seam.onModal("TfrmTimetable", [&](QDialog& form) {
        control<dbctrls::TDBGridEh>(form, "_gdTS").OnDblClick();
        return ui::mrCancel;
    });
    dialog.ShowTimetable(zorevsk.source);
    dlgOControl = nullptr;
    // Must stop the test on failure, since the next line reads the first box.
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Нет ни одной записи в таблице");   // a new header has no schedule yet
}

class AddressTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the
        // statements below would still run after the base has skipped the test.
        if (IsSkipped()) return;
        service = sql("SELECT min(S.id) FROM ad_hp_gnd_ser S JOIN ad_hp A ON A.id = S.adhp WHERE A.code_icao = 'UXAA'");
        exec("INSERT INTO \"ADDRESS\" (object, code_type, txt_address, txt_rmk) VALUES (" + service + ", " +
             std::to_string(catalogId("CODE_TYPE_ADDRESS", "POST")) + ", 'ул. Лётная, 1', 'приёмная')");
        // Detaches ADDRESS from its usual master and limits it by a filter to the chosen service,
        // so that the row inserted above is the only one in the list and the one that an edit
        // opens.
        dm().ADDRESS.setMasterSource(nullptr);
        dm().ADDRESS.setFilter("object = " + service);
        dm().ADDRESS.setFiltered(true);
        dm().ADDRESS.Open();
    }
    // Puts the addresses of the service into one string in the order of their ids, so a single
    // comparison notices a changed, added or removed row. The left join keeps rows without a type,
    // shown as "-", and a null remark reads as empty.
    std::string addresses() {
        return sql("SELECT string_agg(coalesce(trim(K.txt_code), '-') || ' ' || A.txt_address || ' / ' || "
                   "coalesce(A.txt_rmk, ''), '; ' ORDER BY A.id) FROM \"ADDRESS\" A LEFT JOIN \"CATALOG\" K "
                   "ON K.id = A.code_type WHERE A.object = " + service);
    }
    std::string service;
    void closeForms() override { mForm.reset(); }
    std::unique_ptr<TfrmAddress> mForm = std::make_unique<TfrmAddress>();
    TfrmAddress& dialog = *mForm;
};

TEST_F(AddressTest, CancelledEditChangesNothingAndCancelledAddLeavesNoRow) {
    const std::string before = addresses();
    seam.onModal("TfrmAddress", [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Редактирование адреса(контакта)");
        EXPECT_EQ(control<QPlainTextEdit>(form, "_text").toPlainText(), "ул. Лётная, 1");
        EXPECT_EQ(control<QComboBox>(form, "_type").currentText(), "Почтовый адрес");
        ui::setControlText(form, "_text", "другой адрес");
        return closeWith(form, "btnCancel");
    });
    EXPECT_EQ(dialog.EditAddress(std::stoll(service), TfrmAddress::amEdit), ui::mrCancel);
    EXPECT_EQ(addresses(), before);

    seam.onModal("TfrmAddress", [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Добавление адреса(контакта)");
        // The new row is in the table while the dialog is still open, so cancelling has to delete
        // it again. The comparison after the call checks that.
        EXPECT_EQ(sqlInt("SELECT count(*) FROM \"ADDRESS\" WHERE object = " + service), 2);   // posted at once
        return closeWith(form, "btnCancel");
    });
    dialog.EditAddress(std::stoll(service), TfrmAddress::amAdd);
    EXPECT_EQ(addresses(), before);
}

TEST_F(AddressTest, AddAfterAnEditProposesItsTextsAndSaveNeedsTypeAndText) {
    seam.onModal("TfrmAddress", [&](QDialog& form) { return closeWith(form, "btnCancel"); });
    dialog.EditAddress(std::stoll(service), TfrmAddress::amEdit);
    seam.onModal("TfrmAddress", [&](QDialog& form) {
        auto& save = control<QPushButton>(form, "_Save");
        EXPECT_EQ(control<QPlainTextEdit>(form, "_text").toPlainText(), "ул. Лётная, 1");   // the texts shown last
        EXPECT_EQ(control<QPlainTextEdit>(form, "_rmk").toPlainText(), "приёмная");
        EXPECT_TRUE(save.isEnabled());
        // Blanks alone do not count as text, so the button is disabled although the editor is not
        // empty.
        ui::setControlText(form, "_text", "   ");
        EXPECT_FALSE(save.isEnabled());
        ui::setControlText(form, "_text", "  +7 000 111-22-33 ");
        EXPECT_TRUE(save.isEnabled());
        // Index -1 means that no type is selected. The text is still valid here, so the type alone
        // disables the button.
        control<QComboBox>(form, "_type").setCurrentIndex(-1);
        EXPECT_FALSE(save.isEnabled());
        ui::chooseItem(form, "_type", "Телефон");
        ui::setControlText(form, "_rmk", " дежурный ");
        return closeWith(form, "_Save");
    });
    EXPECT_EQ(dialog.EditAddress(std::stoll(service), TfrmAddress::amAdd), ui::mrOk);
    // The blanks typed around the text and the remark are gone from the stored row. The first
    // address is unchanged, so the proposed texts went into a row of their own.
    EXPECT_EQ(addresses(), "POST ул. Лётная, 1 / приёмная; PHONE +7 000 111-22-33 / дежурный");
}

} // namespace
