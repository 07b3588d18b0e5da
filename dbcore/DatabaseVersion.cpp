/*
 * Decides whether a connected database suits this program and, with the user's consent, upgrades
 * it by running SQL scripts through psql. CheckDatabaseVersion drives the work: it looks for the
 * sub-version mark, reads the schema's counts and the stored version in one query, then accepts
 * the database, explains the mismatch or offers an upgrade. The upgrade closes the program's
 * connection, runs each script as its own psql process, reopens the connection and stores the new
 * version. Versions travel as integers of ten times the number shown, so 6.7 is 67, and 0 stands
 * for an unreadable one.
 */
#include "DatabaseVersion.h"

#include "Number.h"
#include "Process.h"
#include "Seam.h"
#include "uTaskContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// What a database must hold for a program version: a domain, a public table, the least numbers of
// public tables, public views and backup tables, and the database versions it accepts. The counts
// are those of the schema that dbcore/sql builds.
struct SchemaMarkers {
    // Both ends of the range are inclusive. The three counts are minimums, so additional tables or
    // views still pass, while the domain and the named table must each be found exactly once.
    int programFrom, programTo;
    const char* domain;
    const char* table;
    int publicTables, publicViews, backupTables;
    int acceptedFrom;   // database versions from this one on (and at least the program's)
};

constexpr SchemaMarkers kMarkers[] = {
    {67, 68, "code_type_apron", "udf", 99, 4, 93, 67},
};

// Null when no row covers the program version; readMarkers then leaves its flags false and the
// version 0, so the database does not count as usable.
const SchemaMarkers* markersOf(int programVersion) {
    for (const SchemaMarkers& m : kMarkers)
        if (programVersion >= m.programFrom && programVersion <= m.programTo) return &m;
    return nullptr;
}

// Both bounds must hold: for program version 68 the row accepts from 67 on, yet a database at 67
// is still turned down.
bool versionAccepted(const SchemaMarkers& m, int programVersion, int databaseVersion) {
    return databaseVersion >= programVersion && databaseVersion >= m.acceptedFrom;
}

// 671 leads to the script upgrate_v6.7.1.sql; the query below counts the row whose presence marks
// that sub-version as installed.
constexpr int kSubVersion = 671;
constexpr const char* kSubVersionMarker =
    "SELECT count(id) FROM \"GEO_BORDER\" WHERE id = 15402 AND trim(world_region) = 'U@'";

// One row per category: letter, count, text.
constexpr const char* kMarkerQuery =
    "SELECT 'T' AS cat, count(tablename) AS cnt, ''::text AS txt FROM pg_catalog.pg_tables WHERE schemaname = 'public' "
    "UNION SELECT 'V', count(viewname), '' FROM pg_catalog.pg_views WHERE schemaname = 'public' "
    "UNION SELECT 'D', count(*), '' FROM information_schema.domains "
    "WHERE domain_schema = 'public' AND domain_catalog = :dbase AND domain_name = :udom "
    "UNION SELECT 'B', count(tablename), '' FROM pg_catalog.pg_tables WHERE schemaname = 'backup' "
    "UNION SELECT 'U', count(tablename), '' FROM pg_catalog.pg_tables WHERE schemaname = 'public' AND tablename = :utab "
    "UNION SELECT 'X', 1, txt_code FROM public.\"CATALOG\" WHERE id = 0";

struct MarkerState {
    bool tables = false, views = false, domain = false, backup = false, table = false, version = false;
    int databaseVersion = 0;
    bool usable() const { return tables && views && domain && backup && table && version; }
};

