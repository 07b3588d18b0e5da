#pragma once
// A data module connected to a fresh database from the schema template, for tests of the forms that
// work on DM->DB, with two small statements helpers over that connection.

#include "SchemaDb.h"

#include "Query.h"
#include "uDataModule.h"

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
        delete DM;
        DM = nullptr;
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
