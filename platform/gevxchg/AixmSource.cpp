/*
 * Opens one libpq connection, runs parameterised statements on it and turns text cells into
 * strings, numbers and code texts. The constructor connects first and then loads CATALOG through
 * the same query() that callers use later, so code() and limit() are answered from memory. A
 * failed connection or statement throws AixmError, while a NULL cell reads as an empty text, no
 * number or 0.
 */
#include "AixmSource.h"

#include "AixmValues.h"

#include <charconv>
#include <cstdlib>

namespace aixm {

std::string AixmRows::text(int row, int column) const {
    std::string value = PQgetvalue(mResult.get(), row, column);
    // For an all-blank value find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // string goes; "AB  " finds 1 and erases from 2.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

std::optional<double> AixmRows::number(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    const char* text = PQgetvalue(mResult.get(), row, column);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod consumed nothing, so the cell holds no number; returning its 0 would look like a real
    // value.
    if (end == text) return std::nullopt;
    return value;
}

long long AixmRows::integer(int row, int column) const {
    if (isNull(row, column)) return 0;
    return std::strtoll(PQgetvalue(mResult.get(), row, column), nullptr, 10);
}

AixmSource::AixmSource(const AixmLogin& login) {
    // Empty values leave libpq its defaults (PGHOST, PGPORT ... of the environment).
    const std::string port = login.port > 0 ? std::to_string(login.port) : std::string();
    // Parallel to `values`, both ended by nullptr: a new setting needs an entry at the same
    // position in each.
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", "connect_timeout", nullptr};
    const char* values[] = {login.host.c_str(), port.c_str(), login.database.c_str(), login.user.c_str(),
                            login.password.c_str(), "UTF8", "10", nullptr};
    mConnection.reset(PQconnectdbParams(keys, values, 0));
    if (!mConnection || PQstatus(mConnection.get()) != CONNECTION_OK)
        throw AixmError(mConnection ? PQerrorMessage(mConnection.get()) : "Нет памяти для соединения");
    // Has to follow the status check, since query() uses mConnection. If an id repeats, emplace
    // keeps the first text.
    const AixmRows codes = query("SELECT id, txt_code FROM \"CATALOG\"");
    for (int row = 0; row < codes.size(); ++row) mCodes.emplace(codes.integer(row, 0), codes.text(row, 1));
}

AixmRows AixmSource::query(const std::string& sql, const std::vector<std::string>& params) const {
    std::vector<const char*> values;
    // The pointers borrow from `params`, which outlives the blocking call below.
    for (const std::string& p : params) values.push_back(p.c_str());
    db::PgResult result(PQexecParams(mConnection.get(), sql.c_str(), int(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0));
    // libpq may return no result at all, for instance when memory runs out; the reason is then on
    // the connection, not on the result.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw AixmError(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(mConnection.get()));
    return AixmRows(std::move(result));
}

const std::string& AixmSource::code(const AixmRows& rows, int row, int column) const {
    // Static because a reference is returned; a local empty string would dangle.
    static const std::string kNone;
    if (rows.isNull(row, column)) return kNone;
    const auto found = mCodes.find(rows.integer(row, column));
    return found == mCodes.end() ? kNone : found->second;
}

} // namespace aixm

namespace aixm {

VerticalLimit AixmSource::limit(const AixmRows& rows, int row, int column) const {
    return {rows.number(row, column), code(rows, row, column + 1), code(rows, row, column + 2)};
}

std::string integerArray(const std::vector<long long>& ids) {
    std::string text = "{";
    // A size above 1 means an id already follows the brace: 7 and 12 give "{7,12}", no ids give
    // "{}".
    for (const long long id : ids) text += (text.size() > 1 ? "," : "") + std::to_string(id);
    return text + "}";
}

} // namespace aixm
