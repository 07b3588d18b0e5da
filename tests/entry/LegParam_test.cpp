// The leg dialog on the demo STAR ALMOS1B (IF 10, TF 20): the offered terminators, the seqnr of a
// new leg, its defaults, cancelling, replacing, and the clearing of CI legs on save.
#include "EntryDb.h"

#include "Query.h"
#include "Table.h"
#include "uInputProc.h"
#include "uLegParam.h"
#include "uLegParamPictures.h"
#include "uDataModule.h"

#include <QLabel>
#include <set>

#include "DBEditors.h"
#include "Seam.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include <gmock/gmock.h>

namespace {

using entrytest::EntryDbTest;
using ::testing::Contains;
using ::testing::Not;

// Fixture that drives the real leg dialog against the database. A master query holds the one STAR,
// the leg data set follows it, and scripted handlers answer the modal pages. Tests place the
// cursor first, run the dialog, then compare the stored legs with SQL.
class LegDialogTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        if (IsSkipped()) return;
        mStar = sqlInt("SELECT id FROM star WHERE txt_desig='ALMOS1B'");
        // The legs are opened before the form is built and prepared, so the dialog starts on a
        // live data set.
        openLegs();
        mForm = std::make_unique<TfrmLegParam>();
        mForm->PrepareLegDialog(2);
    }
    // The order matters: the form goes first, then the leg data set is closed and the data source
    // detached, and only then is the query destroyed. Otherwise the source would still point to a
    // dead query.
    void closeForms() override {
        mForm.reset();
        // DM can be null here, for instance when there was nothing to set up.
        if (DM) {
            DM->PROC_LEQ.Close();
            DM->_ADPROC.setDataSet(nullptr);
        }
        mProc.reset();
    }
    // Also used to read the legs again after a test has changed them by SQL. The detail set is
    // closed before its master changes and opened last, so it loads the legs of the current master
    // row.
    void openLegs() {
        DM->PROC_LEQ.Close();
        if (!mProc) mProc = std::make_unique<db::TPSQLQuery>(&DM->DB, "proc");
        mProc->setSql("SELECT id FROM star WHERE id=" + std::to_string(mStar));
        mProc->Open();
        DM->_ADPROC.setDataSet(mProc.get());
        DM->PROC_LEQ.Open();
    }
    // Runs the dialog: the selection page answers with the entry starting with `code` (none: left),
    // the leg page with `save`; `offered` gets the selection list.
    bool run(int mode, const std::string& code, bool save = true) {
        // The dialog shows the same form twice, so two handlers are queued under one name: the
        // first answers the selection page, the second the leg page.
        seam.onModal("TfrmLegParam", [&](QDialog& form) {
            auto& list = control<QListWidget>(form, "legList");
            mOffered.clear();
            // Entries look like "TF: Track to fix"; the first two letters are enough to compare
            // codes.
            for (int i = 0; i < list.count(); ++i) mOffered.push_back(list.item(i)->text().left(2).toStdString());
            if (code.empty()) return int(ui::mrCancel);
            const auto found = list.findItems(QString::fromStdString(code + ":"), Qt::MatchStartsWith);
            // A code that is not on offer cancels the page, so run returns false and front() is
            // not called on an empty list.
            if (found.isEmpty()) return int(ui::mrCancel);
            list.setCurrentItem(found.front());
            return int(ui::mrOk);
        });
        seam.onModal("TfrmLegParam", [save](QDialog&) { return save ? int(ui::mrOk) : int(ui::mrCancel); });
        return mForm->EditLeg(mode);
    }
    // Gives the live legs as "10:IF 20:TF". The inner join drops a leg without a type, and a null
    // valid is left out too, because its comparison with 'N' is not true.
    std::string legs() {
        return sql("SELECT string_agg(l.seqnr || ':' || c.txt_code, ' ' ORDER BY l.seqnr) FROM procedure_leg l "
                   "JOIN \"CATALOG\" c ON c.id=l.code_type WHERE l.route=" + std::to_string(mStar) + " AND l.valid<>'N'");
    }
    // Null comes back as the word "null", so it can be told from an empty text. The name is pasted
    // into the SQL as it stands.
    std::string column(int seqnr, const std::string& name) {
        return sql("SELECT coalesce(" + name + "::text, 'null') FROM procedure_leg WHERE route=" + std::to_string(mStar) +
                   " AND seqnr=" + std::to_string(seqnr));
    }
    // The dialog works from the cursor: Add inserts after this leg, Replace and Edit act on it.
    void goToSeqnr(int seqnr) { ASSERT_TRUE(DM->PROC_LEQ.Locate("seqnr", db::Variant(static_cast<long long>(seqnr)))); }

    int mStar = 0;
    std::unique_ptr<db::TPSQLQuery> mProc;
    std::unique_ptr<TfrmLegParam> mForm;
    std::vector<std::string> mOffered;
};

