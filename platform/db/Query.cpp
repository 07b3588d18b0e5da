/*
 * Turns SQL with named parameters into a numbered statement, gathers the values and runs it
 * through the database object. Setting the text parses it and rebuilds the parameter list in the
 * order of the parsed names, so the parameter at index i supplies $i+1. Both fetch, which must get
 * rows back, and ExecSQL, which reports the affected count, reach the server through run when
 * there are parameters. The setters defined here close the query before they change anything.
 */
#include "Query.h"

#include "Database.h"

#include <cstdlib>

namespace db {

TPSQLQuery::TPSQLQuery(TPSQLDatabase* database, std::string name) : TDataSet(std::move(name)) { setDatabase(database); }

void TPSQLQuery::setSql(std::string sql) {
    Close();
    mSql = std::move(sql);
    mParsed = parseNamedParams(mSql);
    mParams.rebuild(mParsed.names);
}

// The whole text is parsed again, because a quote or comment may run across lines.
void TPSQLQuery::addSql(std::string_view line) {
    std::string sql = mSql;
    if (!sql.empty()) sql += '\n';
    sql += line;
    setSql(std::move(sql));
}

void TPSQLQuery::setRequestLive(bool on) {
    Close();
    mRequestLive = on;
}

void TPSQLQuery::setUpdateTable(std::string designedName) {
    Close();
    mUpdateTable = std::move(designedName);
}

void TPSQLQuery::setKeyFields(std::string names) {
    Close();
    mKeyFields = std::move(names);
}

// `type` comes in as the declared type and is replaced only when the master's field is found, so a
// closed master gives a null of the declared type.
Variant TPSQLQuery::masterValueOf(const TParam& p, TFieldType& type) const {
    TDataSet* master = masterDataSet();
    if (!master || !master->Active()) return {};
    TField* f = master->FindField(p.Name());
    if (!f) return {};
    type = f->DataType();
    return f->Value();
}

BoundValues TPSQLQuery::boundParams() const {
    BoundValues values;
    for (int i = 0; i < mParams.Count(); ++i) {
        const TParam& p = mParams.Items(i);
        if (p.Bound()) {
            values.add(p.Value(), p.DataType());
            continue;
        }
        // Stops before anything is sent: skipping a value here would shift all later ones to the
        // wrong $n.
        TDataSet* master = masterDataSet();
        if (!master || !master->FindField(p.Name()))
            fail("no value for parameter '" + p.Name() + "'");
        TFieldType type = p.DataType();
        const Variant v = masterValueOf(p, type);
        values.add(v, type);
    }
    return values;
}

std::vector<Variant> TPSQLQuery::masterValues() const {
    std::vector<Variant> out;
    if (!masterSource()) return out;
    for (int i = 0; i < mParams.Count(); ++i) {
        const TParam& p = mParams.Items(i);
        if (p.Bound()) continue;
        TFieldType type = p.DataType();
        out.push_back(masterValueOf(p, type));
    }
    return out;
}

// The server names an untyped null parameter by its number; the caller knows it by its name.
PgResult TPSQLQuery::run() const {
    try {
        return mPrepared ? database().execPrepared(mParsed.text, boundParams())
                         : database().exec(mParsed.text, boundParams());
    } catch (const ServerError& e) {
        const std::string text = e.what();
        const auto at = text.find("parameter $");
        // Only 42P18 (indeterminate datatype) and 42P08 (ambiguous parameter) get the name added;
        // other errors pass on unchanged.
        if ((e.sqlState != "42P18" && e.sqlState != "42P08") || at == std::string::npos) throw;
        // 11 is the length of "parameter $": from "parameter $2" atoi reads 2, which is names[1].
        // Without a digit it gives 0, and the original error goes on.
        const std::size_t n = std::size_t(std::atoi(text.c_str() + at + 11));
        if (n == 0 || n > mParsed.names.size()) throw;
        throw ServerError(text + "\n(parameter '" + mParsed.names[n - 1] +
                              "' needs a DataType when its value is null)", e.sqlState);
    }
}

PgResult TPSQLQuery::fetch() {
    if (mSql.find_first_not_of(" \t\r\n") == std::string::npos) fail("no SQL statement");
    PgResult res = run();
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) fail("the statement returns no rows; run it with ExecSQL");
    return res;
}

void TPSQLQuery::ExecSQL() {
    if (mSql.find_first_not_of(" \t\r\n") == std::string::npos) fail("no SQL statement");
    // Several statements may stand in one text when nothing is bound.
    PgResult res = mParsed.names.empty() ? database().execScript(mParsed.text) : run();
    // The count is text inside the result, so `res` must still be alive here. It is empty for
    // commands that have no count, and std::stoll would throw on that.
    const char* tuples = PQcmdTuples(res.get());
    mRowsAffected = tuples && *tuples ? std::stoll(tuples) : 0;
}

std::optional<unsigned> TPSQLQuery::writeTableOid(const PGresult* result) {
    if (!mRequestLive) return std::nullopt;
    if (!mUpdateTable.empty()) return database().tableOid(mUpdateTable);
    const std::vector<std::string> keys = keyColumnNames();
    const std::string key = keys.empty() ? "id" : keys.front();
    // PQfnumber folds an unquoted name to lower case, so the key is passed quoted.
    const int column = PQfnumber(result, database().quoteIdentifier(key).c_str());
    if (column < 0) fail("no key column '" + key + "' to write the rows back by");
    // The first key column alone decides the table. A computed column has no table, and PQftable
    // then gives InvalidOid.
    const Oid table = PQftable(result, column);
    if (table == InvalidOid) fail("column '" + key + "' does not come from a table; the rows cannot be written back");
    return table;
}

std::vector<std::string> TPSQLQuery::keyColumnNames() const { return splitFieldNames(mKeyFields); }

} // namespace db
