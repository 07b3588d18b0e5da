// The sources of information of one object: a source added in the dialog is in the calling form's
// list once the dialog has closed.

#include "DataModuleDb.h"
#include "FormChild.h"

#include "DBEditors.h"
#include "DBMemo.h"
#include "ScriptedSeam.h"
#include "dlgSourceInfo.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

using formtest::child;

class SourceInfoTest : public schematest::DataModuleDbTest {
protected:
    // mUse refers to mSeam, so mSeam is declared first and destroyed last.
    ui::ScriptedSeam mSeam;
    ui::SeamOverride mUse{mSeam};
};

TEST_F(SourceInfoTest, AddedSourceReachesTheCallersList) {
    const long long id = std::stoll(scalar("INSERT INTO org_auth (txt_name) VALUES ('Центр') RETURNING id"));
    // The parameter must be set before the query is opened. The list then stays open during the
    // dialog, as it would in the calling form.
    DM->SrcInfo.ParamByName("id").setAsInteger(id);
    DM->SrcInfo.Open();
    ASSERT_TRUE(DM->SrcInfo.IsEmpty());

    TSourceInfo dialog;
    std::string chosen;
    mSeam.onModal("TSourceInfo", [&](QDialog& form) {
        auto& navigator = child<dbctrls::TDBNavigator>(form, "navSources");
        navigator.button(dbctrls::TDBNavigator::nbInsert)->trigger();
        auto& kind = child<dbctrls::TDBComboBoxEh>(form, "_srcDoc");
        EXPECT_GT(kind.count(), 0);
        kind.setCurrentIndex(0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it by hand to have the choice written to the row.
        emit kind.activated(0);
        chosen = kind.currentText().toStdString();
        child<dbctrls::TDBMemo>(form, "memInformation").setPlainText("Сборник АНИ, изд. 3");
        navigator.button(dbctrls::TDBNavigator::nbPost)->trigger();
        return ui::mrCancel;
    });
    dialog.ShowSource(id, "Центр");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Источник информации Центр");
    ASSERT_EQ(mSeam.modalRuns().size(), 1u);
    // The test does not reopen SrcInfo, so the new row can be in it only if the dialog has
    // refreshed the caller's list. It is there although the script answers mrCancel, because the
    // row was posted before.
    ASSERT_EQ(DM->SrcInfo.RecordCount(), 1);
    EXPECT_EQ(DM->SrcInfo.FieldByName("information").AsString(), "Сборник АНИ, изд. 3");
    EXPECT_EQ(scalar("SELECT txt_name FROM \"CATALOG\" WHERE id = " + DM->SrcInfo.FieldByName("source").AsString()),
              chosen);
    EXPECT_FALSE(DM->I_SrcInfo.Active());
}

TEST(SourceInfo, IsAFixedDialogThatFitsTheScreen) {
    TSourceInfo dialog;
    // Equal minimum and maximum sizes are what make a window fixed in Qt.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 768 - 60);
    // The contents must not ask for more room than the fixed size gives, or they would be cut off.
    EXPECT_TRUE(dialog.sizeHint().width() <= dialog.width() && dialog.sizeHint().height() <= dialog.height());
}

} // namespace
