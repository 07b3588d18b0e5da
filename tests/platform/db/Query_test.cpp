// Queries against the server: parameters bound, never spliced; fields and their values; errors.
#include "DbFixture.h"
#include "Query.h"

#include <gmock/gmock.h>

namespace {

using namespace db;
using dbtest::DbTest;
using ::testing::HasSubstr;

// Runs SQL through the query component against a scratch database and checks both what comes back
// and what the server holds afterwards. Tests set the text, give the parameters values, then call
// Open for rows or ExecSQL for a change; a new value takes effect at the next run, hence the Close
// and Open pairs. Checks through scalar and exec use a second connection, so they see committed
// data only. Where an error's state or text matters, a try block replaces EXPECT_THROW, and FAIL
// returns from the test if nothing is thrown.
class QueryTest : public DbTest {};

TEST_F(QueryTest, NullAndRepeatedParameters) {
    TPSQLQuery q(&db());
    q.setSql("SELECT count(*) AS n FROM rte_seg WHERE (:len IS NULL OR val_len = :len) AND route = :route");
    // The name len stands twice in the text but makes one parameter, so a single value fills both
    // places.
    ASSERT_EQ(q.Params().Count(), 2);
    // The type is set before the value is cleared so that the null reaches the server typed; an
    // untyped null in such a condition is refused, as the date test shows.
    q.ParamByName("len").setDataType(ftFloat);
    q.ParamByName("len").Clear();
    q.ParamByName("route").setAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 3);   // null: every segment of route 1
    q.Close();
    q.ParamByName("len").setAsFloat(20);
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);
}

TEST_F(QueryTest, ParameterLookalikesInStringsAndCastsAreLeftAlone) {
    TPSQLQuery q(&db());
    // Only :v is a parameter: the first colon is inside a string literal, and the double colons
    // are casts, even straight after a parameter name.
    q.setSql("SELECT ':route' AS t, '12'::integer AS i, :v::text AS v");
    ASSERT_EQ(q.Params().Count(), 1);
    q.ParamByName("v").setAsString("x");
    q.Open();
    EXPECT_EQ(q.FieldByName("t").AsString(), ":route");
    EXPECT_EQ(q.FieldByName("i").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("v").AsString(), "x");
}

TEST_F(QueryTest, QuotedTextIsBoundNotSpliced) {
    // Pasted into the statement, the quote and bracket would end the INSERT early and the rest
    // would run as a DROP TABLE.
    const std::string text = "O'Hare'); DROP TABLE note; --";
    TPSQLQuery q(&db());
    q.setSql("INSERT INTO note(text) VALUES (:text)");
    q.ParamByName("text").setAsString(text);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_EQ(scalar("SELECT text FROM note"), text);   // table intact, text unchanged
}

TEST_F(QueryTest, CyrillicTextRoundTrip) {
    const std::string text = "Шереметьево — Ёлкино";
    TPSQLQuery ins(&db());
    ins.setSql("INSERT INTO note(text) VALUES (:t)");
    ins.ParamByName("t").setAsString(text);
    ins.ExecSQL();
    // 11 letters, a space, a dash, a space and 6 letters make 20. In UTF-8 the same text takes 39
    // bytes, so a wrong client encoding would show here.
    EXPECT_EQ(scalar("SELECT length(text) FROM note"), "20");   // characters, not bytes
    TPSQLQuery q(&db());
    q.setSql("SELECT text FROM note");
    q.Open();
    EXPECT_EQ(q.FieldByName("text").AsString(), text);
}

