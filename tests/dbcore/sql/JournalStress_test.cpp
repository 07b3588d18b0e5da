// Eight logged-in sessions editing at once through the journal, with undo and redo mixed in: rows of
// their own, transactions on two tables, and rows that several sessions change. Each session keeps
// what its accepted operations imply; at the end the tables hold exactly that, and no operation met a
// deadlock or an error other than the refusal of an undo or redo whose row another session changed.

#include "SchemaDb.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

using namespace schematest;
using testsupport::execSql;

namespace {

constexpr int kSessions = 8;
constexpr int kEdits = 100;
constexpr int kSharedRows = 3;

using Key = std::pair<std::string, std::string>;   // table, id

struct Change {
    Key row;
    std::optional<std::string> before, after;   // txt_name; none: the row does not exist
};

struct Step {
    std::vector<Change> changes;
    int shared = -1;   // the shared row the step changed, -1 for none
};

// The rows several sessions change; each is changed, undone and redone only under its mutex, so that
// the order of those changes, and so the row's expected value, is known.
struct SharedRows {
    std::array<std::string, kSharedRows> ids;
    std::array<std::string, kSharedRows> values;
    std::array<std::mutex, kSharedRows> locks;
};

struct Outcome {
    std::map<Key, std::string> rows;   // the session's own rows as its accepted operations left them
    int deadlocks = 0, refusals = 0, undone = 0, redone = 0;
    std::vector<std::string> errors;
};

const std::string kInsertPoint =
    "INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long) VALUES (8, $1, 553000, 373000) RETURNING id";
const std::string kInsertAerodrome = "INSERT INTO ad_hp (txt_name) VALUES ($1) RETURNING id";

class Session {
public:
    Session(const std::string& database, int number, SharedRows& shared)
        : mConn(connectAs(database, "qve")), mNumber(number), mShared(shared), mRandom(1234u + unsigned(number)) {
        mSubsession = loginUser(mConn.get(), "user" + std::to_string(number));
    }

    void run(int edits) {
        for (int i = 0; i < edits; ++i) {
            const int choice = int(mRandom() % 10);
            if (choice < 2) undo();
            else if (choice < 3) redo();
            else edit(choice);
        }
    }
    Outcome& outcome() { return mOutcome; }

private:
    std::string nextName() { return "s" + std::to_string(mNumber) + "-" + std::to_string(++mCount); }

    // Runs `body` as one transaction; false when the server refused it (the transaction rolled back).
    template <class F>
    bool transaction(F body) {
        try {
            execSql(mConn.get(), "BEGIN");
            body();
            execSql(mConn.get(), "COMMIT");
            return true;
        } catch (const std::runtime_error& e) {
            execSql(mConn.get(), "ROLLBACK");
            const std::string text = e.what();
            if (text.find("deadlock") != std::string::npos) ++mOutcome.deadlocks;
            else if (text.find("Запись изменена другим пользователем") != std::string::npos) ++mOutcome.refusals;
            else mOutcome.errors.push_back(text);
            return false;
        }
    }

    std::optional<Key> anyOwnPoint() {
        std::vector<Key> points;
        for (const auto& [key, name] : mOutcome.rows)
            if (key.first == "significant_point") points.push_back(key);
        if (points.empty()) return std::nullopt;
        return points[mRandom() % points.size()];
    }

    void edit(int choice) {
        Step step;
        const auto own = anyOwnPoint();
        bool done = false;
        if (choice == 3 && own) {   // update of an own row
            const std::string name = nextName();
            done = transaction([&] {
                execSql(mConn.get(), "UPDATE significant_point SET txt_name = '" + name + "' WHERE id = " + own->second);
            });
            step.changes.push_back({*own, mOutcome.rows[*own], name});
        } else if (choice == 4 && own) {   // delete of an own row
            done = transaction([&] { execSql(mConn.get(), "DELETE FROM significant_point WHERE id = " + own->second); });
            step.changes.push_back({*own, mOutcome.rows[*own], std::nullopt});
        } else if (choice == 5 || choice == 6) {   // a shared row, changed by several sessions
            const int shared = int(mRandom() % kSharedRows);
            const std::lock_guard<std::mutex> lock(mShared.locks[std::size_t(shared)]);
            const std::string name = nextName();
            const Key key{"significant_point", mShared.ids[std::size_t(shared)]};
            done = transaction([&] {
                execSql(mConn.get(), "UPDATE significant_point SET txt_name = '" + name + "' WHERE id = " + key.second);
            });
            step.changes.push_back({key, mShared.values[std::size_t(shared)], name});
            step.shared = shared;
            if (done) mShared.values[std::size_t(shared)] = name;
        } else if (choice == 7) {   // one transaction on two tables
            const std::string point = nextName(), aerodrome = nextName();
            std::string pointId, aerodromeId;
            done = transaction([&] {
                pointId = value(mConn.get(), kInsertPoint, {point});
                aerodromeId = value(mConn.get(), kInsertAerodrome, {aerodrome});
            });
            step.changes.push_back({{"significant_point", pointId}, std::nullopt, point});
            step.changes.push_back({{"ad_hp", aerodromeId}, std::nullopt, aerodrome});
        } else {   // a new row of its own
            const std::string name = nextName();
            std::string id;
            done = transaction([&] { id = value(mConn.get(), kInsertPoint, {name}); });
            step.changes.push_back({{"significant_point", id}, std::nullopt, name});
        }
        if (!done) return;
        if (step.shared < 0) applyOwn(step, false);
        mDone.push_back(std::move(step));
        mRedo.clear();   // a new change discards what was undone
    }

