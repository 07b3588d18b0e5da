// Named parameters found in SQL text, and the texts that only look like them.
#include "SqlParams.h"

#include <gtest/gtest.h>

namespace {

using db::parseNamedParams;

// Feeds SQL texts to the parser and checks both halves of its result: the text with its named
// parameters turned into $n, and the list of names that tells which value belongs to which number.
// A row with an empty list is a text without named parameters, which must come back unchanged. The
// last test covers the splitting of field name lists.
struct ParamCase {
    const char* name;
    const char* sql;
    // $n stands for names[n - 1], and a name met again keeps its first number and spelling: ":a,
    // :b, :a" gives $1, $2, $1 with the names a, b.
    const char* expected;
    std::vector<std::string> names;
};

const ParamCase kCases[] = {
    {"plain", "SELECT * FROM t WHERE id=:id", "SELECT * FROM t WHERE id=$1", {"id"}},
    {"repeated name, any case", ":D1 IS NULL OR :d1 BETWEEN a AND b", "$1 IS NULL OR $1 BETWEEN a AND b", {"D1"}},
    {"two names", "VALUES (:a, :b, :a)", "VALUES ($1, $2, $1)", {"a", "b"}},
    {"cast", "SELECT x::integer, :v::text", "SELECT x::integer, $1::text", {"v"}},
    {"inside a string", "SELECT ':notparam', 'it''s :x'", "SELECT ':notparam', 'it''s :x'", {}},
    {"inside an escape string", "SELECT E'\\' :x', :y", "SELECT E'\\' :x', $1", {"y"}},
    {"inside a quoted identifier", "SELECT \"a:b\" FROM \"$table_info\" WHERE id=:id",
     "SELECT \"a:b\" FROM \"$table_info\" WHERE id=$1", {"id"}},
    {"inside a dollar-quoted body", "DO $$ BEGIN x := :y; END $$; SELECT :z",
     "DO $$ BEGIN x := :y; END $$; SELECT $1", {"z"}},
    {"inside comments", "SELECT 1 -- :a\n/* :b /* :c */ */ + :d", "SELECT 1 -- :a\n/* :b /* :c */ */ + $1", {"d"}},
    {"array slice is no parameter", "SELECT a[1:2]", "SELECT a[1:2]", {}},
    {"positional stays", "SELECT $1", "SELECT $1", {}},
    {"name runs to the end", "WHERE regno LIKE :regno", "WHERE regno LIKE $1", {"regno"}},
};

TEST(SqlParams, NamedParametersBecomePositional) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseNamedParams(c.sql);
        EXPECT_EQ(parsed.text, c.expected);
        EXPECT_EQ(parsed.names, c.names);
    }
}

TEST(SqlParams, FieldNameListsSplitOnSemicolons) {
    EXPECT_EQ(db::splitFieldNames(" route ; seqnr"), (std::vector<std::string>{"route", "seqnr"}));
    EXPECT_TRUE(db::splitFieldNames("").empty());
}

} // namespace
