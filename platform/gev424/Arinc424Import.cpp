/*
 * Takes an ARINC 424 file from text to decoded lists and hands them either to a window as
 * WM_COPYDATA messages or to the map as objects. decodeArincText fills one DecodedFile: simple
 * kinds are decoded record by record, routes afterwards from the whole file. The log, the sender
 * and the map writer then only read that structure. With a window given the map is not written to,
 * and the log file is written before either delivery starts.
 */
#include "Arinc424Import.h"

#include "Arinc424Map.h"
#include "Codec.h"
#include "gev424.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace gev424 {

namespace {

// The raw group and the decoded record are appended together or not at all, so both lists of a
// kind stay equal in length and order. A failed record leaves only a note with its line number for
// the log.
template <class Record>
void keepDecoded(Decoded<Record> d, const ReadRecord& record, TArincObjects& groups, std::vector<Record>& records,
                 DecodedFile& out) {
    if (!d.record) return out.file.notDecoded.push_back({record.line, d.failure});
    groups.push_back(record.group);
    records.push_back(*d.record);
}

// Each record takes one branch. Gates are kept raw and not decoded, route sections are passed over
// because decodeRoutes handles them later, and what remains is counted by section for the log.
void decodeRecord(Decoder& decoder, const ReadRecord& record, DecodedFile& out) {
    const std::string& section = record.section;
    if (isAerodromeSection(section)) {
        keepDecoded(decoder.aerodrome(record), record, out.airportGroups, out.airports, out);
    } else if (isPointSection(section)) {
        keepDecoded(decoder.point(record), record, out.pointGroups, out.points, out);
    } else if (section == "PB") {
        out.gateGroups.push_back(record.group);
    } else if (section == "PG") {
        keepDecoded(decoder.runway(record), record, out.runwayGroups, out.runways, out);
    } else if (section == "PI") {
        keepDecoded(decoder.ils(record), record, out.ilsGroups, out.ils, out);
    } else if (section == "PL") {
        keepDecoded(decoder.mls(record), record, out.mlsGroups, out.mls, out);
    } else if (!isRouteSection(section)) {
        ++out.notImported[section];
    }
}

// The receiver answers 1 to every message; the import goes on whatever it answers.
void send(HWND window, std::uint32_t command, const void* data, std::size_t size) {
    // The structure and the data are only borrowed for the call. SendMessage returns after the
    // receiver has handled the message, so callers may pass local buffers; posting it instead
    // would leave dangling pointers.
    const COPYDATASTRUCT copy{command, DWORD(size), data};
    win::SendMessage(window, WM_COPYDATA, command, reinterpret_cast<LPARAM>(&copy));
}

void sendCommand(HWND window, std::uint32_t command) { send(window, command, nullptr, 0); }

void sendBatch(HWND window, std::uint32_t command, const TArincObjects& groups) {
    const std::vector<std::byte> payload = batchPayload(groups);
    send(window, command, payload.data(), payload.size());
}

// A kind with records: its raw batch, one message per decoded object, its end.
template <class Record>
void sendKind(HWND window, std::uint32_t base, const TArincObjects& groups, const std::vector<Record>& records) {
    // An empty group list also means an empty record list, because keepDecoded fills the two
    // together. Nothing is sent for such a kind, not even its begin and end.
    if (groups.empty()) return;
    // The three commands of a kind are derived from its base: bit 0x100 marks the raw batch, the
    // bare base one object, and 0x200 the end. A new base must leave both bits free.
    sendBatch(window, base | 0x100, groups);
    // The record goes out as its raw bytes, so its layout is part of the protocol with the
    // receiver.
    for (const Record& record : records) send(window, base, &record, sizeof record);
    sendCommand(window, base | 0x200);
}

void sendGates(HWND window, const TArincObjects& groups) {
    if (groups.empty()) return;
    sendBatch(window, cmdGateBatch, groups);
    TGateProgress progress;   // no window to notify: the receiver writes every aerodrome's gates
    send(window, cmdGates, &progress, sizeof progress);
    sendCommand(window, cmdGatesEnd);
}

// A kind that the library sends without a raw batch: its begin, per object what `each` sends, its end.
template <class Object, class Each>
void sendObjects(HWND window, std::uint32_t begin, std::uint32_t end, const std::vector<Object>& objects, Each each) {
    if (objects.empty()) return;
    // Begin and end are always sent as a pair, and `each` runs between them in list order.
    sendCommand(window, begin);
    for (const Object& object : objects) each(object);
    sendCommand(window, end);
}

void sendRoutes(HWND window, const DecodedRoutes& routes) {
    sendObjects(window, cmdRoutesBegin, cmdRoutesEnd, routes.airways, [&](const TQveEnroute& airway) {
        const std::vector<std::byte> payload = batchPayload(airway);
        send(window, cmdRoute, payload.data(), payload.size());
    });
    // An airspace takes two messages, first the fixed-size header and then its outline as a batch;
    // procedures follow the same pattern with their legs.
    sendObjects(window, cmdAirspacesBegin, cmdAirspacesEnd, routes.airspaces, [&](const DecodedAirspace& a) {
        send(window, cmdAirspaceHeader, &a.header, sizeof a.header);
        const std::vector<std::byte> payload = batchPayload(a.outline);
        send(window, cmdAirspaceOutline, payload.data(), payload.size());
    });
    sendObjects(window, cmdHoldingsBegin, cmdHoldingsEnd, routes.holdings,
                [&](const THoldingRec& h) { send(window, cmdHolding, &h, sizeof h); });
    // The begins are indexed by procedure table, so their order has to match that of the tables:
    // SID, STAR, approaches. One end command serves all three.
    constexpr std::uint32_t begins[kProcedureTables] = {cmdSidsBegin, cmdStarsBegin, cmdApproachesBegin};
    for (std::size_t table = 0; table < kProcedureTables; ++table)
        sendObjects(window, begins[table], cmdProceduresEnd, routes.procedures[table], [&](const DecodedProcedure& p) {
            send(window, cmdProcedureHeader, &p.header, sizeof p.header);
            const std::vector<std::byte> payload = batchPayload(p.legs);
            send(window, cmdProcedureLegs, payload.data(), payload.size());
        });
}

template <class Record, class Put>
bool putAll(HMAP map, HSITE site, const std::vector<Record>& records, Put put) {
    // No records counts as success, and no map object is created for them.
    if (records.empty()) return true;
    // One object is reused for all the records, so the `put` function has to clear it before
    // filling it; the map's own putters do so through startObject. Without a site the map handle
    // itself serves as the site.
    HOBJ obj = mapCreateSiteObject(map, site ? site : map, kMetricDouble2D, 0);
    if (!obj) return false;
    bool all = true;
    // `put` stands on the left of && on purpose: swapped round, the first refusal would keep every
    // later record from being written.
    for (const Record& record : records) all = put(obj, record) && all;
    mapFreeObject(obj);
    return all;
}

void logCounts(std::ostringstream& log, const char* title, const std::map<std::string, int>& counts) {
    // A title without entries is left out of the log altogether.
    if (counts.empty()) return;
    log << title << "\n";
    for (const auto& [type, count] : counts) log << "  " << type << "  " << count << "\n";
}

void logNotes(std::ostringstream& log, const char* title, const std::vector<LineNote>& notes) {
    if (notes.empty()) return;
    log << title << "\n";
    for (const LineNote& note : notes) log << "  line " << note.line << ": " << note.text << "\n";
}

// Room for every point record saves copying the large groups as the lists grow.
void reserveForPoints(DecodedFile& out) {
    // The count is an upper bound, since some of these records may still fail to decode.
    const auto points = std::count_if(out.file.records.begin(), out.file.records.end(),
                                      [](const ReadRecord& r) { return isPointSection(r.section); });
    out.pointGroups.reserve(std::size_t(points));
    out.points.reserve(std::size_t(points));
}

} // namespace

