/*
 * Builds the surroundings a session test runs in: the base class's database, then the scripted
 * seam, then the globals DM and FJournal, which the teardown releases in the reverse order. The
 * helpers add a user row, open a dataset connection as the role qve and fill the settings file.
 */
#include "SessionFixture.h"

#include "IniFile.h"
#include "uDataModule.h"
#include "uTransJournal.h"

#include <cstdlib>

namespace sessiontest {

int addUser(PGconn* conn, const std::string& nickname, const std::string& userName, const std::string& password,
            int level, const std::string& active) {
    return std::stoi(schematest::value(conn,
                                       "INSERT INTO \"$register_user\" (nickname, username, password, level, active) "
                                       "VALUES ($1, $2, md5($3), $4::integer, $5) RETURNING id",
                                       {nickname, userName, password, std::to_string(level), active}));
}

void SessionTest::SetUp() {
    SchemaDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // anything is created.
    if (IsSkipped()) return;
    mUse = std::make_unique<ui::SeamOverride>(mSeam);
    DM = new TDM;
    FJournal = new TJournalQVE;
}

void SessionTest::TearDown() {
    delete FJournal;
    FJournal = nullptr;
    delete DM;
    DM = nullptr;
    mUse.reset();
}

void SessionTest::openAsUser(db::TPSQLDatabase& database) {
    database.setDatabaseName(dbName());
    database.setUserName("qve");
    database.Open();
}

void SessionTest::writeConnectionSettings() {
    win::IniFile ini(iniPath());
    ini.WriteString("QVE", "HOST", "");   // empty: the cluster of PGHOST
    const char* port = std::getenv("PGPORT");
    ini.WriteString("QVE", "PORT", port ? port : "5432");
    ini.WriteString("QVE", "DATABASE", dbName());
    ini.WriteString("QVE", "UserName", "qve");
}

} // namespace sessiontest
