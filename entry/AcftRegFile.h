#pragma once
// The aircraft registration text file: one registration a line, "region;number;aircraft;date" in
// code page 1251 with CR LF. The line codec, the file's reading and writing, and its import into
// and export from aircraft_register.

#include "Variant.h"

#include <optional>
#include <string>
#include <vector>

namespace db { class TPSQLDatabase; }

// A registration as the file carries it: the region's txt_code, register_nr, the aircraft's
// code_icao and the registration date.
struct TAcftRegistration {
    std::string Region, Number, Aircraft;
    db::TDateTime Date = 0;
};

// Why a line is not imported.
enum class TRegLineSkip { None, NoRegion, NoNumber, NoAircraft };

struct TRegLine {
    TAcftRegistration Reg;
    TRegLineSkip Skip = TRegLineSkip::None;
};

// The date of a line whose fourth field is missing, "NULL" or not a date; and that of an export of
// a registration without date.
db::TDateTime MissingImportDate();
db::TDateTime MissingExportDate();

// Splits a line (UTF-8) into its first four fields, each trimmed; fields after the fourth are
// ignored. The first three must be there.
TRegLine ParseRegistrationLine(const std::string& line);
// The line of a registration, without a ";" after the date; a null date writes 01.01.2000.
std::string FormatRegistrationLine(const std::string& region, const std::string& number,
                                   const std::string& aircraft, const db::Variant& date);

// The lines of a code page 1251 file, in UTF-8; CR LF and LF alone both end a line. A file that
// cannot be read throws with its name.
std::vector<std::string> ReadRegistrationFile(const std::string& path);
// Writes the lines in code page 1251, each ending in CR LF, replacing the file only once all is
// written.
void WriteRegistrationFile(const std::string& path, const std::vector<std::string>& lines);

struct TRegImportCounts {
    int Added = 0, Updated = 0;
};

// Stores the lines in one transaction: a registration of the same region and number (of any
// validity) gets the line's aircraft and date and is valid again, any other is added. Lines with a
// missing field or an unknown region or aircraft are skipped. A database error stores nothing and
// throws naming the line (1-based).
TRegImportCounts ImportRegistrations(db::TPSQLDatabase& database, const std::vector<std::string>& lines);
// The lines of every valid registration of a valid aircraft, by region.
std::vector<std::string> ExportRegistrations(db::TPSQLDatabase& database);