MarkerState readMarkers(db::TPSQLQuery& query, const std::string& databaseName, const SchemaMarkers* m) {
    MarkerState s;
    query.setSql(kMarkerQuery);
    query.ParamByName("dbase").setAsString(databaseName);
    query.ParamByName("udom").setAsString(m ? m->domain : "");
    query.ParamByName("utab").setAsString(m ? m->table : "");
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        const std::string cat = query.FieldByName("cat").AsTrimmed();
        const long long count = query.FieldByName("cnt").AsLargeInt();
        if (cat.empty() || !m) continue;
        switch (cat.front()) {
        case 'T': s.tables = count >= m->publicTables; break;
        case 'V': s.views = count >= m->publicViews; break;
        case 'D': s.domain = count == 1; break;
        case 'B': s.backup = count >= m->backupTables; break;
        case 'U': s.table = count == 1; break;
        // This row arrives only if "CATALOG" has an entry with id 0; otherwise the version stays 0
        // and its flag false.
        case 'X':
            s.databaseVersion = DatabaseVersionOf(query.FieldByName("txt").AsString());
            s.version = versionAccepted(*m, ProgramVersion, s.databaseVersion);
            break;
        default: break;
        }
    }
    // The checks share the caller's query object, so each one closes it and clears its text for
    // the next.
    query.Close();
    query.clearSql();
    return s;
}

bool subVersionPending(db::TPSQLQuery& query) {
    if (ProgramVersion < 67) return false;
    query.setSql(kSubVersionMarker);
    query.Open();
    const bool present = query.Fields(0).AsLargeInt() > 0;
    query.Close();
    query.clearSql();
    return !present;
}

std::string versionText(int version) { return win::formatFixed(version / 10.0, 1); }

bool askYes(const std::string& text, const std::string& caption, ui::Icon icon) {
    return ui::messageBox(HostMainWindow(), text, caption, icon, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Reports an upgrade's outcome; true when the database was upgraded. The boxes belong to the host's
// main window, as every box of the version check.
bool reportUpgrade(const UpgradeOutcome& outcome, const std::string& caption) {
    switch (outcome.result) {
    case urUpgraded:
        ui::messageBox(HostMainWindow(), "База данных обновлена !\r\nПовторите попытку подключения.", caption, ui::Icon::Information);
        return true;
    case urNoPsql:
        ui::messageBox(HostMainWindow(), "База данных не обновлена !\r\nНе найден путь к PostgreSQL.", caption, ui::Icon::Error);
        return false;
    case urNoScript:
        ui::messageBox(HostMainWindow(), "База данных не обновлена !\r\nНе найдена папка Setup.Qve", caption, ui::Icon::Error);
        return false;
    case urScriptFailed:
        ui::messageBox(HostMainWindow(),
                       "База данных не обновлена !\r\nОшибка в сценарии обновления " + outcome.failedScript + "\r\n" +
                           outcome.psqlOutput,
                       caption, ui::Icon::Error);
        return false;
    }
    return false;
}

std::string joinPath(const std::string& folder, const std::string& tail) {
    return QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(tail)).toStdString();
}

std::optional<int> digitAt(const std::string& name, std::size_t position) {
    // The cast matters: std::isdigit is undefined for a negative char, which a Cyrillic file name
    // in UTF-8 can contain.
    if (position >= name.size() || !std::isdigit(static_cast<unsigned char>(name[position]))) return std::nullopt;
    return name[position] - '0';
}

// Characters 2 and 4 of the name give the version a script starts from, 7 and 9 the one it leads to.
int versionInName(const std::string& name, std::size_t first, std::size_t second) {
    // Positions count from 1, so "v6.6_v6.7.sql" gives 66 for positions 2 and 4, and 67 for 7 and
    // 9. A missing digit makes the result 0.
    const auto a = digitAt(name, first - 1), b = digitAt(name, second - 1);
    return a && b ? *a * 10 + *b : 0;
}

// A version script records its version in "CATALOG" itself, near its start.
bool recordsItsVersion(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    if (text.size() <= 40) return false;
    QByteArray head = text.left(1024);
    // Only blanks are removed, so their number inside the statement is free, but a tab or line
    // break within it, or another letter case, leaves the script unrecognised. The 1024 bytes are
    // counted before the removal.
    head.replace(" ", "");
    return head.contains("UPDATEpublic.\"CATALOG\"SETTXT_CODE=");
}

std::vector<std::string> scriptsFor(const std::string& hostFolder, int databaseVersion, int scriptVersion,
                                    int targetVersion) {
    // A non-zero script version names a single sub-version script: 671 splits into 6, 7 and 1. Its
    // path is built without looking for the file. Zero selects the chain of version scripts from
    // the folder.
    if (scriptVersion != 0) {
        const std::string name = "upgrate_v" + std::to_string(scriptVersion / 100) + "." +
                                 std::to_string(scriptVersion / 10 % 10) + "." + std::to_string(scriptVersion % 10) +
                                 ".sql";
        return {joinPath(hostFolder, "Setup.Qve/" + name)};
    }
    return ChooseVersionScripts(joinPath(hostFolder, "Setup.Qve/upgrate"), databaseVersion, targetVersion);
}

std::vector<std::string> psqlConnectionArguments(const db::TPSQLDatabase& c) {
    // -X keeps a user's psqlrc out. ON_ERROR_STOP makes psql end with a failure status at the
    // first error, which it would otherwise pass over, and --single-transaction rolls the failing
    // script back as a whole.
    std::vector<std::string> args{"-X", "-q", "-v", "ON_ERROR_STOP=1", "--single-transaction"};
    // Unset values are left out so that psql falls back on its own defaults.
    if (!c.Host().empty()) args.insert(args.end(), {"-h", c.Host()});
    if (c.Port() != 0) args.insert(args.end(), {"-p", std::to_string(c.Port())});
    if (!c.UserName().empty()) args.insert(args.end(), {"-U", c.UserName()});
    args.insert(args.end(), {"-d", c.DatabaseName()});
    return args;
}

// The password reaches psql through its environment, never its command line; the scripts are UTF-8.
win::Environment psqlEnvironment(const db::TPSQLDatabase& c) {
    win::Environment env{{"PGCLIENTENCODING", "UTF8"}};
    if (!c.UserPassword().empty()) env.emplace_back("PGPASSWORD", c.UserPassword());
    return env;
}

void recordVersion(db::TPSQLDatabase& connection, std::uint8_t targetVersion) {
    connection.exec("SELECT _setup_role()");
    db::TPSQLQuery q(&connection, "upgrade");
    q.setSql("UPDATE \"CATALOG\" SET txt_code = :version WHERE id = 0");
    q.ParamByName("version").setAsString(versionText(targetVersion));
    q.ExecSQL();
}

} // namespace