TEST_F(LegDialogTest, AddAfterLastLegOffersAllButIfAndTakesDefaults) {
    goToSeqnr(20);
    ASSERT_TRUE(run(TfrmLegParam::Add, "TF"));
    EXPECT_THAT(mOffered, Not(Contains("IF")));
    EXPECT_THAT(mOffered, Contains("TF"));
    // After the last leg the number grows by ten: 20 + 10 = 30.
    EXPECT_EQ(legs(), "10:IF 20:TF 30:TF");
    // The columns store catalogue ids, so the expected codes are translated first.
    EXPECT_EQ(column(30, "code_type_course"), std::to_string(catalogId("CODE_TYPE_COURSE", "MT")));
    EXPECT_EQ(column(30, "code_speed_ref"), std::to_string(catalogId("CODE_SPEED_REF", "IAS")));
    EXPECT_EQ(column(30, "code_descr_dist_ver"), std::to_string(catalogId("CODE_DESCR_DIST_VER", "B")));
    // The cursor stands on the new leg after the save, ready for the next one.
    EXPECT_EQ(DM->PROC_LEQ.FieldByName("seqnr").AsInteger(), 30);
}

TEST_F(LegDialogTest, AddBetweenLegsAndRenumberOnCollision) {
    goToSeqnr(10);
    ASSERT_TRUE(run(TfrmLegParam::Add, "VA"));
    // Between two legs the new number is the cursor's plus one: 10 + 1 = 11 is free below 20, so
    // nothing moves.
    EXPECT_EQ(legs(), "10:IF 11:VA 20:TF");
    EXPECT_EQ(column(11, "code_type_course"), std::to_string(catalogId("CODE_TYPE_COURSE", "HDG")));
    // 10 and 11 taken with the cursor on 10: the legs become 10, 20, 30 and the new one 11.
    goToSeqnr(10);
    ASSERT_TRUE(run(TfrmLegParam::Add, "TF"));
    // The old 11:VA has become 20 and the old 20:TF has become 30, which leaves 11 free for the
    // new leg.
    EXPECT_EQ(legs(), "10:IF 11:TF 20:VA 30:TF");
}

TEST_F(LegDialogTest, LeavingWritesNothing) {
    goToSeqnr(10);
    // Leaves on the selection page, before a terminator is chosen.
    EXPECT_FALSE(run(TfrmLegParam::Add, ""));
    // Leaves on the second page, when the new leg has its type and defaults but is not saved.
    EXPECT_FALSE(run(TfrmLegParam::Add, "TF", false));
    EXPECT_EQ(legs(), "10:IF 20:TF");
    // Cancelling also puts the cursor back on the leg it started from.
    EXPECT_EQ(DM->PROC_LEQ.FieldByName("seqnr").AsInteger(), 10);
}

