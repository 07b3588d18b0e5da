// The dictionaries form and its unit and fleet dialogs on the demo data: what the access letters of
// a category allow, the organisation filter, what closing a page gives back, new elements' ids, and
// the dialogs' saves and cancels.
#include "EntryDb.h"

#include "DBMemo.h"
#include "dlgAcftReg.h"
#include "dlgCatalog.h"
#include "dlgUnit.h"
#include "uDataModule.h"
#include "uSharedForms.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Drives the modal dictionaries form, and the unit and fleet dialogs it opens, through scripts
// instead of a user. A test hands show() a script that runs while the form is open, works its
// controls by name and ends by clicking a closing button. A nested dialog needs its own script
// registered before the call that opens it. Checks inside a script read the data module's
// datasets, while those after show() query the database or the module for what is left once the
// form has closed.
class CatalogTest : public entrytest::EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // A skip in the base only returns from the base's SetUp, so it is tested again here; the
        // forms then stay null, which closeForms() copes with.
        if (IsSkipped()) return;
        mUnit = std::make_unique<TfrmUnit>();
        // The global only borrows the dialog; mUnit owns it.
        frmUnit = mUnit.get();
        mForm = std::make_unique<TfrmCatalog>();
    }
    // The global is cleared before its dialog is destroyed, so it never dangles, and both forms go
    // before the base tears down the module their controls are bound to.
    void closeForms() override {
        frmUnit = nullptr;
        mForm.reset();
        mUnit.reset();
    }
    // The script has to be registered first, because ShowCatalog returns only after the script has
    // closed the form.
    int show(int page, std::function<int(QDialog&)> script) {
        seam.onModal("TfrmCatalog", std::move(script));
        return mForm->ShowCatalog(page);
    }
    std::unique_ptr<TfrmUnit> mUnit;
    std::unique_ptr<TfrmCatalog> mForm;
};

TEST_F(CatalogTest, AccessLettersEnableTheElementEditors) {
    // One row per category letter with the expected state of the controls. C is the mixed case:
    // names and editing are open, while the code and insertion stay closed.
    const struct {
        char letter;
        bool code, names, insertDelete, edit;
    } cases[] = {{'R', false, false, false, false}, {'C', false, true, false, true}, {'F', true, true, true, true}};
    show(2, [&](QDialog& form) -> int {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.letter);
            mForm->WMInputState(50, c.letter);
            EXPECT_EQ(control<QWidget>(form, "_el_txt_code").isEnabled(), c.code);
            EXPECT_EQ(control<QWidget>(form, "_el_txt_name").isEnabled(), c.names);
            EXPECT_EQ(control<QWidget>(form, "_el_full_name").isEnabled(), c.names);
            EXPECT_EQ(control<QWidget>(form, "navElInsert").isEnabled(), c.insertDelete);
            EXPECT_EQ(control<QWidget>(form, "navElEdit").isEnabled(), c.edit);
            // The second letter can only narrow what the category allows: R switches editing off
            // even under F, and F brings back the category's own answer, which under R is still
            // no.
            mForm->WMInputState(51, 'R');
            EXPECT_FALSE(control<QWidget>(form, "navElEdit").isEnabled());
            mForm->WMInputState(51, 'F');
            EXPECT_EQ(control<QWidget>(form, "navElEdit").isEnabled(), c.edit);
        }
        return closeWith(form, "btnExit");
    });
}

TEST_F(CatalogTest, AChosenCategoryListsItsElements) {
    show(2, [&](QDialog& form) -> int {
        EXPECT_TRUE(dm().catalog_list.Locate("txt_code", db::Variant("CODE_ACFT_TURBULANCE"), db::loPartialKey));
        // The element list must have followed the category just located, without rows marked N.
        // The domain is trimmed so that padding in the column cannot spoil the comparison.
        EXPECT_EQ(dm().I_CATALOG.RecordCount(),
                  sqlInt("SELECT count(*) FROM \"CATALOG\" WHERE trim(domain) = 'CODE_ACFT_TURBULANCE' AND valid <> 'N'"));
        // Guards against the comparison above passing as zero equals zero.
        EXPECT_GT(dm().I_CATALOG.RecordCount(), 0);
        ui::setControlText(form, "_catFilter", "turbul");
        EXPECT_EQ(valuesOf(dm().catalog_list, "txt_code"), (std::set<std::string>{"CODE_ACFT_TURBULANCE"}));
        return closeWith(form, "btnExit");
    });
}