int DatabaseVersionOf(const std::string& text) {
    std::string t = QString::fromStdString(text).trimmed().toStdString();
    // Only the first point goes: "6.7" gives 67, while "6.7.1" leaves "67.1" and yields 0.
    if (const auto point = t.find('.'); point != std::string::npos) t.erase(point, 1);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
    const auto value = win::parseInteger(t);
    // Values over 255 count as unreadable, since the version is later narrowed to eight bits.
    return value && *value <= 255 ? static_cast<int>(*value) : 0;
}

std::string FindPsql() {
    const QString onPath = QStandardPaths::findExecutable("psql");
    if (!onPath.isEmpty()) return onPath.toStdString();
    QDir installations("/usr/lib/postgresql");
    QStringList versions = installations.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compares as numbers, newest first: as text "9.6" would come before "16". A folder name that
    // is no number counts as 0 and goes behind the real versions.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versions) {
        const QFileInfo psql(installations.filePath(v + "/bin/psql"));
        if (psql.isFile() && psql.isExecutable()) return psql.filePath().toStdString();
    }
    return {};
}

std::vector<std::string> ChooseVersionScripts(const std::string& folder, int databaseVersion, int targetVersion) {
    std::vector<std::string> chosen;
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) return chosen;
    for (const QString& entry : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        const std::string name = entry.toStdString();
        if (name.size() <= 8) continue;
        const int from = versionInName(name, 2, 4), to = versionInName(name, 7, 9);
        // With database 65 and target 67, v6.5_v6.6 and v6.6_v6.7 stay, while v6.4_v6.5 starts too
        // early and v6.7_v6.8 ends too late.
        if (from < databaseVersion || to > targetVersion) continue;
        const std::string path = dir.filePath(entry).toStdString();
        if (recordsItsVersion(path)) chosen.push_back(path);
    }
    // The paths share one folder, so sorting them puts scripts named in this form in order of
    // their start version, and each finds the schema its predecessor left.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