TEST_F(LegDialogTest, ReplaceOffersWhatMayFollowThePreviousLeg) {
    goToSeqnr(10);
    ASSERT_TRUE(run(TfrmLegParam::Replace, "CF"));   // the first leg: anything but itself
    EXPECT_THAT(mOffered, Not(Contains("IF")));
    // PI may not open a procedure when a leg is added, yet it is offered here: replacing the first
    // leg excludes nothing but its own code.
    EXPECT_THAT(mOffered, Contains("PI"));
    EXPECT_EQ(legs(), "10:CF 20:TF");
    goToSeqnr(20);
    ASSERT_TRUE(run(TfrmLegParam::Replace, "CI"));   // after CF: neither IF nor TF
    // CF refuses only IF as its follower; TF is missing because it is the code being replaced.
    EXPECT_THAT(mOffered, Not(Contains("IF")));
    EXPECT_THAT(mOffered, Not(Contains("TF")));
    EXPECT_EQ(legs(), "10:CF 20:CI");
}

TEST_F(LegDialogTest, AddAfterPiOffersOnlyCf) {
    exec("UPDATE procedure_leg SET code_type=" + std::to_string(catalogId("CODE_TYPE_PROC_PATH", "PI")) +
         " WHERE route=" + std::to_string(mStar) + " AND seqnr=20");
    // The row was changed behind the data set, so it must be read again or the dialog would still
    // see TF before the new leg.
    openLegs();
    goToSeqnr(20);
    // The list is recorded before the page is cancelled, so a run that saves nothing still shows
    // what was offered.
    EXPECT_FALSE(run(TfrmLegParam::Add, ""));
    EXPECT_THAT(mOffered, ::testing::ElementsAre("CF"));
}

TEST_F(LegDialogTest, SavingCiByRadialClearsItsSegmentPoint) {
    goToSeqnr(20);
    ASSERT_TRUE(run(TfrmLegParam::Replace, "CI"));
    // Replacing the type keeps the point. This must hold first, or the check at the end would pass
    // without the save having cleared anything.
    ASSERT_NE(column(20, "point"), "null");
    // Edit goes straight to the leg page, so one handler is enough.
    seam.onModal("TfrmLegParam", [](QDialog& form) {
        ui::checkControl(form, "rbSegment2", true);
        return int(ui::mrOk);
    });
    ASSERT_TRUE(mForm->EditLeg(TfrmLegParam::Edit));
    EXPECT_EQ(column(20, "point"), "null");
}

// A VA leg locks its course type while it is entered; the lock ends with the dialog.
TEST_F(LegDialogTest, CourseTypeLockEndsWithTheNewLeg) {
    const auto courseTypeEditors = [](QWidget& form) {
        std::vector<dbctrls::TDBComboBoxEh*> editors;
        for (auto* combo : form.findChildren<dbctrls::TDBComboBoxEh*>())
            if (combo->DataField() == "code_type_course") editors.push_back(combo);
        return editors;
    };
    goToSeqnr(20);
    // The two handlers are written out instead of calling run, because the lock has to be looked
    // at while the leg page is open.
    seam.onModal("TfrmLegParam", [](QDialog& form) {
        auto& list = control<QListWidget>(form, "legList");
        list.setCurrentItem(list.findItems("VA:", Qt::MatchStartsWith).front());
        return int(ui::mrOk);
    });
    seam.onModal("TfrmLegParam", [&](QDialog& form) {
        const auto editors = courseTypeEditors(form);
        // Without this check an empty list would let the loop below pass while testing nothing.
        EXPECT_FALSE(editors.empty());
        for (auto* combo : editors) EXPECT_FALSE(combo->isEnabled());
        return int(ui::mrOk);
    });
    ASSERT_TRUE(mForm->EditLeg(TfrmLegParam::Add));
    // The form object outlives the dialog and is used for the next leg, so a lock left on would
    // carry over to it.
    for (auto* combo : courseTypeEditors(*mForm)) EXPECT_TRUE(combo->isEnabled());
}

