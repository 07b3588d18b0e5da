/*
 * Holds one libpq connection and runs all SQL through it: Open builds and checks the connection,
 * and the exec functions send statements. Their results pass through checked(), which hands
 * failures to raise() to become a ServerError carrying the SQLSTATE. Work that needs the server
 * takes the connection from handle(), which throws unless Open has succeeded. Table metadata and
 * prepared statement names are cached per connection, so both caches are emptied whenever a
 * connection is made or closed. Attached datasets are closed before the connection goes.
 */
#include "Database.h"

#include "DataSet.h"

#include <algorithm>
#include <cctype>

namespace db {

namespace {

std::string upperAscii(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Drops case, hyphens and underscores so that spellings compare equal: "utf-8" and "UTF8" both
// give "UTF8".
std::string normalizedEncoding(const std::string& name) {
    std::string out;
    for (char c : upperAscii(name))
        if (c != '-' && c != '_') out += c;
    return out;
}

// Splits a designed table name into its parts: quoted parts keep their case ("" is one quote),
// unquoted parts fold to lower case as the server folds them.
std::vector<std::string> nameParts(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false, wasQuoted = false;
    // Example: Sales."My.Table" gives sales and My.Table, since a dot inside quotes does not
    // split. A leading, trailing or doubled dot gives an empty part, which quoteTableName rejects.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (quoted) {
            if (c == '"' && i + 1 < name.size() && name[i + 1] == '"') { part += '"'; ++i; }
            else if (c == '"') quoted = false;
            else part += c;
        } else if (c == '"') {
            quoted = wasQuoted = true;
        } else if (c == '.') {
            parts.push_back(part);
            part.clear();
            wasQuoted = false;
        } else if (c != ' ') {
            part += wasQuoted ? c : char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

TPSQLDatabase::~TPSQLDatabase() {
    Close();
    // Walks a copy because detach() erases from mDataSets, which would invalidate the iterators of
    // a loop over the member itself.
    for (TDataSet* ds : std::vector<TDataSet*>(mDataSets)) ds->setDatabase(nullptr);
}

void TPSQLDatabase::Open() {
    if (Connected()) return;
    // A lost connection is still held here, since Connected() is false for it too; it is dropped
    // before a new one is tried.
    mConn.reset();
    std::vector<std::pair<std::string, std::string>> kv;
    // Empty settings are left out so that libpq applies its own defaults for them.
    auto add = [&](const char* key, const std::string& value) { if (!value.empty()) kv.emplace_back(key, value); };
    add("host", mHost);
    add("port", mPort > 0 ? std::to_string(mPort) : std::string());
    add("dbname", mDatabase);
    add("user", mUser);
    add("password", mPassword);
    add("client_encoding", mCharSet);
    std::string options = "-c DateStyle=ISO,YMD";   // the date texts the fields read
    for (const auto& [key, value] : mParams) {
        // Options are merged into one entry because libpq uses only the last value of a repeated
        // key; a second "options" would discard the DateStyle setting. Other parameters come after
        // the settings above and so override them.
        if (key == "options") options += " " + value;
        else kv.emplace_back(key, value);
    }
    kv.emplace_back("options", options);
    std::vector<const char*> keys, values;
    // The arrays borrow the strings in kv, so kv must not change until the connect call returns.
    for (const auto& [k, v] : kv) { keys.push_back(k.c_str()); values.push_back(v.c_str()); }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The connection stays local until every check has passed, so a failed Open leaves mConn
    // empty.
    PgConnPtr conn(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!conn) throw ServerError("Cannot connect: out of memory", "");
    if (PQstatus(conn.get()) != CONNECTION_OK) throw ServerError(PQerrorMessage(conn.get()), "08001");
    const std::string actual = pg_encoding_to_char(PQclientEncoding(conn.get()));
    if (!mCharSet.empty() && normalizedEncoding(actual) != normalizedEncoding(mCharSet))
        throw ServerError("The server did not accept the client encoding " + mCharSet + " (it uses " + actual + ")", "22023");
    // Replaces libpq's default processor, which prints server notices to stderr.
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    mConn = std::move(conn);
    // Prepared statements belong to one server session, so names from an earlier connection mean
    // nothing to this one.
    mMeta.clear();
    mPrepared.clear();
}

void TPSQLDatabase::Close() {
    for (TDataSet* ds : std::vector<TDataSet*>(mDataSets)) ds->Close();
    mConn.reset();
    mMeta.clear();
    mPrepared.clear();
}

// PQstatus gives the last state libpq noticed without asking the server, so a broken connection
// shows only after a call on it has failed.
bool TPSQLDatabase::Connected() const { return mConn && PQstatus(mConn.get()) == CONNECTION_OK; }

bool TPSQLDatabase::ConnectionLost() const { return mConn && PQstatus(mConn.get()) != CONNECTION_OK; }

PGconn* TPSQLDatabase::handle() const {
    if (!mConn) throw ServerError("The database connection is not open", "08003");
    return mConn.get();
}

// Needs a non-null mConn; res may be null when libpq could not create a result, and the text then
// comes from the connection.
void TPSQLDatabase::raise(PGresult* res) const {
    PGconn* conn = mConn.get();
    if (PQstatus(conn) != CONNECTION_OK) {
        // The server is gone: libpq holds the text; the SQLSTATE is that of a broken connection.
        throw ServerError(std::string("Connection to the database lost: ") + PQerrorMessage(conn), "08006");
    }
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw ServerError(message, state ? state : "");
}

PgResult TPSQLDatabase::checked(PgResult res) const {
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    // A null result counts as fatal, and an empty query string is an error too.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) raise(res.get());
    return res;
}

PgResult TPSQLDatabase::exec(const std::string& sql, const BoundValues& params) const {
    PGconn* conn = handle();
    const auto pointers = params.pointers();
    // The final 0 asks for results as text, which the parsing in tableOid and tableMeta relies on.
    return checked(PgResult(PQexecParams(conn, sql.c_str(), params.count(), params.types.data(), pointers.data(),
                                         nullptr, nullptr, 0)));
}

PgResult TPSQLDatabase::execPrepared(const std::string& sql, const BoundValues& params) const {
    PGconn* conn = handle();
    // The SQL text is the key, so a later call with the same text reuses the parameter types of
    // the first.
    auto it = mPrepared.find(sql);
    if (it == mPrepared.end()) {
        // Entries are only added until the map is cleared, so size plus one is an unused number:
        // the first statement is qv_stmt_1.
        const std::string name = "qv_stmt_" + std::to_string(mPrepared.size() + 1);
        checked(PgResult(PQprepare(conn, name.c_str(), sql.c_str(), params.count(), params.types.data())));
        it = mPrepared.emplace(sql, name).first;
    }
    const auto pointers = params.pointers();
    return checked(PgResult(PQexecPrepared(conn, it->second.c_str(), params.count(), pointers.data(), nullptr, nullptr, 0)));
}

PgResult TPSQLDatabase::execScript(const std::string& sql) const {
    PGconn* conn = handle();
    // PQexec accepts several statements separated by semicolons, which PQexecParams refuses; it
    // stops at the first that fails.
    return checked(PgResult(PQexec(conn, sql.c_str())));   // the last statement's result, or the failed one's
}

void TPSQLDatabase::StartTransaction() {
    if (InTransaction()) throw DatabaseError("A transaction is already active");
    exec("BEGIN");
}

void TPSQLDatabase::Commit() {
    PgResult res = exec("COMMIT");
    // A transaction that failed earlier is rolled back by COMMIT; that is no success.
    if (std::string(PQcmdStatus(res.get())) == "ROLLBACK")
        throw DatabaseError("The transaction was rolled back because a statement in it failed");
}

void TPSQLDatabase::Rollback() { exec("ROLLBACK"); }

bool TPSQLDatabase::InTransaction() const {
    if (!mConn) return false;
    const PGTransactionStatusType st = PQtransactionStatus(mConn.get());
    // A failed transaction still counts, because it stays open until it is rolled back.
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

// Quoting makes case significant, so rolling back to or releasing the savepoint needs the same
// spelling.
void TPSQLDatabase::Savepoint(const std::string& name) { exec("SAVEPOINT " + quoteIdentifier(name)); }

void TPSQLDatabase::RollbackToSavepoint(const std::string& name) {
    exec("ROLLBACK TO SAVEPOINT " + quoteIdentifier(name));
}

void TPSQLDatabase::ReleaseSavepoint(const std::string& name) { exec("RELEASE SAVEPOINT " + quoteIdentifier(name)); }

int TPSQLDatabase::BackendPID() const { return PQbackendPID(handle()); }

std::string TPSQLDatabase::quoteIdentifier(std::string_view name) const {
    // Escaping depends on the connection's encoding, so even quoting a name needs an open
    // connection.
    PgText text(PQescapeIdentifier(handle(), name.data(), name.size()));
    if (!text) throw ServerError(PQerrorMessage(handle()), "");
    return text.get();
}

std::string TPSQLDatabase::quoteTableName(std::string_view designedName) const {
    std::string out;
    for (const auto& part : nameParts(designedName)) {
        if (part.empty()) throw DatabaseError("Invalid table name '" + std::string(designedName) + "'");
        if (!out.empty()) out += '.';
        out += quoteIdentifier(part);
    }
    return out;
}

Oid TPSQLDatabase::tableOid(std::string_view designedName) const {
    BoundValues p;
    p.add(Variant(quoteTableName(designedName)));
    // An unqualified name is resolved through the server's search path; an unknown table raises a
    // ServerError.
    PgResult res = exec("SELECT $1::regclass::oid", p);
    return Oid(std::stoul(PQgetvalue(res.get(), 0, 0)));
}

const TableMeta& TPSQLDatabase::tableMeta(Oid table) const {
    // A cached entry is returned without asking the server, so later changes to the table's
    // columns are not seen until the cache is cleared. Clearing also ends the life of the returned
    // reference.
    if (auto it = mMeta.find(table); it != mMeta.end()) return it->second;
    BoundValues p;
    p.add(Variant(static_cast<long long>(table)), ftLargeint);
    PgResult res = exec(
        "SELECT n.nspname, c.relname, a.attnum, a.attname, "
        "       EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary "
        "               AND a.attnum = ANY (i.indkey)) "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE c.oid = $1::oid ORDER BY a.attnum", p);
    if (PQntuples(res.get()) == 0) throw DatabaseError("No table with oid " + std::to_string(table));
    TableMeta meta;
    meta.oid = table;
    meta.quotedName = quoteIdentifier(PQgetvalue(res.get(), 0, 0)) + "." + quoteIdentifier(PQgetvalue(res.get(), 0, 1));
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        const std::string column = PQgetvalue(res.get(), r, 3);
        // Keyed by attribute number, which can have gaps: after the third of four columns is
        // dropped, the keys are 1, 2 and 4.
        meta.columns[std::stoi(PQgetvalue(res.get(), r, 2))] = column;
        // Key columns are collected in table order, not index order: a key on (b, a) in a table
        // (a, b) gives a, b.
        if (std::string(PQgetvalue(res.get(), r, 4)) == "t") meta.primaryKey.push_back(column);
    }
    return mMeta.emplace(table, std::move(meta)).first->second;
}

void TPSQLDatabase::attach(TDataSet* ds) {
    if (std::find(mDataSets.begin(), mDataSets.end(), ds) == mDataSets.end()) mDataSets.push_back(ds);
}

void TPSQLDatabase::detach(TDataSet* ds) { std::erase(mDataSets, ds); }

} // namespace db