DecodedFile decodeArincText(std::string_view text) {
    DecodedFile out;
    out.file = readArincText(text);
    // Regions are filled in before any decoding because the decoders copy the region columns
    // straight from the raw records.
    fillBlankRegions(out.file);
    reserveForPoints(out);
    Decoder decoder;
    for (const ReadRecord& record : out.file.records) decodeRecord(decoder, record, out);
    // The routes get the whole file and the same decoder, so they share its cache of cycle dates.
    // This runs last, and the log is built only from the finished result.
    out.routes = decodeRoutes(out.file, decoder);
    return out;
}

std::string importLogText(const DecodedFile& d, const std::string& fileName) {
    std::ostringstream log;
    log << "ARINC 424 import of " << fileName << "\n";
    // These are counts of decoded objects, except for the gates, which are raw groups.
    log << "Aerodromes decoded: " << d.airports.size() << ", gates: " << d.gateGroups.size()
        << ", points: " << d.points.size() << "\n";
    log << "Runway directions decoded: " << d.runways.size() << ", ILS: " << d.ils.size() << ", MLS: " << d.mls.size()
        << "\n";
    const std::array<std::vector<DecodedProcedure>, kProcedureTables>& procedures = d.routes.procedures;
    log << "Airways decoded: " << d.routes.airways.size() << ", airspaces: " << d.routes.airspaces.size()
        << ", holdings: " << d.routes.holdings.size() << ", SID: " << procedures[kSidTable].size()
        << ", STAR: " << procedures[kStarTable].size() << ", approaches: " << procedures[kApproachTable].size() << "\n";
    logCounts(log, "Records per type:", d.file.recordsPerType);
    if (d.file.headerRecords > 0) log << "Header records skipped: " << d.file.headerRecords << "\n";
    logCounts(log, "Unknown record types, skipped:", d.file.unknownTypes);
    logNotes(log, "Rejected lines:", d.file.rejected);
    logNotes(log, "Records not decoded:", d.file.notDecoded);
    logCounts(log, "Primary records of types this import does not take:", d.notImported);
    return log.str();
}