// Every terminator has a picture of its own at the index of its code; none for other codes.
TEST(LegPictures, OnePicturePerTerminator) {
    EXPECT_EQ(ProcList().Count(), kPathTerminatorCount);
    EXPECT_EQ(ProcList().Width(), 120);
    EXPECT_EQ(ProcList().Height(), 28);
    std::set<QByteArray> distinct;
    for (int i = 0; i < ProcList().Count(); ++i) {
        const QImage image = ProcList().Draw(i);
        // Images are compared by their raw bytes; two equal pictures would fall together in the
        // set and make it smaller than the count.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(distinct.size(), std::size_t(kPathTerminatorCount));
    QLabel label;
    EXPECT_TRUE(TfrmLegParam::DrawLegIcon(label, "HM"));
    EXPECT_FALSE(label.pixmap().isNull());
    EXPECT_FALSE(TfrmLegParam::DrawLegIcon(label, "XX"));
    // The failed call must also remove the HM picture set just before, or the label would show the
    // wrong leg.
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_FALSE(TfrmLegParam::DrawLegIcon(label, "I"));
}

}  // namespace

namespace {

// The procedure editor on the demo aerodrome UXAA: copying a SID with its live legs in one
// transaction, the tabs and help topics by kind.
class ProcedureEditorTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        if (IsSkipped()) return;
        mForm = std::make_unique<TfrmInputAdRoute>();
    }
    void closeForms() override { mForm.reset(); }
    // Opens the editor on direction 27 of UXAA and runs the script in it.
    int open(int kind, std::function<void(QDialog&)> script) {
        seam.onModal("TfrmInputAdRoute", [script](QDialog& form) {
            // The aerodrome comes first, because the list of directions depends on it.
            ui::chooseItem(form, "vADHP", "Код ИКАО=UXAA");
            ui::chooseItem(form, "_DIR", "Курс=27");
            script(form);
            return int(ui::mrCancel);
        });
        return mForm->OpenProcedureEditor(kind);
    }
    std::unique_ptr<TfrmInputAdRoute> mForm;
};

TEST_F(ProcedureEditorTest, CopyTakesTheLiveLegsWithNewIds) {
    exec("UPDATE sid SET txt_desig='BERIN1' WHERE txt_desig='BERIN1A'");   // room for the "*"
    // A dead leg beside the live ones; copying it as well would give the copy a third leg.
    exec("INSERT INTO procedure_leg (route, seqnr, code_type, valid) SELECT id, 30, NULL, 'N' FROM sid "
         "WHERE txt_desig='BERIN1'");
    open(1, [&](QDialog& form) {
        // The copy asks for confirmation during the click, so the answer has to be waiting.
        seam.answerNext(ui::Answer::Yes);
        ui::clickControl(form, "_copyRte");
    });
    const std::string copy = "(SELECT id FROM sid WHERE txt_desig='*BERIN1')";
    // The copy is valid to the far end date, has no airac and keeps the runway direction of its
    // source.
    EXPECT_EQ(sql("SELECT data_til::text || ' ' || coalesce(airac::text, 'null') || ' ' || "
                  "(rwydir = (SELECT rwydir FROM sid WHERE txt_desig='BERIN1'))::text FROM sid WHERE id=" + copy),
              "2999-12-31 null true");
    // Only the source side filters out dead legs, so one that was copied by mistake would make the
    // two strings differ.
    EXPECT_EQ(sql("SELECT string_agg(seqnr::text || ':' || coalesce(point::text, '-'), ' ' ORDER BY seqnr) "
                  "FROM procedure_leg WHERE route=" + copy),
              sql("SELECT string_agg(seqnr::text || ':' || coalesce(point::text, '-'), ' ' ORDER BY seqnr) "
                  "FROM procedure_leg WHERE valid<>'N' AND route=(SELECT id FROM sid WHERE txt_desig='BERIN1')"));
    EXPECT_EQ(sqlInt("SELECT count(*) FROM procedure_leg a JOIN procedure_leg b ON a.id=b.id AND a.route<>b.route"), 0);
    // Fixes the number as well, so two empty results cannot pass as equal.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM procedure_leg WHERE route=" + copy), 2);
}

