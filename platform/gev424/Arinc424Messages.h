#pragma once
// What the ARINC 424 library and the window it reports to exchange: the command numbers (wParam of
// WM_COPYDATA), the raw record group, the batch framing and the gate progress block. Every payload
// goes in a COPYDATASTRUCT whose dwData repeats the command and whose cbData is the payload's size;
// a command without payload has cbData 0 and no lpData.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gev424 {

inline constexpr int kRecordLength = 132;
inline constexpr int kMaxContinuations = 4;

// One primary ARINC 424 record with up to four continuation records, as 668 bytes on the wire.
struct TArincObject {
    std::int32_t reserved = 0;
    char records[1 + kMaxContinuations][kRecordLength] = {};   // the primary first, columns 1 to 132
    std::int32_t used = 0;                                      // records used, the primary included
};
static_assert(sizeof(TArincObject) == 668 && offsetof(TArincObject, records) == 4 &&
              offsetof(TArincObject, used) == 664);
using TArincObjects = std::vector<TArincObject>;

// Commands, by object kind: x100 the raw batch of the kind (for routes, airspaces, holdings and
// procedures only its begin), x000 one decoded object, x200 its end.
enum TArincImportCommand : std::uint32_t {
    cmdPointBatch = 0x9100, cmdPoint = 0x9000, cmdPointsEnd = 0x9200,
    cmdAirportBatch = 0x3100, cmdAirport = 0x3000, cmdAirportsEnd = 0x3200,
    cmdGateBatch = 0xA100, cmdGates = 0xA000, cmdGatesEnd = 0xA200,
    cmdRunwayBatch = 0x4100, cmdRunway = 0x4000, cmdRunwaysEnd = 0x4200,
    cmdIlsBatch = 0x5100, cmdIls = 0x5000, cmdIlsEnd = 0x5200,
    cmdMlsBatch = 0x6100, cmdMls = 0x6000, cmdMlsEnd = 0x6200,
    cmdObstacleBatch = 0x8100, cmdObstacle = 0x8000, cmdObstaclesEnd = 0x8200,   // no ARINC 424 record carries them
    cmdRoutesBegin = 0x1100, cmdRoute = 0x1000, cmdRoutesEnd = 0x1200,
    cmdAirspacesBegin = 0x2100, cmdAirspaceHeader = 0x2000, cmdAirspaceOutline = 0x2001, cmdAirspacesEnd = 0x2200,
    cmdHoldingsBegin = 0x7100, cmdHolding = 0x7000, cmdHoldingsEnd = 0x7200,
    cmdSidsBegin = 0xB100, cmdStarsBegin = 0xB200, cmdApproachesBegin = 0xB300,
    cmdProcedureHeader = 0xB000, cmdProcedureLegs = 0xB001, cmdProceduresEnd = 0xB800,
    cmdLogFile = 0xF000, cmdSessionEnd = 0xF100,
};

// A batch payload: int32 total (bytes of the whole payload), int32 count, then count records.
template <class Record>
std::vector<std::byte> batchPayload(const std::vector<Record>& records) {
    const std::int32_t count = std::int32_t(records.size());
    const std::int32_t total = std::int32_t(records.size() * sizeof(Record) + 8);
    std::vector<std::byte> payload(static_cast<std::size_t>(total));
    std::memcpy(payload.data(), &total, 4);
    std::memcpy(payload.data() + 4, &count, 4);
    if (count > 0) std::memcpy(payload.data() + 8, records.data(), records.size() * sizeof(Record));
    return payload;
}

// The payload of cmdGates: the receiver writes the number of aerodromes at 0 and counts those
// written at 8; after each it sends 0x590 to the window at 48, when that is not 0, and stops unless
// the answer is 1.
struct TGateProgress {
    std::int32_t aerodromes = 0;
    std::int32_t reserved4 = 0;
    std::int32_t written = 0;
    std::uint8_t reserved12[36] = {};
    std::int32_t window = 0;
};
static_assert(sizeof(TGateProgress) == 52 && offsetof(TGateProgress, written) == 8 &&
              offsetof(TGateProgress, window) == 48);

} // namespace gev424
