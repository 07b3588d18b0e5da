#pragma once
// A scratch database per test from the dataset fixture's template, with a connection open on it.

#include "Database.h"
#include "PgScratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dbtest {

inline constexpr const char* kTemplate = "qorvell_dataset_fixture";

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::clusterAvailable()) GTEST_SKIP() << "no private PostgreSQL cluster (run scripts/test)";
        testsupport::ensureTemplate(kTemplate, {QORVELL_DB_FIXTURE});
        mScratch = std::make_unique<testsupport::ScratchDb>(kTemplate);
        connect(mDb);
    }
    void TearDown() override {
        mDb.Close();
        mScratch.reset();
    }

    void connect(db::TPSQLDatabase& database) const {
        database.setDatabaseName(mScratch->name());
        database.Open();
    }
    db::TPSQLDatabase& db() { return mDb; }
    // The server's view, through the scratch database's own connection.
    std::string scalar(const std::string& sql) { return testsupport::scalar(mScratch->conn(), sql); }
    void exec(const std::string& sql) { testsupport::execSql(mScratch->conn(), sql); }

    std::unique_ptr<testsupport::ScratchDb> mScratch;
    db::TPSQLDatabase mDb;
};

} // namespace dbtest