TEST_F(ProcedureEditorTest, FailingLegCopyLeavesNoProcedure) {
    exec("UPDATE sid SET txt_desig='BERIN1' WHERE txt_desig='BERIN1A'");
    // The leg with seqnr 20 is refused, when the new SID and its first leg are already inserted.
    exec("CREATE FUNCTION pg_temp_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF NEW.seqnr = 20 THEN RAISE EXCEPTION 'leg refused'; END IF; RETURN NEW; END $$");
    exec("CREATE TRIGGER fail_leg BEFORE INSERT ON procedure_leg FOR EACH ROW EXECUTE FUNCTION pg_temp_fail()");
    open(1, [&](QDialog&) {
        seam.answerNext(ui::Answer::Yes);
        // The slot is called directly, so the exception reaches the expectation without passing
        // through Qt's signal delivery.
        EXPECT_ANY_THROW(mForm->_copyRteClick(false));
    });
    // The SID row itself must be rolled back with its legs.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM sid WHERE txt_desig='*BERIN1'"), 0);
}

TEST_F(ProcedureEditorTest, TabsAndHelpByKind) {
    open(1, [](QDialog& form) { EXPECT_FALSE(form.findChild<QTabWidget*>("_holdctrl")->tabBar()->isVisible()); });
    open(4, [&](QDialog& form) {
        // isVisibleTo asks whether the tabs would show once the form does, so the form need not be
        // on screen.
        EXPECT_TRUE(form.findChild<QTabWidget*>("_holdctrl")->tabBar()->isVisibleTo(&form));
        form.findChild<QTabWidget*>("_holdctrl")->setCurrentIndex(1);
        mForm->Button3Click();
        // The page has to fit a screen of 1024 by 768.
        EXPECT_LE(form.minimumSizeHint().width(), 1024);
        EXPECT_LE(form.minimumSizeHint().height(), 768);
    });
    EXPECT_EQ(DM->NoticeWindow, nullptr);
}

TEST_F(ProcedureEditorTest, AddingLegsThroughTheEditorWithoutLegsAdds) {
    exec("DELETE FROM procedure_leg WHERE route=(SELECT id FROM sid WHERE txt_desig='BERIN1A')");
    open(1, [&](QDialog&) {
        seam.onModal("TfrmLegParam", [this](QDialog& leg) {
            auto& list = control<QListWidget>(leg, "legList");
            // With no previous leg and nothing to replace the exclusion is empty, so the dialog
            // offers the full list.
            EXPECT_EQ(list.count(), int(FillLegList(DM->LegTypes, "").size()));   // a first leg: all
            list.setCurrentItem(list.findItems("IF:", Qt::MatchStartsWith).front());
            return int(ui::mrOk);
        });
        seam.onModal("TfrmLegParam", [](QDialog&) { return int(ui::mrOk); });
        // Replace is requested although there is no leg to replace; the editor turns this into
        // adding, and the first leg gets seqnr 10.
        mForm->OnEditLegClick(TfrmLegParam::Replace);
    });
    EXPECT_EQ(sqlInt("SELECT min(seqnr) FROM procedure_leg WHERE route=(SELECT id FROM sid WHERE txt_desig='BERIN1A')"), 10);
}

// Every listed aerodrome has its common row among the directions; with no aerodrome listed there
// is nothing to hang a procedure on.
TEST_F(ProcedureEditorTest, NoRunwayDirectionDisablesThePanel) {
    // The open helper is not used, because it would choose an aerodrome before the filter could
    // empty the list.
    seam.onModal("TfrmInputAdRoute", [](QDialog& form) {
        control<QLineEdit>(form, "_adhpCode").setText("ZZZZ");
        for (const char* name : {"_panel", "_u_proc", "_insProc"})
            EXPECT_FALSE(form.findChild<QWidget*>(name)->isEnabled()) << name;
        // Listing the aerodrome again must bring the controls back, so their state follows the
        // list both ways.
        control<QLineEdit>(form, "_adhpCode").setText("UXAA");
        for (const char* name : {"_panel", "_u_proc", "_insProc"})
            EXPECT_TRUE(form.findChild<QWidget*>(name)->isEnabled()) << name;
        return int(ui::mrCancel);
    });
    mForm->OpenProcedureEditor(1);
}