std::string logFileNameOf(const std::string& fileName) { return fileName + ".arinc.LOG"; }

void sendToWindow(HWND window, const DecodedFile& d, const std::string& logFileName) {
    // The name travels as code page 1251 bytes with its terminating zero, hence the size + 1.
    const std::string name = win::utf8ToCp1251(logFileName);
    send(window, cmdLogFile, name.c_str(), name.size() + 1);
    // The order of the kinds is part of the protocol: aerodromes come ahead of their gates and
    // runways, and the session end closes everything.
    sendKind(window, cmdAirport, d.airportGroups, d.airports);
    sendGates(window, d.gateGroups);
    sendKind(window, cmdRunway, d.runwayGroups, d.runways);
    sendKind(window, cmdPoint, d.pointGroups, d.points);
    sendKind(window, cmdIls, d.ilsGroups, d.ils);
    sendKind(window, cmdMls, d.mlsGroups, d.mls);
    sendRoutes(window, d.routes);
    sendCommand(window, cmdSessionEnd);
}

bool putOntoMap(HMAP map, const HSITE* sites, const DecodedFile& d) {
    // Both results are taken before they are combined, so refused points do not stop the
    // aerodromes. Slots are looked up only when a list is given.
    const bool points = putAll(map, sites ? sites[kSlotPoints] : nullptr, d.points, putPointObject);
    const bool aerodromes = putAll(map, sites ? sites[kSlotAerodromes] : nullptr, d.airports, putAerodromeObject);
    mapAdjustData(map);
    return points && aerodromes;
}

bool importArincFile(const std::string& fileName, HMAP map, HWND window, const HSITE* sites, std::string& failure) {
    std::ifstream in(fileName, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        failure = "Не удалось прочитать файл " + fileName;
        return false;
    }
    const DecodedFile decoded = decodeArincText(text);
    const std::string logFileName = logFileNameOf(fileName);
    // The stream is a temporary that closes at the end of this statement, so the log is finished
    // before the window is told its name.
    std::ofstream(logFileName, std::ios::binary) << importLogText(decoded, fileName);
    if (window) {
        // The window's answers are not looked at, so this path reports success once everything has
        // been sent.
        sendToWindow(window, decoded, logFileName);
        return true;
    }
    if (putOntoMap(map, sites, decoded)) return true;
    failure = "Карта не приняла объекты из файла " + fileName;
    return false;
}

} // namespace gev424