TEST_F(CatalogTest, ANewElementAfterASecondOpenLookupsTakesTheNextId) {
    // The fixture has opened the lookups once already, so this is the second opening, on a fresh
    // connection.
    connect();
    dm().OpenLookups("UX");
    // The expected id is one above the highest valid id below 9000, so 812 would give 813, and an
    // empty table gives 0.
    const int next = sqlInt("SELECT COALESCE(MAX(id)+1, 0) FROM \"CATALOG\" WHERE id<9000 AND valid<>'N'");
    show(2, [&](QDialog& form) -> int {
        // The id is assigned on insertion, before any post, and the counter moves on at once: with
        // 813 given to the row, CatalogNextId is 814.
        dm().I_CATALOG.Insert();
        EXPECT_EQ(dm().I_CATALOG.FieldByName("id").AsInteger(), next);
        EXPECT_EQ(dm().CatalogNextId, next + 1);
        dm().I_CATALOG.Cancel();
        return closeWith(form, "btnExit");
    });
}

TEST_F(CatalogTest, OrganisationNamesStartWithTheFilterAndClosingGivesBackWhatPageOneTook) {
    // Remembered before the form opens, so that the pointer can be compared once page one has been
    // closed.
    db::TDataSource* addressMaster = dm().ADDRESS.MasterSource();
    const std::string atsSql = dm().ATS_ORG_AUTH.SQL();
    show(1, [&](QDialog& form) -> int {
        ui::setControlText(form, "_orgFilterText", "Центр");
        EXPECT_EQ(valuesOf(dm().res_ORG_AUTH, "txt_name"), (std::set<std::string>{"Центр УВД Зоревск"}));
        ui::setControlText(form, "_orgFilterText", "Зоревск");   // only contained: not shown
        EXPECT_EQ(dm().res_ORG_AUTH.RecordCount(), 0);
        return closeWith(form, "btnExit");
    });
    EXPECT_EQ(dm().ADDRESS.MasterSource(), addressMaster);
    EXPECT_NE(dm().ATS_ORG_AUTH.SQL().find("K.txt_code in ('ATS','ATC')"), std::string::npos);
    (void)atsSql;
}

TEST_F(CatalogTest, UnitDialogInsertsOnAnOrganisationWithoutUnitsAndCancelLeavesNoRow) {
    // An organisation with no units makes the edit command start a new unit instead of opening an
    // existing one.
    exec("INSERT INTO org_auth (txt_name, code_id) VALUES ('Без подразделений', 'NOUNIT')");
    const int before = sqlInt("SELECT count(*) FROM unit");
    show(1, [&](QDialog& form) -> int {
        EXPECT_TRUE(dm().res_ORG_AUTH.Locate("code_id", db::Variant("NOUNIT")));
        EXPECT_TRUE(dm().res_UNIT.IsEmpty());
        seam.onModal("TfrmUnit", [&](QDialog& unit) {
            EXPECT_EQ(dm().res_UNIT.State(), db::dsInsert);
            EXPECT_FALSE(control<QPushButton>(unit, "btnSave").isEnabled());
            // Takes whichever type comes first, so the test does not depend on the list's wording.
            // A type alone is not enough: Save stays off until the name is filled in too.
            ui::chooseItem(unit, "_unitType", control<QComboBox>(unit, "_unitType").itemText(0).toStdString());
            EXPECT_FALSE(control<QPushButton>(unit, "btnSave").isEnabled());
            ui::setControlText(unit, "_unitName", "Служба");
            EXPECT_TRUE(control<QPushButton>(unit, "btnSave").isEnabled());
            return closeWith(unit, "btnCancel");
        });
        mForm->OnEditUnit();
        // Cancel must end the insertion as well as close the dialog, otherwise the dataset would
        // stay in insert state behind the form.
        EXPECT_EQ(dm().res_UNIT.State(), db::dsBrowse);
        return closeWith(form, "btnExit");
    });
    EXPECT_EQ(sqlInt("SELECT count(*) FROM unit"), before);
}