TEST_F(QueryTest, TypedValuesReadBack) {
    TPSQLQuery q(&db());
    q.setSql("SELECT 42 AS i, 2.5::float8 AS f, DATE '2024-03-01' AS d, TIMESTAMP '2024-03-01 12:00' AS ts, "
             "true AS b, 'Y  '::char(3) AS c, NULL::integer AS n");
    q.Open();
    EXPECT_EQ(q.FieldByName("i").DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName("i").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(q.FieldByName("f").AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(q.FieldByName("d").AsDateTime(), encodeDate(2024, 3, 1));
    EXPECT_EQ(q.FieldByName("d").AsString(), "01.03.2024");
    // Date values count in days with the time as a fraction, so noon adds 0.5.
    EXPECT_DOUBLE_EQ(q.FieldByName("ts").AsDateTime(), encodeDate(2024, 3, 1) + 0.5);
    EXPECT_TRUE(q.FieldByName("b").AsBoolean());
    // The padding of a char column is kept by AsString; AsTrimmed is the one that drops it.
    EXPECT_EQ(q.FieldByName("c").AsString(), "Y  ");
    EXPECT_EQ(q.FieldByName("c").AsTrimmed(), "Y");
    EXPECT_EQ(q.FieldByName("c").Size(), 3);
    EXPECT_TRUE(q.FieldByName("n").IsNull());
    // A null reads as 0 or as empty text without an error, so only IsNull tells it from a real
    // value.
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("n").AsString(), "");
}

TEST_F(QueryTest, DateParametersAreSentAsDates) {
    TPSQLQuery q(&db());
    q.setSql("SELECT count(*) AS n FROM note WHERE :d IS NULL OR created = :d");
    q.ParamByName("d").setAsDate(encodeDate(2024, 1, 15));
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
    q.Close();
    // The insert gives no date; the count rises to 1 because the table itself fills created with
    // 15 January 2024.
    exec("INSERT INTO note(text) VALUES ('a')");
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);
    q.Close();
    // Takes away the date type that setAsDate left on the parameter, which would otherwise still
    // type the null.
    q.ParamByName("d").setDataType(ftUnknown);
    q.ParamByName("d").Clear();            // a null with no type gives the server nothing to go by
    try {
        q.Open();
        FAIL() << "an untyped null passed";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState, "42P08");    // ambiguous_parameter
        EXPECT_THAT(e.what(), HasSubstr("parameter 'd' needs a DataType"));
    }
}

TEST_F(QueryTest, DuplicateColumnNamesTakeASuffix) {
    TPSQLQuery q(&db());
    // The join condition fixes P to row 2, so one result row holds route 1 in fields 0 to 2 and
    // route 2 in fields 3 to 5. The second set of names gets the suffix.
    q.setSql("SELECT B.*, P.* FROM route B LEFT JOIN route P ON P.id = 2 WHERE B.id = 1");
    q.Open();
    EXPECT_EQ(q.FieldCount(), 6);
    EXPECT_EQ(q.Fields(3).FieldName(), "id_1");
    EXPECT_EQ(q.FieldByName("txt_desig").AsString(), "A1");
    EXPECT_EQ(q.FieldByName("txt_desig_1").AsString(), "B22");
    EXPECT_EQ(&q.FieldByName("TXT_Desig_1"), &q.Fields(4));   // names in any ASCII case
    q.Close();
    EXPECT_EQ(q.FindField("txt_desig_1"), nullptr);          // the result's fields go with it
    q.setSql("SELECT id AS \"Ид\" FROM route WHERE id = 3");
    q.Open();
    EXPECT_EQ(q.FieldByName("Ид").AsInteger(), 3);
}

TEST_F(QueryTest, BadInputRaisesClearErrorsAndChangesNothing) {
    TPSQLQuery q(&db());
    q.setSql("UPDATE route SET txt_desig = 'X' WHERE id = :id");
    // The parameter has no declared type, so the text goes to the server, which rejects it. With
    // ftInteger declared, as on the parameter further down, the conversion fails on the client
    // instead.
    q.ParamByName("id").setAsString("one");
    try {
        q.ExecSQL();
        FAIL() << "a text for an integer passed";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState, "22P02");   // invalid_text_representation
        EXPECT_THAT(e.what(), HasSubstr("one"));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM route WHERE txt_desig = 'X'"), "0");

    TParam typed("n");
    typed.setDataType(ftInteger);
    EXPECT_THROW(typed.setValue(Variant("abc")), ConversionError);

    // The second argument is the name that error messages put in front, as in "q1: Field 'nosuch'
    // not found".
    TPSQLQuery missing(&db(), "q1");
    missing.setSql("SELECT * FROM route WHERE id = :id");
    try {
        missing.Open();
        FAIL() << "opened without a parameter value";
    } catch (const DatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no value for parameter 'id'"));
    }
    EXPECT_FALSE(missing.Active());
    // The failed Open leaves the query usable: once the value is given, the same object opens.
    missing.ParamByName("id").setAsInteger(1);
    missing.Open();
    try {
        missing.FieldByName("nosuch");
        FAIL() << "found a field that is not there";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "q1: Field 'nosuch' not found");
    }
    EXPECT_THROW(missing.ParamByName("nosuch"), DatabaseError);
    EXPECT_THROW(missing.FieldByName("txt_desig").AsInteger(), ConversionError);
}

