#pragma once
// Decoding ARINC 424 records into the exchange records: airports and heliports (PA, HA) into
// TAdHpRec, VHF navaids, NDBs and waypoints (D, DB, PN, EA, PC, HC) into TNavPoint, runways (PG)
// into TRwyDirectionRec, localizers (PI) into TArincIlsRecord and MLS (PL) into TArincMlsRecord.
// Feet become metres, frequencies Hz, positions radians, and the valid-from date is the first day
// of the record's AIRAC cycle.

#include "Arinc424Reader.h"
#include "ArincType.h"
#include "uQveTypes.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace gev424 {

bool isPointSection(const std::string& section);      // D, DB, PN, EA, PC, HC
bool isAerodromeSection(const std::string& section);  // PA, HA

// A decoded record, or why the record could not be decoded.
template <class Record>
struct Decoded {
    std::optional<Record> record;
    std::string failure;
};

class Decoder {
public:
    Decoded<TNavPoint> point(const ReadRecord& record);
    Decoded<TAdHpRec> aerodrome(const ReadRecord& record);
    Decoded<TRwyDirectionRec> runway(const ReadRecord& record);
    Decoded<TArincIlsRecord> ils(const ReadRecord& record);
    Decoded<TArincMlsRecord> mls(const ReadRecord& record);
    // The first day of the AIRAC cycle of cols 129-132.
    SYSTEMTIME cycleStart(const char* record);

private:
    std::unordered_map<std::string, SYSTEMTIME> mCycles;
};

// The TACAN channel ("17X" ... "126Y") paired with a VHF frequency in Hz; empty off the band.
std::string dmeChannelOf(double hertz);

} // namespace gev424