TEST_F(CatalogTest, FleetDialogFiltersStoresAndKeepsAnEditedRowsPeriod) {
    const int acft = sqlInt("SELECT id FROM aircraft WHERE code_icao = 'A320'");
    exec("INSERT INTO aircraft (code_icao, model_name) VALUES ('B737', 'Boeing 737')");
    // Two registrations of different types, so that the type filter has one to keep and one to
    // drop.
    exec("INSERT INTO aircraft_register (acft, border, register_nr, register_data) VALUES (" + std::to_string(acft) +
         ", 1, 'RA-1', '2020-01-01'), ((SELECT id FROM aircraft WHERE code_icao = 'B737'), 1, 'RA-2', '2020-01-01')");
    show(1, [&](QDialog& form) -> int {
        EXPECT_TRUE(dm().res_ORG_AUTH.Locate("code_id", db::Variant("ZORAOA")));
        seam.onModal("TfrmAcftReg", [&](QDialog& dialog) {
            ui::setControlText(dialog, "_fltType", "A3");
            EXPECT_EQ(valuesOf(dm().r_acft_reg, "register_nr"), (std::set<std::string>{"RA-1"}));
            // With no registration left to pick, Save is off; the filter is put back afterwards so
            // that RA-1 can be stored.
            ui::setControlText(dialog, "_fltType", "XYZ");
            EXPECT_FALSE(control<QPushButton>(dialog, "btnSave").isEnabled());
            ui::setControlText(dialog, "_fltType", "A3");
            control<QDateEdit>(dialog, "_dataWef").setDate(QDate(2021, 3, 4));
            control<QPlainTextEdit>(dialog, "_rmk").setPlainText("аренда");
            return closeWith(dialog, "btnSave");
        });
        // Argument 0 adds a fleet row and 1 edits the current one, as the scripts around these
        // calls show.
        mForm->SpeedButton1Click(0);
        EXPECT_EQ(dm().r_acft_reg.RecordCount(), 2);   // every registration again
        // An edit shows the row's own period and remark, and OK without changes keeps them.
        seam.onModal("TfrmAcftReg", [&](QDialog& dialog) {
            EXPECT_EQ(control<QDateEdit>(dialog, "_dataWef").date(), QDate(2021, 3, 4));
            EXPECT_EQ(control<QPlainTextEdit>(dialog, "_rmk").toPlainText(), "аренда");
            return closeWith(dialog, "btnSave");
        });
        mForm->SpeedButton1Click(1);
        // OK with an empty list stores nothing.
        seam.onModal("TfrmAcftReg", [&](QDialog& dialog) {
            ui::setControlText(dialog, "_fltNumber", "NONE");
            // Answers OK directly, without clicking Save, to reach the storing step with nothing
            // in the list.
            return ui::mrOk;
        });
        mForm->SpeedButton1Click(0);
        return closeWith(form, "btnExit");
    });
    // A count of 1 covers all three dialogs: one row added, the same row edited, nothing from the
    // empty list. With a single row, min() simply reads its values, including the end date, which
    // the test never enters.
    EXPECT_EQ(sql("SELECT count(*) || '|' || min(data_wef) || '|' || min(data_til) || '|' || min(txt_rmk) FROM aircraft_org"),
              "1|2021-03-04|2999-12-31|аренда");
}

TEST_F(CatalogTest, ExportAddsTxtToAnotherExtensionAndAnUnreadableImportStoresNothing) {
    const int acft = sqlInt("SELECT id FROM aircraft WHERE code_icao = 'A320'");
    exec("INSERT INTO aircraft_register (acft, border, register_nr) VALUES (" + std::to_string(acft) + ", 1, 'RA-1')");
    // The upper-case extension does not count as .txt, so the export is expected in list.TXT.txt.
    const std::string base = testing::TempDir() + "/list.TXT";
    // Removes what an earlier run may have left, so the content check cannot pass on an old file.
    std::filesystem::remove(base + ".txt");
    show(0, [&](QDialog& form) -> int {
        // The answers are queued before the click because the question and the file dialog come up
        // during it.
        seam.answerNext(ui::Answer::Yes);
        seam.answerFileDialog(base);
        ui::clickControl(form, "_regExport");
        seam.answerNext(ui::Answer::Yes);
        seam.answerFileDialog(testing::TempDir() + "/no-such-dir/none.txt");
        ui::clickControl(form, "_regImport");
        return closeWith(form, "btnExit");
    });
    // Binary mode keeps the line ending as written, so that \r\n can be checked on every platform.
    std::ifstream in(base + ".txt", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, "ZV;RA-1;A320;01.01.2000\r\n");
    // Each operation shows a question and then its outcome, so the outcomes are boxes 1 and 3. The
    // size is asserted first because the next lines index into the list.
    ASSERT_EQ(seam.boxes().size(), 4u);
    EXPECT_EQ(seam.boxes()[1].box.text, "Экспортировано записей - 1");
    EXPECT_EQ(seam.boxes()[3].box.icon, ui::Icon::Error);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM aircraft_register"), 1);
}

} // namespace