TEST_F(QueryTest, OpenOnAStatementWithoutRowsFails) {
    TPSQLQuery q(&db());
    // An UPDATE returns no result set, so Open has nothing to show. Setting valid to itself keeps
    // the data the same even if the statement runs.
    q.setSql("UPDATE route SET valid = valid");
    EXPECT_THROW(q.Open(), DatabaseError);
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, TwoConnectionsAtOnce) {
    TPSQLDatabase other;
    connect(other);
    EXPECT_NE(db().BackendPID(), other.BackendPID());
    db().StartTransaction();
    TPSQLQuery write(&db());
    write.setSql("INSERT INTO note(text) VALUES ('pending')");
    write.ExecSQL();
    TPSQLQuery read(&other);
    read.setSql("SELECT count(*) AS n FROM note");
    read.Open();
    EXPECT_EQ(read.FieldByName("n").AsInteger(), 0);   // not committed yet
    db().Commit();
    // Refresh runs the statement again on the open query; until then it keeps the count of 0 it
    // fetched before the commit.
    read.Refresh();
    EXPECT_EQ(read.FieldByName("n").AsInteger(), 1);
}

TEST_F(QueryTest, CommitAfterAFailedStatementIsNoSuccess) {
    db().StartTransaction();
    TPSQLQuery q(&db());
    q.setSql("INSERT INTO note(text) VALUES ('lost')");
    q.ExecSQL();
    q.setSql("INSERT INTO note(amount) VALUES (-1)");
    EXPECT_THROW(q.ExecSQL(), ServerError);
    // After an error PostgreSQL answers COMMIT with a rollback and reports no error, so Commit has
    // to raise one itself or the caller would take the first insert as saved.
    EXPECT_THROW(db().Commit(), DatabaseError);
    EXPECT_EQ(scalar("SELECT count(*) FROM note"), "0");
}

TEST_F(QueryTest, LostConnectionRaisesAndLeavesTheRowsAlone) {
    TPSQLQuery q(&db());
    q.setSql("SELECT * FROM route ORDER BY id");
    q.Open();
    // Sent over the scratch connection, since the session under test is the one being ended.
    exec("SELECT pg_terminate_backend(" + std::to_string(db().BackendPID()) + ")");
    try {
        q.Refresh();
        FAIL() << "refresh over a dead connection passed";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState, "08006");
        EXPECT_THAT(e.what(), HasSubstr("Connection to the database lost"));
    }
    // The failed refresh does not discard the four rows already fetched, though the database now
    // reports itself disconnected.
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_FALSE(db().Connected());
}

TEST_F(QueryTest, PreparedOncePerConnection) {
    TPSQLQuery q(&db());
    q.setPrepared(true);
    q.setSql("SELECT count(*) FROM rte_seg WHERE route = :route");
    // The server view lists the statements of the current session only, so this must run on the
    // same connection as q. The helper query is not set to prepared, so it adds nothing to the
    // count.
    const auto preparedHere = [&] {
        TPSQLQuery p(&db());
        p.setSql("SELECT count(*) FROM pg_prepared_statements");
        p.Open();
        return p.Fields(0).AsInteger();
    };
    // Route 1 comes round again after route 2, so the runs cover both a changed and a repeated
    // value; three runs must still leave one prepared statement.
    for (const int route : {1, 2, 1}) {
        q.ParamByName("route").setAsInteger(route);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), scalar("SELECT count(*) FROM rte_seg WHERE route = " + std::to_string(route)));
        q.Close();
    }
    EXPECT_EQ(preparedHere(), 1);

    // A new connection has no prepared statements: the next run prepares again.
    db().Close();
    connect(db());
    q.ParamByName("route").setAsInteger(1);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    EXPECT_EQ(preparedHere(), 1);

    q.setSql("SELECT count(*) FROM no_such_table WHERE id = :id");   // the server's message, as unprepared
    q.ParamByName("id").setAsInteger(1);
    EXPECT_THROW(q.Open(), ServerError);
}

// Needs no scratch database, so it is a plain test and has to check for the cluster itself.
TEST(Connection, FailedOpenCarriesTheServersMessage) {
    if (!testsupport::clusterAvailable()) GTEST_SKIP() << "no private PostgreSQL cluster";
    TPSQLDatabase database;
    database.setDatabaseName("no_such_database_here");
    database.setParam("connect_timeout", "15");
    try {
        database.Open();
        FAIL() << "opened a database that does not exist";
    } catch (const ServerError& e) {
        EXPECT_THAT(e.what(), HasSubstr("database \"no_such_database_here\" does not exist"));
    }
    EXPECT_FALSE(database.Connected());
}

} // namespace
