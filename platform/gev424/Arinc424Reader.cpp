/*
 * Splits ARINC 424 text into lines, sorts each line by its section code and gathers a primary
 * record and the continuations behind it into one group. Reader does this in a single pass: it
 * remembers the last primary, and a line it cannot use goes into the counts or note lists of
 * ArincFile instead of ending the read. Filling blank regions is a separate pass over the finished
 * records, matching them by identifier. Column numbers are 1-based throughout, so column n is
 * index n - 1.
 */
#include "Arinc424Reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace gev424 {

namespace {

// The known record types with the column of their continuation record number; 0 where the type
// has no continuation records this reader attaches.
const std::unordered_map<std::string, int>& knownTypes() {
    static const std::unordered_map<std::string, int> types = {
        {"AS", 0},  {"D ", 22}, {"DB", 22}, {"EA", 22}, {"EM", 22}, {"EP", 39}, {"ER", 39}, {"ET", 0},
        {"EU", 0},  {"EV", 0},  {"HA", 22}, {"HC", 22}, {"HD", 39}, {"HE", 39}, {"HF", 39}, {"HK", 0},
        {"HS", 39}, {"HV", 0},  {"PA", 22}, {"PB", 22}, {"PC", 22}, {"PD", 39}, {"PE", 39}, {"PF", 39},
        {"PG", 22}, {"PI", 22}, {"PK", 0},  {"PL", 22}, {"PM", 22}, {"PN", 22}, {"PP", 0},  {"PR", 0},
        {"PS", 39}, {"PT", 0},  {"PV", 0},  {"R ", 0},  {"RA", 0},  {"TC", 0},  {"TG", 0},  {"UC", 25},
        {"UF", 20}, {"UR", 25},
    };
    return types;
}

// 0 and 1 both mark a primary, and a blank number counts as one too; any other character makes the
// line a continuation.
bool isPrimaryNumber(char c) { return c == '0' || c == '1' || c == ' '; }

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

class Reader {
public:
    explicit Reader(ArincFile& file) : mFile(file) {}

    void take(std::string_view line, int number) {
        // The length must be checked first, because all later steps read fixed columns without a
        // bounds check.
        if (line.size() != std::size_t(kRecordLength)) {
            mFile.rejected.push_back({number, "the line has " + std::to_string(line.size()) + " columns, not 132"});
            return;
        }
        if (line.substr(0, 3) == "HDR") {
            ++mFile.headerRecords;
            return;
        }
        if (line[0] != 'S' && line[0] != 'T') {
            ++mFile.unknownTypes["record type " + std::string(1, line[0])];
            return;
        }
        const std::string section = sectionOf(line.data());
        const auto known = knownTypes().find(section);
        if (known == knownTypes().end()) {
            ++mFile.unknownTypes[section];
            return;
        }
        ++mFile.recordsPerType[section];
        const int column = known->second;
        // Column 0 has to be tested before the index is formed, as it would give -1. For "PA" the
        // column is 22, so index 21 decides.
        if (column == 0 || isPrimaryNumber(line[std::size_t(column - 1)])) addPrimary(line, number, section, column);
        else attachContinuation(line, number, section, column);
    }

private:
    void addPrimary(std::string_view line, int number, const std::string& section, int column) {
        ReadRecord record;
        std::memcpy(record.group.records[0], line.data(), kRecordLength);
        record.group.used = 1;
        record.line = number;
        record.section = section;
        mFile.records.push_back(std::move(record));
        // A type without continuations closes the group, so a later continuation is noted instead
        // of joining it. Unknown or rejected lines leave the flag alone, and a continuation behind
        // them can still reach its primary.
        mContinuable = column > 0;
    }

    // A continuation belongs to the record just before it when every column before its
    // continuation number is the same.
    void attachContinuation(std::string_view line, int number, const std::string& section, int column) {
        ReadRecord* primary = mContinuable && !mFile.records.empty() ? &mFile.records.back() : nullptr;
        if (!primary || primary->section != section ||
            std::memcmp(primary->group.records[0], line.data(), std::size_t(column - 1)) != 0) {
            mFile.notDecoded.push_back({number, section + ": a continuation record without its primary record"});
            return;
        }
        // The count includes the primary: with four continuations it is 5 and the group is full.
        // At 4 there is still room, and the record goes to index 4, the last one.
        if (primary->group.used > kMaxContinuations) {
            mFile.notDecoded.push_back({number, section + ": more than four continuation records"});
            return;
        }
        std::memcpy(primary->group.records[primary->group.used++], line.data(), kRecordLength);
    }

    ArincFile& mFile;
    bool mContinuable = false;
};

// The identifier and region columns of the records whose region may be left blank.
struct RegionColumns {
    int identFirst, identLast, regionFirst;
};

const RegionColumns* regionColumnsOf(const std::string& section) {
    static const RegionColumns navaid{14, 17, 20}, waypoint{14, 18, 20}, aerodrome{7, 10, 11};
    if (section == "D " || section == "DB" || section == "PN") return &navaid;
    if (section == "EA" || section == "PC" || section == "HC") return &waypoint;
    if (section == "PA" || section == "HA") return &aerodrome;
    return nullptr;
}

} // namespace

std::string sectionOf(const char* record) {
    std::string section{record[4], record[5]};
    // A blank column 6 means the subsection stands in column 13: "P " with C there becomes "PC",
    // while "PN" stays as it is.
    if ((section == "P " || section == "H ")) section[1] = record[12];
    return section;
}

std::string columns(const char* record, int first, int last) {
    const char* begin = record + first - 1;
    const char* end = record + last;
    while (begin < end && (*begin == ' ' || *begin == '\0')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0')) --end;
    return std::string(begin, end);
}

ArincFile readArincText(std::string_view text) {
    ArincFile file;
    file.records.reserve(text.size() / (kRecordLength + 1) + 1);
    Reader reader(file);
    int number = 0;
    while (!text.empty()) {
        // Without a further line feed the rest of the text is the last line. A text that ends in a
        // line feed yields no extra empty line, but an empty line in between is numbered and
        // rejected.
        const std::size_t end = text.find('\n');
        reader.take(withoutCarriageReturn(text.substr(0, end)), ++number);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return file;
}

std::unordered_map<std::string, std::string> pointRegions(const ArincFile& file) {
    std::unordered_map<std::string, std::string> regions;
    for (const ReadRecord& record : file.records) {
        if (const RegionColumns* c = regionColumnsOf(record.section)) {
            const char* r = record.group.records[0];
            std::string region = columns(r, c->regionFirst, c->regionFirst + 1);
            // The first region found for an identifier stays; later records with the same
            // identifier do not replace it.
            if (!region.empty()) regions.try_emplace(columns(r, c->identFirst, c->identLast), std::move(region));
        }
    }
    return regions;
}

void fillBlankRegions(ArincFile& file) {
    const std::unordered_map<std::string, std::string> regions = pointRegions(file);
    for (ReadRecord& record : file.records) {
        const RegionColumns* c = regionColumnsOf(record.section);
        char* r = record.group.records[0];
        if (!c || !columns(r, c->regionFirst, c->regionFirst + 1).empty()) continue;
        const auto found = regions.find(columns(r, c->identFirst, c->identLast));
        if (found == regions.end()) continue;
        // The stored region has its blanks removed, so it is padded to the two bytes that the copy
        // below reads.
        std::string region = found->second;
        region.resize(2, ' ');
        std::memcpy(r + c->regionFirst - 1, region.data(), 2);
    }
}

} // namespace gev424
