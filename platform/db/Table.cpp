/*
 * Builds and runs the SELECT for one table, adding a WHERE for the link to a master and an ORDER
 * BY for a stable sequence. The link pairs columns by position: linkFields gives the detail's
 * columns and masterValues the master's values, and both have one entry per name in MasterFields.
 * The same pairs filter the rows in fetch and fill a new row in fillLinkFields.
 */
#include "Table.h"

#include "Database.h"
#include "Param.h"
#include "SqlParams.h"

namespace db {

TPSQLTable::TPSQLTable(TPSQLDatabase* database, std::string name) : TDataSet(std::move(name)) { setDatabase(database); }

void TPSQLTable::setTableName(std::string name) {
    Close();
    mTableName = std::move(name);
    // Forgets the oid of the former table, so the next TableID looks up the new name.
    mOid = 0;
}

void TPSQLTable::setIndexFieldNames(std::string names) {
    const bool reopen = Active();
    Close();
    mIndexFieldNames = std::move(names);
    if (reopen) Open();
}

void TPSQLTable::setMasterFields(std::string names) {
    Close();
    mMasterFields = std::move(names);
}

void TPSQLTable::setReadOnly(bool on) {
    Close();
    mReadOnly = on;
}

unsigned TPSQLTable::TableID() const {
    if (mTableName.empty()) fail("no table name");
    // The cached oid counts only while the table is open. A closed table asks again, so one that
    // was dropped and created anew is found under its new oid.
    if (!Active() || mOid == 0) mOid = database().tableOid(mTableName);
    return mOid;
}

std::vector<std::string> TPSQLTable::linkFields() const {
    const auto master = splitFieldNames(mMasterFields);
    auto index = splitFieldNames(mIndexFieldNames);
    if (index.size() < master.size())
        fail("IndexFieldNames must name a detail column for each of the MasterFields \"" + mMasterFields + "\"");
    // With IndexFieldNames "airport_id;name" and MasterFields "id", only "airport_id" is left as a
    // link; the full list still sets the order.
    index.resize(master.size());
    return index;
}

std::vector<Variant> TPSQLTable::masterValues() const {
    std::vector<Variant> out;
    if (!masterSource()) return out;
    TDataSet* master = masterDataSet();
    // A closed or empty master still gives one null per name, which keeps this list as long as
    // linkFields and makes values[i] valid for the callers.
    for (const auto& name : splitFieldNames(mMasterFields))
        out.push_back(master && master->Active() && !master->IsEmpty() ? master->FieldByName(name).Value() : Variant());
    return out;
}

PgResult TPSQLTable::fetch() {
    TPSQLDatabase& db = database();
    mOid = TableID();
    const TableMeta& meta = db.tableMeta(mOid);
    std::string sql = "SELECT * FROM " + meta.quotedName;
    BoundValues params;
    if (masterSource()) {
        const auto links = linkFields();
        const auto values = masterValues();
        std::string where;
        for (std::size_t i = 0; i < links.size(); ++i) {
            // The value is added first, so count() is already its own number: the first link gets
            // $1. A null value matches no row, because "= NULL" is not true in SQL, so a detail
            // without a master row comes out empty.
            params.add(values[i]);
            where += (where.empty() ? "" : " AND ") + db.quoteIdentifier(links[i]) + " = $" + std::to_string(params.count());
        }
        if (!where.empty()) sql += " WHERE " + where;
    }
    std::vector<std::string> order = splitFieldNames(mIndexFieldNames);
    if (order.empty()) order = meta.primaryKey;    // a steady order, so that refreshes do not reshuffle
    std::string orderBy;
    for (const auto& column : order) orderBy += (orderBy.empty() ? "" : ", ") + db.quoteIdentifier(column);
    // Without index names and without a primary key no order is asked for, and the server may
    // return the rows in any sequence.
    if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
    return db.exec(sql, params);
}

std::optional<unsigned> TPSQLTable::writeTableOid(const PGresult*) {
    if (mReadOnly) return std::nullopt;
    return TableID();
}

void TPSQLTable::fillLinkFields() {
    if (!masterSource()) return;
    const auto links = linkFields();
    const auto values = masterValues();
    for (std::size_t i = 0; i < links.size(); ++i) FieldByName(links[i]).setValue(values[i]);
}

} // namespace db
