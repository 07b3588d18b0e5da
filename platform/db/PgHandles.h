#pragma once
// Owners of libpq handles and the errors of the dataset layer.

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace db {

struct PgResultFree { void operator()(PGresult* r) const noexcept { PQclear(r); } };
using PgResult = std::unique_ptr<PGresult, PgResultFree>;   // no copies: one owner, one PQclear

struct PgConnFree { void operator()(PGconn* c) const noexcept { PQfinish(c); } };
using PgConnPtr = std::unique_ptr<PGconn, PgConnFree>;

struct PgMemFree { void operator()(char* p) const noexcept { PQfreemem(p); } };
using PgText = std::unique_ptr<char, PgMemFree>;

// A misuse of a dataset, field or parameter (missing field, wrong state, bad value): the caller's
// fault, reported with the dataset's and the field's names.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the server (or libpq, for a lost connection) said, with its SQLSTATE where it gave one.
struct ServerError : DatabaseError {
    ServerError(const std::string& msg, std::string state) : DatabaseError(msg), sqlState(std::move(state)) {}
    std::string sqlState;
};

// A value that cannot be read as the type asked for ("'abc' is not a valid integer value").
struct ConversionError : DatabaseError {
    using DatabaseError::DatabaseError;
};

// The silent abort: a handler (BeforePost, BeforeInsert ...) stops the operation without a
// message. The operation leaves the dataset as it was; whoever runs the operator's action
// catches EAbort and shows nothing.
struct EAbort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace db
