#pragma once
// A database of the schema with the demo data for each test, and a data module connected to it.

#include "PgScratch.h"
#include "ScriptedSeam.h"
#include "uDataModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dmtest {

// The template made once per cluster from dbcore/sql in build order and the demo data.
const std::string& demoTemplate();

class DemoDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first column of the first row, read on a connection of the test's own.
    std::string sql(const std::string& statement);
    void exec(const std::string& statement);
    int sqlInt(const std::string& statement) { return std::stoi(sql(statement)); }
    // The CATALOG id of a valid code, read independently of the data module.
    int catalogId(const std::string& domain, const std::string& code);

    TDM& dm() { return *mDm; }
    const std::string& dbName() const { return mDb->name(); }
    // Connects the module (as the cluster's user unless a role is given).
    void connect(const std::string& role = {});

    ui::ScriptedSeam seam;

private:
    std::unique_ptr<testsupport::ScratchDb> mDb;
    std::unique_ptr<TDM> mDm;
    std::unique_ptr<ui::SeamOverride> mSeam;
};

} // namespace dmtest
