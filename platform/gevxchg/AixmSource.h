#pragma once
// The export's own database connection: libpq with every value bound as a parameter, the rows of
// a result by column, and the code lists' texts by id.

#include "AixmValues.h"
#include "PgHandles.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace aixm {

struct AixmLogin {
    std::string host, database, user, password;   // UTF-8
    int port = 5432;
};

// The rows of one statement, read by row and column number.
class AixmRows {
public:
    explicit AixmRows(db::PgResult result) : mResult(std::move(result)) {}
    int size() const { return PQntuples(mResult.get()); }
    bool isNull(int row, int column) const { return PQgetisnull(mResult.get(), row, column) != 0; }
    // The text with trailing blanks removed (char(n) columns pad); "" for NULL.
    std::string text(int row, int column) const;
    std::optional<double> number(int row, int column) const;
    long long integer(int row, int column) const;   // 0 for NULL

private:
    db::PgResult mResult;
};

// Ids as the text of an integer array, bound to "= ANY($n::integer[])".
std::string integerArray(const std::vector<long long>& ids);

class AixmSource {
public:
    // Throws AixmError with the server's reason when the connection is refused.
    explicit AixmSource(const AixmLogin& login);

    AixmRows query(const std::string& sql, const std::vector<std::string>& params = {}) const;
    // The trimmed txt_code of the "CATALOG" row whose id the column holds; "" for NULL and for an
    // id the list lacks.
    const std::string& code(const AixmRows& rows, int row, int column) const;

    // The value of `column`, the unit of the next and the reference code of the one after.
    VerticalLimit limit(const AixmRows& rows, int row, int column) const;

private:
    db::PgConnPtr mConnection;
    std::unordered_map<long long, std::string> mCodes;
};

} // namespace aixm