TEST_F(ProcedureEditorTest, AerodromeHoldingWithoutPointIsRefused) {
    open(4, [&](QDialog&) {
        DM->I_HOLD.Insert();
        DM->I_HOLD.FieldByName("txt_desig").setAsString("NEW");
        EXPECT_ANY_THROW(DM->I_HOLD.Post());
        // The refused row is still being inserted; Cancel drops it so that the editor can close.
        DM->I_HOLD.Cancel();
    });
    // back() must not be called on an empty list, so the test stops here if no message came.
    ASSERT_FALSE(seam.boxes().empty());
    EXPECT_EQ(seam.boxes().back().box.text, "Укажите точку ожидания");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM holding_procedure WHERE txt_desig='NEW'"), 0);
}

// The en-route page lists the points by the filter; a holding there is copied without its legs.
TEST_F(ProcedureEditorTest, EnRouteHoldingIsCopiedWithoutLegs) {
    exec("INSERT INTO holding_procedure (code_trans_id, txt_desig, data_wef, data_til, mode, valid) "
         "SELECT id, 'ENR1', current_date, '2999-12-31', 'W', 'Y' FROM significant_point WHERE id="
         "(SELECT code_trans_id FROM holding_procedure WHERE txt_desig='ZRV')");
    // The source gets a leg, so a copy without legs proves that they were left out on purpose.
    exec("INSERT INTO procedure_leg (route, seqnr) SELECT id, 10 FROM holding_procedure WHERE txt_desig='ENR1'");
    // The code is trimmed, since padding blanks would spoil the filter text and the item label.
    const std::string point = sql("SELECT trim(code_id) FROM vsign_point WHERE id="
                                  "(SELECT code_trans_id FROM holding_procedure WHERE txt_desig='ENR1')");
    open(4, [&](QDialog& form) {
        form.findChild<QTabWidget*>("_holdctrl")->setCurrentIndex(1);
        ui::clickControl(form, "_IsCodePnt");
        control<QLineEdit>(form, "_spcName").setText(QString::fromStdString(point));
        EXPECT_EQ(DM->HoldPoint.RecordCount(), 1);
        ui::chooseItem(form, "vPoint", "Код=" + point);
        // The copy button works on the current row, so the cursor is put on ENR1 first.
        ASSERT_TRUE(DM->I_HOLD_RTE.Locate("txt_desig", db::Variant(std::string("ENR1"))));
        seam.answerNext(ui::Answer::Yes);
        ui::clickControl(form, "_cpyHoldRte");
    });
    EXPECT_EQ(sqlInt("SELECT count(*) FROM holding_procedure WHERE txt_desig='*ENR1' AND data_til='2999-12-31'"), 1);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM procedure_leg WHERE route=(SELECT id FROM holding_procedure "
                     "WHERE txt_desig='*ENR1')"), 0);
}

TEST(ProcedureEditorPictures, HoldingPointTypes) {
    // The index does not rise with the type: 5 gives 22 while 8 gives 3. A type outside the table,
    // such as 3 or 64, has no image.
    const std::pair<int, std::optional<int>> table[] = {{1, 0}, {2, 1}, {4, 2}, {5, 22}, {8, 3}, {9, 12}, {16, 5},
                                                        {17, 6}, {32, 7}, {34, 8}, {3, std::nullopt}, {64, std::nullopt}};
    for (const auto& [type, image] : table) EXPECT_EQ(TfrmInputAdRoute::HoldPointImage(type), image) << type;
}

}  // namespace
