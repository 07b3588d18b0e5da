/*
 * Gives each test a database copied from a template with the demo data, plus a data module
 * published through the global DM. The test's own statements run on the scratch database's
 * separate connection, so they see just what the module has committed.
 */
#include "DemoDb.h"

#include "SchemaDb.h"

namespace dmtest {

const std::string& demoTemplate() {
    static const std::string name = [] {
        std::vector<std::string> files = schematest::schemaFiles();
        files.push_back(QORVELL_DEMO_SETTINGS_SQL);
        files.push_back(std::string(QORVELL_SQL_DIR) + "demo.sql");
        const std::string tpl = "qorvell_demo_tpl";
        testsupport::ensureTemplate(tpl, files);
        return tpl;
    }();
    return name;
}

void DemoDbTest::SetUp() {
    if (!testsupport::clusterAvailable()) GTEST_SKIP() << "no test cluster";
    mDb = std::make_unique<testsupport::ScratchDb>(demoTemplate());
    mSeam = std::make_unique<ui::SeamOverride>(seam);
    mDm = std::make_unique<TDM>();
    DM = mDm.get();
    connect();
}

// This also runs after a skipped SetUp, hence the null check. The module goes before the database,
// so its connection is closed by the time the drop comes.
void DemoDbTest::TearDown() {
    if (mDm) mDm->CloseConnection();
    DM = nullptr;
    mDm.reset();
    mSeam.reset();
    mDb.reset();
}

void DemoDbTest::connect(const std::string& role) {
    mDm->CloseConnection();
    mDm->DB.setDatabaseName(mDb->name());
    mDm->DB.setUserName(role);
    mDm->DB.Open();
}

std::string DemoDbTest::sql(const std::string& statement) { return testsupport::scalar(mDb->conn(), statement); }

void DemoDbTest::exec(const std::string& statement) { testsupport::execSql(mDb->conn(), statement); }

int DemoDbTest::catalogId(const std::string& domain, const std::string& code) {
    // With no matching row sql() gives "" and std::stoi throws, so a missing code fails the test
    // instead of yielding an id.
    return sqlInt("SELECT id FROM \"CATALOG\" WHERE trim(domain) = '" + domain + "' AND trim(txt_code) = '" + code +
                  "' AND valid <> 'N'");
}

} // namespace dmtest
