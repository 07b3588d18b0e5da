// The database version check and the upgrade through psql, against the test's database and upgrade
// scripts in a host folder of the test's own.

#include "SessionFixture.h"

#include "DatabaseVersion.h"
#include "Query.h"
#include "uTaskContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sessiontest {
namespace {

using ::testing::HasSubstr;

// The first point is dropped and the rest must read as an integer: "6.8" becomes "68" and gives
// 68, while "6.8.1" becomes "68.1" and gives 0. Blanks at either end are tolerated; a comma,
// letters or an empty text give 0.
TEST(DatabaseVersionText, ReadsAsIntegerWithoutTheFirstPoint) {
    struct Case { const char* text; int version; };
    for (const Case c : {Case{"6.8", 68}, {"68", 68}, {" 6.8   ", 68}, {"6.8.1", 0}, {"", 0}, {"abc", 0}, {"6,8", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DatabaseVersionOf(c.text), c.version);
    }
}

// Each upgrade test follows one pattern: damage the database through sql(), write scripts if the
// case needs them, queue the answers to the questions, then call check() and compare its result
// with the boxes the seam recorded.
class VersionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) return;
        mDatabase.setDatabaseName(dbName());
        mDatabase.Open();
        // writeScript creates files but no folders, so both levels must exist beforehand:
        // sub-version scripts go straight into Setup.Qve, version scripts into upgrate below it.
        QDir(mDir.path()).mkpath("Setup.Qve/upgrate");
    }
    int check() { return CheckDatabaseVersion(mQuery, dbName(), "Проверка", mDir.path().toStdString()); }
    void writeScript(const std::string& relative, const std::string& text) {
        QFile f(mDir.filePath(QString::fromStdString("Setup.Qve/" + relative)));
        // A failed ASSERT leaves only this helper; the calling test goes on, though already marked
        // as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string version() { return sql("SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = 0"); }

    db::TPSQLDatabase mDatabase;
    // It is given the address of mDatabase, so the order of declaration matters: the query is
    // built after the database and destroyed before it.
    db::TPSQLQuery mQuery{&mDatabase, "version"};
};

// The update that records 6.8. Apart from doing the recording when psql runs it, its presence in a
// script's text decides whether ChooseVersionScripts takes that script.
constexpr const char* kRecordVersion = "UPDATE public.\"CATALOG\" SET TXT_CODE='6.8' WHERE id=0;\n";

// The fresh database already has version 6.8, the udf table and the sub-version row, so no box
// appears. Tests below take one of these away to reach the other branches.
TEST_F(VersionTest, CurrentDatabaseIsUsableWithoutQuestions) {
    EXPECT_EQ(check(), 1);
    EXPECT_TRUE(mSeam.boxes().empty());
}

TEST_F(VersionTest, MissingMarkerMakesTheVersionsIncompatible) {
    // The catalog still says 6.8, so the box shows equal versions on both sides: the missing table
    // alone makes the result 0. No answer is queued, because this branch only reports and offers
    // no upgrade.
    sql("DROP TABLE udf CASCADE");
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text,
              "Несовместимые версии базы данных и комплекса\r\nВерсия базы данных - 6.8\r\nВерсия комплекса - 6.8");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_EQ(mSeam.boxes()[0].box.caption, "Проверка");
}

// The main version is current and only row 15402 is absent, so refusing the update still gives 1.
// Refusing the update of an outdated main version gives 0 instead.
TEST_F(VersionTest, MissingSubVersionIsOfferedAndDecliningKeepsItUsable) {
    sql("DELETE FROM \"GEO_BORDER\" WHERE id = 15402");
    mSeam.answerNext(ui::Answer::No);
    EXPECT_EQ(check(), 1);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Имеется обновление подверсии\r\nОбновить базу данных ?");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Information);
    EXPECT_EQ(mSeam.boxes()[0].box.buttons, ui::Buttons::YesNo);
}

TEST_F(VersionTest, SubVersionScriptRunsThroughPsql) {
    sql("DELETE FROM \"GEO_BORDER\" WHERE id = 15402");
    // The script shipped with the schema is copied, not a made-up one, so its own SQL is exercised
    // too. The restored row 15402 then proves that psql really ran it.
    const std::string script = testsupport::readFile(QORVELL_SQL_DIR "upgrade/upgrate_v6.7.1.sql");
    writeScript("upgrate_v6.7.1.sql", script);
    mSeam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(check(), 1);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[1].box.text, "База данных обновлена !\r\nПовторите попытку подключения.");
    EXPECT_EQ(sql("SELECT trim(world_region) FROM \"GEO_BORDER\" WHERE id = 15402"), "U@");
    EXPECT_TRUE(mDatabase.Connected());
}

