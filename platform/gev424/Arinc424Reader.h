#pragma once
// Reading an ARINC 424 file (record layouts of versions 18 to 22) into record groups: each primary
// record with its continuation records, in file order, and what was skipped, counted and rejected.

#include "Arinc424Messages.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gev424 {

// A primary record with its continuations and the line number of the primary.
struct ReadRecord {
    TArincObject group;
    int line = 0;
    std::string section;   // "PA", "D ", "DB", "EA" ...
};

struct LineNote {
    int line = 0;
    std::string text;
};

struct ArincFile {
    std::vector<ReadRecord> records;           // primaries of known types, in file order
    std::map<std::string, int> recordsPerType; // known types: primaries and continuations
    std::map<std::string, int> unknownTypes;   // record type and section as found ("S  Z" ...)
    int headerRecords = 0;
    std::vector<LineNote> rejected;            // lines that are no record
    std::vector<LineNote> notDecoded;          // records left out, and why
};

// The section of a record: col 5 and the subsection from col 6, or for the airport and heliport
// sections from col 13 when col 6 is blank ("PA", "HC"; "D " for a VHF navaid).
std::string sectionOf(const char* record);

// Reads the text of a file, LF or CRLF. A line that is not 132 columns long is rejected with its
// number; header records and records of unknown types are counted and skipped; a continuation
// joins the primary before it when the columns up to its continuation number match, at most four.
ArincFile readArincText(std::string_view text);

// The ICAO region of each identifier of the file's point and aerodrome records that give one.
std::unordered_map<std::string, std::string> pointRegions(const ArincFile& file);

// Fills the blank ICAO region of a point or aerodrome record with that of a record of the same
// identifier elsewhere in the file.
void fillBlankRegions(ArincFile& file);

// The text of columns first to last (1-based), blanks removed at both ends.
std::string columns(const char* record, int first, int last);

} // namespace gev424
