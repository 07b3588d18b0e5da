/*
 * Converts aircraft registrations between semicolon-separated text and the aircraft_register
 * table. For an import, ReadRegistrationFile turns the file into UTF-8 lines; ImportRegistrations
 * parses them one by one and hands the complete ones to RegistrationStore, which resolves aircraft
 * and region to ids and then updates or inserts. For an export, ExportRegistrations formats query
 * rows into lines and WriteRegistrationFile encodes them. The file half and the database half meet
 * only in a vector of lines, so the caller joins them.
 */
#include "AcftRegFile.h"

#include "Codec.h"
#include "DbHelpers.h"
#include "PgHandles.h"
#include "Query.h"
#include "RegionCache.h"

#include <QSaveFile>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Cuts control characters as well as spaces. The cast to unsigned matters: Cyrillic letters are
// UTF-8 bytes above 0x7F, which a signed char would make negative and so strip as blanks.
std::string trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return std::string(text);
}

// "DD.MM.YYYY"; anything else, "NULL" and empty included, is no date.
std::optional<db::TDateTime> lineDate(const std::string& text) {
    // Only the shape is tested here: "31.02.2020" passes, and parseDateTime decides whether it is
    // a date.
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    return db::parseDateTime(text);
}


} // namespace

db::TDateTime MissingImportDate() { return db::encodeDate(2000, 2, 1); }
// Differs from the import default by a month, 01.01.2000 against 01.02.2000. A registration
// exported without a date comes back with 01.01.2000 as an ordinary date, since the line then
// holds a well-formed one.
db::TDateTime MissingExportDate() { return db::encodeDate(2000, 1, 1); }

TRegLine ParseRegistrationLine(const std::string& line) {
    // The added ";" ends the last field, so the loop, which takes only text standing before a ";",
    // also gets a date at the end of the line.
    const std::string text = trimmed(line) + ";";
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(';'); at != std::string::npos && fields.size() < 4; at = text.find(';', start)) {
        fields.push_back(trimmed(std::string_view(text).substr(start, at - start)));
        start = at + 1;
    }
    // Pads a short line so that the four indexes below exist. "RU;123" yields two fields, the
    // other two become empty, and the line is skipped as NoAircraft; an empty line ends as
    // NoRegion.
    fields.resize(4);
    TRegLine result;
    result.Reg.Region = fields[0];
    result.Reg.Number = fields[1];
    result.Reg.Aircraft = fields[2];
    result.Reg.Date = lineDate(fields[3]).value_or(MissingImportDate());
    // The first missing field names the reason. A missing date is no reason to skip, as it has
    // already been replaced by the default.
    if (fields[0].empty()) result.Skip = TRegLineSkip::NoRegion;
    else if (fields[1].empty()) result.Skip = TRegLineSkip::NoNumber;
    else if (fields[2].empty()) result.Skip = TRegLineSkip::NoAircraft;
    return result;
}

std::string FormatRegistrationLine(const std::string& region, const std::string& number, const std::string& aircraft,
                                   const db::Variant& date) {
    const db::TDateTime day = date.isNull() ? MissingExportDate() : date.toDateTime();
    return trimmed(region) + ";" + trimmed(number) + ";" + trimmed(aircraft) + ";" + db::formatDisplayDate(day);
}

std::vector<std::string> ReadRegistrationFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Не удалось прочитать файл \"" + path + "\"");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("Не удалось прочитать файл \"" + path + "\"");
    std::vector<std::string> lines;
    // The whole text is converted before it is split; code page 1251 shares the line-end bytes
    // with UTF-8, so the breaks survive.
    std::istringstream text(win::cp1251ToUtf8(bytes));
    for (std::string line; std::getline(text, line);) {
        // Binary mode leaves the CR in place. Empty lines are kept in the result, so that index +
        // 1 stays the line's number in the file, which ImportRegistrations reports in its errors.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void WriteRegistrationFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += win::utf8ToCp1251(line) + "\r\n";
    // QSaveFile writes to a temporary file and puts it in place on commit(). When open, write or
    // commit fails, the throw destroys the object uncommitted and the old file remains.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw std::runtime_error("Не удалось записать файл \"" + path + "\"");
}

namespace {

// The statements of an import, prepared once for the file.
class RegistrationStore {
public:
    explicit RegistrationStore(db::TPSQLDatabase& database) {
        // An aircraft marked 'N' is not found, so its lines are skipped like those of an unknown
        // code.
        prepare(mAircraft, "SELECT id FROM aircraft WHERE code_icao=:code AND valid<>'N'");
        // Has no test of valid, unlike the aircraft query: a registration marked 'N' must be found
        // here, or a second row would be added for the same region and number.
        prepare(mFind, "SELECT id FROM  aircraft_register WHERE border=:brd and register_nr=:nr");
        // Found again, a registration marked deleted is valid once more.
        prepare(mUpdate, "UPDATE aircraft_register SET acft=:acft,register_data=:date,valid='Y' WHERE id=:id");
        // Leaves valid out, so a new row gets the column's default.
        prepare(mInsert, "INSERT INTO aircraft_register (id, acft, border, register_nr, register_data) "
                         "VALUES (nextval('s_catalog'), :acft, :border, :nr, :date)");
        for (db::TPSQLQuery* q : {&mAircraft, &mFind, &mUpdate, &mInsert}) q->setDatabase(&database);
    }