TEST_F(VersionTest, OutdatedDatabaseIsOfferedTheUpgradeAndDecliningLeavesItUnusable) {
    sql("UPDATE \"CATALOG\" SET txt_code = '6.7' WHERE id = 0");
    mSeam.answerNext(ui::Answer::No);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text,
              "Устаревшая версия базы данных\r\nВерсия базы данных - 6.7\r\nВерсия комплекса - 6.8\r\n"
              "Обновить базу данных до новой версии ?");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
}

// Without the row the version counts as 0 and is shown as 0.0. That lies below 6.8, so the same
// upgrade question follows as for an old database.
TEST_F(VersionTest, CatalogWithoutVersionRowIsOutdated) {
    sql("DELETE FROM \"CATALOG\" WHERE id = 0");
    mSeam.answerNext(ui::Answer::No);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr("Версия базы данных - 0.0"));
}

TEST_F(VersionTest, UpgradeRunsTheVersionScriptsAndRecordsTheVersion) {
    sql("UPDATE \"CATALOG\" SET txt_code = '6.7' WHERE id = 0");
    writeScript("upgrate/_6.7_v6.8.sql",
                std::string(kRecordVersion) + "SET ROLE qve_owner;\nCREATE TABLE upgrade_mark (id integer);\n");
    mSeam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(check(), 1);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[1].box.text, "База данных обновлена !\r\nПовторите попытку подключения.");
    EXPECT_EQ(version(), "6.8");
    EXPECT_EQ(sql("SELECT count(*) FROM pg_tables WHERE tablename = 'upgrade_mark'"), "1");
    // The table did not exist before and was created under qve_owner, so qve can read it only if
    // rights are granted after the scripts have run.
    EXPECT_EQ(sql("SELECT has_table_privilege('qve', 'upgrade_mark', 'SELECT')"), "t");   // rights set again
}

TEST_F(VersionTest, FailingScriptIsReportedAndTheVersionStays) {
    sql("UPDATE \"CATALOG\" SET txt_code = '6.7' WHERE id = 0");
    // The division by zero stands last on purpose: the version update and the new table have
    // succeeded by then. Finding 6.7 and no table afterwards therefore proves a rollback of the
    // whole script, not merely a stop at the first error.
    writeScript("upgrate/_6.7_v6.8.sql",
                std::string(kRecordVersion) + "SET ROLE qve_owner;\nCREATE TABLE upgrade_mark (id integer);\nSELECT 1/0;\n");
    mSeam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_THAT(mSeam.boxes()[1].box.text, HasSubstr("База данных не обновлена !"));
    EXPECT_THAT(mSeam.boxes()[1].box.text, HasSubstr("_6.7_v6.8.sql"));
    EXPECT_THAT(mSeam.boxes()[1].box.text, HasSubstr("division by zero"));
    EXPECT_EQ(mSeam.boxes()[1].box.icon, ui::Icon::Error);
    EXPECT_EQ(version(), "6.7");   // the script's own update went with its transaction
    EXPECT_EQ(sql("SELECT count(*) FROM pg_tables WHERE tablename = 'upgrade_mark'"), "0");
    EXPECT_TRUE(mDatabase.Connected());
}

// The user agrees, but no script was written. Having nothing to run counts as a failed upgrade:
// the result is 0 and the second box names the folder.
TEST_F(VersionTest, WithoutScriptsTheFolderIsNamed) {
    sql("UPDATE \"CATALOG\" SET txt_code = '6.7' WHERE id = 0");
    mSeam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[1].box.text, "База данных не обновлена !\r\nНе найдена папка Setup.Qve");
}

TEST_F(VersionTest, VersionScriptsAreChosenByTheirNamesAndContent) {
    const std::string body = std::string(kRecordVersion) + "-- a step\n";
    writeScript("upgrate/_6.6_v6.7.sql", body);    // starts below the database's version
    writeScript("upgrate/_6.7_v6.8.sql", body);
    writeScript("upgrate/_6.8_v6.8.sql", body);
    writeScript("upgrate/_6.8_v6.9.sql", body);    // leads past the program's version
    writeScript("upgrate/_6.7_v6.8x.sql", "CREATE TABLE nothing_recorded (id integer); -- no version update\n");
    writeScript("upgrate/_6.7_v6.8y.sql", "UPDATE  public.\"CATALOG\"  SET  TXT_CODE = '6.8' WHERE id = 0;\n-- the blanks do not count\n");
    writeScript("upgrate/short.sql", body);
    const std::string folder = mDir.filePath("Setup.Qve/upgrate").toStdString();
    std::vector<std::string> names;
    // With the bounds 67 and 68 a script must start at 67 or above and end at 68 or below, so the
    // step from 6.8 to 6.8 passes as well. short.sql has the right content but a name without
    // versions, and is left out. The comparison also fixes the order of the paths, here that of
    // the file names, since scripts have to run in sequence.
    for (const std::string& path : ChooseVersionScripts(folder, 67, 68)) names.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"_6.7_v6.8.sql", "_6.7_v6.8y.sql", "_6.8_v6.8.sql"}));
}

} // namespace
} // namespace sessiontest
