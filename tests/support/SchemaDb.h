#pragma once
// A fresh database built from dbcore/sql for each test, and the small helpers the SQL tests share.

#include "PgScratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace schematest {

// The build files of dbcore/sql in the order the create command runs them.
std::vector<std::string> schemaFiles();

// The name of the template database made once per cluster from schemaFiles().
const std::string& schemaTemplate();

// Runs a statement with text parameters and returns the first column of every row.
std::vector<std::string> column(PGconn* conn, const std::string& sql, const std::vector<std::string>& params = {});

// The first column of the first row ("" for NULL or no row).
std::string value(PGconn* conn, const std::string& sql, const std::vector<std::string>& params = {});

// Registers a user (password "secret") unless registered, and logs him in on this connection as the
// journal does; returns the subsession the login drew.
std::string loginUser(PGconn* conn, const std::string& nickname, int level = 0);

// Whether the stored hash of the user's password is that of `password` (read as the cluster's user).
bool passwordIs(PGconn* conn, const std::string& nickname, const std::string& password);

// Connection to `database` as `role` (the private cluster trusts local connections).
testsupport::PgConn connectAs(const std::string& database, const std::string& role);

// Skips the test without the private cluster, otherwise gives it a database from the template.
class SchemaDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    PGconn* db() { return mDb->conn(); }
    const std::string& dbName() const { return mDb->name(); }

private:
    std::unique_ptr<testsupport::ScratchDb> mDb;
};

} // namespace schematest