UpgradeOutcome UpgradeDatabase(db::TPSQLDatabase& connection, const std::string& hostFolder,
                               std::uint8_t databaseVersion, int scriptVersion, std::uint8_t targetVersion) {
    UpgradeOutcome outcome;
    const std::string psql = FindPsql();
    if (psql.empty()) {
        outcome.result = urNoPsql;
        return outcome;
    }
    std::vector<std::string> scripts = scriptsFor(hostFolder, databaseVersion, scriptVersion, targetVersion);
    if (scripts.empty()) return outcome;
    std::sort(scripts.begin(), scripts.end());

    // Ends the program's session so that it holds no locks the scripts would wait for. From here
    // on both exits reopen the connection.
    connection.Close();
    const std::vector<std::string> base = psqlConnectionArguments(connection);
    const win::Environment env = psqlEnvironment(connection);
    // Each script commits on its own: if the second fails, the first one's changes remain,
    // together with the version it recorded, and a later attempt starts from there.
    for (const std::string& script : scripts) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"-f", script});
        const win::ProcessResult run = win::RunProcess(psql, args, env);
        if (!run.succeeded()) {
            connection.Open();
            outcome.result = urScriptFailed;
            outcome.failedScript = QFileInfo(QString::fromStdString(script)).fileName().toStdString();
            outcome.psqlOutput = QString::fromStdString(run.output).trimmed().toStdString();
            return outcome;
        }
    }
    connection.Open();
    // Runs once after the whole chain, through the reopened connection, and sets the target
    // version whatever the last script recorded.
    recordVersion(connection, targetVersion);
    outcome.result = urUpgraded;
    return outcome;
}

int CheckDatabaseVersion(db::TPSQLQuery& query, const std::string& databaseName, const std::string& caption,
                         const std::string& hostFolder) {
    const bool subPending = subVersionPending(query);
    const SchemaMarkers* markers = markersOf(ProgramVersion);
    const MarkerState state = readMarkers(query, databaseName, markers);
    int result = state.usable() ? 1 : 0;
    if (result == 1 && !subPending) return result;

    db::TPSQLDatabase& connection = *query.Database();
    const auto dbVersion = static_cast<std::uint8_t>(state.databaseVersion);
    if (state.databaseVersion >= ProgramVersion) {
        if (subPending) {
            // Declining leaves the result as the markers gave it, so a fitting database is still
            // accepted without the sub-version. The && order runs the upgrade only after a yes.
            if (askYes("Имеется обновление подверсии\r\nОбновить базу данных ?", caption, ui::Icon::Information) &&
                reportUpgrade(UpgradeDatabase(connection, hostFolder, dbVersion, kSubVersion, ProgramVersion), caption))
                result = 1;
        } else {
            // Reached when the version is high enough but another marker, such as a table count or
            // the domain, falls short.
            ui::messageBox(HostMainWindow(),
                           "Несовместимые версии базы данных и комплекса\r\nВерсия базы данных - " +
                               versionText(state.databaseVersion) + "\r\nВерсия комплекса - " + versionText(ProgramVersion),
                           caption, ui::Icon::Error);
        }
        return result;
    }
    // An unreadable version is 0 and so lands here too, shown as 0.0. Script version 0 asks for
    // the version scripts; a sub-version still absent afterwards is offered at the next check.
    if (askYes("Устаревшая версия базы данных\r\nВерсия базы данных - " + versionText(state.databaseVersion) +
                   "\r\nВерсия комплекса - " + versionText(ProgramVersion) + "\r\nОбновить базу данных до новой версии ?",
               caption, ui::Icon::Error) &&
        reportUpgrade(UpgradeDatabase(connection, hostFolder, dbVersion, 0, ProgramVersion), caption))
        result = 1;
    return result;
}