    void applyOwn(const Step& step, bool undo) {
        const auto set = [&](const Key& key, const std::optional<std::string>& name) {
            if (name) mOutcome.rows[key] = *name;
            else mOutcome.rows.erase(key);
        };
        if (undo)
            for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) set(it->row, it->before);
        else
            for (const Change& c : step.changes) set(c.row, c.after);
    }

    // Undo or redo of the session's latest step in that direction, as the server takes it.
    void replay(std::vector<Step>& from, std::vector<Step>& to, bool undo) {
        const char* call = undo ? "undo" : "redo";
        if (from.empty()) {
            const bool ok = transaction([&] { value(mConn.get(), std::string("SELECT ") + call + "(" + mSubsession + ")"); });
            if (!ok) mOutcome.errors.push_back(std::string(call) + " of nothing failed");
            return;
        }
        Step& step = from.back();
        std::unique_lock<std::mutex> lock;
        if (step.shared >= 0) lock = std::unique_lock<std::mutex>(mShared.locks[std::size_t(step.shared)]);
        const std::map<Key, std::string> before = currentOwnRows(step);
        if (!transaction([&] { value(mConn.get(), std::string("SELECT ") + call + "(" + mSubsession + ")"); })) {
            // A refused step changes nothing.
            if (currentOwnRows(step) != before) mOutcome.errors.push_back(std::string("refused ") + call + " changed rows");
            return;
        }
        if (step.shared >= 0) {
            const Change& c = step.changes.front();
            mShared.values[std::size_t(step.shared)] = *(undo ? c.before : c.after);
        } else {
            applyOwn(step, undo);
        }
        ++(undo ? mOutcome.undone : mOutcome.redone);
        to.push_back(std::move(step));
        from.pop_back();
    }
    void undo() { replay(mDone, mRedo, true); }
    void redo() { replay(mRedo, mDone, false); }

    std::map<Key, std::string> currentOwnRows(const Step& step) {
        std::map<Key, std::string> rows;
        for (const Change& c : step.changes) {
            const auto found = column(mConn.get(), "SELECT txt_name FROM " + c.row.first + " WHERE id = $1", {c.row.second});
            if (!found.empty()) rows[c.row] = found.front();
        }
        return rows;
    }

    testsupport::PgConn mConn;
    int mNumber;
    SharedRows& mShared;
    std::mt19937 mRandom;
    std::string mSubsession;
    int mCount = 0;
    std::vector<Step> mDone, mRedo;
    Outcome mOutcome;
};

class JournalStressTest : public SchemaDbTest {};

TEST_F(JournalStressTest, EightSessionsLoseNothingAddNothingAndNeverDeadlock) {
    SharedRows shared;
    for (int i = 0; i < kSharedRows; ++i) {
        shared.values[std::size_t(i)] = "shared-" + std::to_string(i);
        shared.ids[std::size_t(i)] = value(db(), kInsertPoint, {shared.values[std::size_t(i)]});
    }
    for (int i = 0; i < kSessions; ++i)
        execSql(db(), "INSERT INTO \"$register_user\" (nickname, password) VALUES ('user" + std::to_string(i) +
                          "', md5('secret'))");
    std::vector<std::unique_ptr<Session>> sessions;
    for (int i = 0; i < kSessions; ++i) sessions.push_back(std::make_unique<Session>(dbName(), i, shared));
    std::vector<std::thread> threads;
    for (auto& s : sessions) threads.emplace_back([&s] { s->run(kEdits); });
    for (auto& t : threads) t.join();

    std::map<Key, std::string> expected;
    int deadlocks = 0, undone = 0, redone = 0, refusals = 0;
    for (auto& s : sessions) {
        const Outcome& o = s->outcome();
        for (const std::string& e : o.errors) ADD_FAILURE() << e;
        expected.insert(o.rows.begin(), o.rows.end());
        deadlocks += o.deadlocks;
        undone += o.undone;
        redone += o.redone;
        refusals += o.refusals;
    }
    for (int i = 0; i < kSharedRows; ++i) expected[{"significant_point", shared.ids[std::size_t(i)]}] = shared.values[std::size_t(i)];

    std::map<Key, std::string> actual;
    for (const char* table : {"significant_point", "ad_hp"})
        for (const std::string& row : column(db(), std::string("SELECT id || '|' || txt_name FROM ") + table +
                                                       " WHERE txt_name LIKE 's%' OR txt_name LIKE 'shared-%'")) {
            const auto bar = row.find('|');
            actual[{table, row.substr(0, bar)}] = row.substr(bar + 1);
        }
    int lost = 0, extra = 0;
    for (const auto& [key, name] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end() || it->second != name) {
            ++lost;
            ADD_FAILURE() << key.first << " " << key.second << ": expected " << name << ", found "
                          << (it == actual.end() ? "nothing" : it->second);
        }
    }
    for (const auto& [key, name] : actual)
        if (!expected.count(key)) {
            ++extra;
            ADD_FAILURE() << key.first << " " << key.second << " " << name << " should not exist";
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(deadlocks, 0);
    // The run did exercise undo, redo and the refusal of a step another session overtook.
    EXPECT_GT(undone, 0);
    EXPECT_GT(redone, 0);
    EXPECT_GT(refusals, 0);
}

} // namespace
