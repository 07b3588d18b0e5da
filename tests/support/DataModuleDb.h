#pragma once
// A data module connected to a fresh database from the schema template, for tests of the forms that
// work on DM->DB, with two small statements helpers over that connection.

#include "SchemaDb.h"

#include "Query.h"
#include "uDataModule.h"
#include "uTransJournal.h"

#include <string>

namespace schematest {

class DataModuleDbTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        DM = new TDM;
        DM->DB.setDatabaseName(dbName());
        DM->DB.Open();
    }
    void TearDown() override {
        delete FJournal;
        FJournal = nullptr;
        delete DM;
        DM = nullptr;
    }
    // Registers a user with the password "secret" and logs in as him through the journal.
    void logIn(const std::string& nickname, const std::string& userName, int level) {
        run("INSERT INTO \"$register_user\" (nickname, username, password, level, active) VALUES ('" + nickname +
            "', '" + userName + "', md5('secret'), " + std::to_string(level) + ", 'Y')");
        FJournal = new TJournalQVE;
        FJournal->SetDatabase(&DM->DB);
        ASSERT_EQ(FJournal->Login(nickname, "secret"), 0);
    }
    static void run(const std::string& sql) {
        db::TPSQLQuery q(&DM->DB);
        q.setSql(sql);
        q.ExecSQL();
    }
    // The first column of the first row as text ("" for no row).
    static std::string scalar(const std::string& sql) {
        db::TPSQLQuery q(&DM->DB);
        q.setSql(sql);
        q.Open();
        return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
    }
};

} // namespace schematest
