#pragma once
// A database of its own per test with the data module and the journal created as the start-up
// creates them, the scripted seam installed and a settings file in a folder of the test's own.

#include "SchemaDb.h"
#include "ScriptedSeam.h"

#include "Database.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace sessiontest {

// Registers a user with that password (md5 as the server computes it); returns the id.
int addUser(PGconn* conn, const std::string& nickname, const std::string& userName, const std::string& password,
            int level = 0, const std::string& active = "Y");

class SessionTest : public schematest::SchemaDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a connection of the dataset layer to the test's database as the users' role.
    void openAsUser(db::TPSQLDatabase& database);
    std::string iniPath() const { return mDir.filePath("host.ini").toStdString(); }
    // Writes the connection keys of section "QVE" so that the dialog starts on the test's database.
    void writeConnectionSettings();
    std::string sql(const std::string& statement, const std::vector<std::string>& params = {}) {
        return schematest::value(db(), statement, params);
    }

    ui::ScriptedSeam mSeam;
    std::unique_ptr<ui::SeamOverride> mUse;
    QTemporaryDir mDir;
};

} // namespace sessiontest