    // Nothing for a line whose region or aircraft is unknown; true for an update.
    std::optional<bool> store(const TAcftRegistration& reg) {
        // Both ids are resolved before anything is written, so a skipped line leaves no trace in
        // the table.
        const db::Variant aircraft = aircraftId(reg.Aircraft);
        const db::Variant region = RegionIdByIso(reg.Region);
        if (aircraft.isNull() || region.isNull()) return std::nullopt;
        mFind.ParamByName("brd").setValue(region);
        mFind.ParamByName("nr").setAsString(reg.Number);
        mFind.Open();
        const db::Variant existing = mFind.IsEmpty() ? db::Variant() : mFind.Fields(0).Value();
        mFind.Close();
        // Both statements name the aircraft and date parameters alike, so they are filled once for
        // either; only the key differs, region and number for a new row, id for an existing one.
        db::TPSQLQuery& write = existing.isNull() ? mInsert : mUpdate;
        write.ParamByName("acft").setValue(aircraft);
        write.ParamByName("date").setAsDate(reg.Date);
        if (existing.isNull()) {
            write.ParamByName("border").setValue(region);
            write.ParamByName("nr").setAsString(reg.Number);
        } else {
            write.ParamByName("id").setValue(existing);
        }
        write.ExecSQL();
        return !existing.isNull();
    }

private:
    static void prepare(db::TPSQLQuery& query, const char* sql) {
        query.setSql(sql);
        query.setPrepared(true);
    }
    // Remembers misses too, as a null Variant: a code repeated in 500 lines costs one query
    // whether it exists or not. The map lives as long as the store, that is, for one import.
    db::Variant aircraftId(const std::string& code) {
        const auto known = mAircraftIds.find(code);
        if (known != mAircraftIds.end()) return known->second;
        mAircraft.ParamByName("code").setAsString(code);
        mAircraft.Open();
        const db::Variant id = mAircraft.IsEmpty() ? db::Variant() : mAircraft.Fields(0).Value();
        mAircraft.Close();
        return mAircraftIds[code] = id;
    }

    db::TPSQLQuery mAircraft, mFind, mUpdate, mInsert;
    std::map<std::string, db::Variant> mAircraftIds;
};

} // namespace

TRegImportCounts ImportRegistrations(db::TPSQLDatabase& database, const std::vector<std::string>& lines) {
    TRegImportCounts counts;
    RunInTransaction(database, [&] {
        RegistrationStore store(database);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TRegLine line = ParseRegistrationLine(lines[i]);
            if (line.Skip != TRegLineSkip::None) continue;
            try {
                // A line without a known region or aircraft counts in neither total, so Added +
                // Updated may be less than the number of lines. Two lines with the same region and
                // number in one file give Added 1 and Updated 1, because the second finds the row
                // the first has just inserted.
                if (const std::optional<bool> updated = store.store(line.Reg)) ++(*updated ? counts.Updated : counts.Added);
            } catch (const db::ServerError& e) {
                // Rethrown with the line number but the same sqlState, so a caller can still tell
                // errors apart by it. The exception has to leave the lambda, as that is what makes
                // RunInTransaction give up the whole import.
                throw db::ServerError("Строка " + std::to_string(i + 1) + ": " + e.what(), e.sqlState);
            }
        }
    });
    return counts;
}

std::vector<std::string> ExportRegistrations(db::TPSQLDatabase& database) {
    db::TPSQLQuery query(&database);
    // The WHERE test on A.valid also drops registrations without an aircraft row, since a
    // comparison with null is not true; one without a region row stays. Sorting is by the region's
    // id, not its code, and the order within a region is left open.
    query.setSql("SELECT G.txt_code, R.register_nr, A.code_icao, R.register_data FROM aircraft_register R "
                 "LEFT OUTER JOIN \"GEO_BORDER\" G ON G.id = R.border  LEFT OUTER JOIN aircraft A ON A.id = R.acft "
                 "WHERE  R.valid<>'N' AND A.valid<>'N' ORDER BY R.border");
    query.Open();
    std::vector<std::string> lines;
    for (query.First(); !query.Eof(); query.Next())
        lines.push_back(FormatRegistrationLine(query.Fields(0).AsString(), query.Fields(1).AsString(),
                                               query.Fields(2).AsString(), query.Fields(3).Value()));
    return lines;
}
