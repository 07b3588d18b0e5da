// The import of a generated ARINC 424 file of 100,000 records (VHF navaids, NDBs, waypoints and
// airports) with every message sent to a window that counts them, timed against reading the same
// file line by line; fails above 7 microseconds a record.
#include "Arinc424Import.h"
#include "Arinc424Write.h"
#include "RatioBench.h"

#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 100000;
constexpr double kLimitMicroseconds = 7;
constexpr double kDeg = std::numbers::pi / 180;

class CountingWindow : public win::Window {
public:
    // Answers 1 to every message, but counts WM_COPYDATA alone. The count is not reset, so it adds
    // up over the iterations.
    LRESULT windowProc(UINT msg, WPARAM, LPARAM) override {
        if (msg == WM_COPYDATA) ++messages;
        return 1;
    }
    std::size_t messages = 0;
};

// Types repeat every four numbers: VOR/DME, NDB, then two designated points. Number 5 becomes NDB
// "005", number 6 waypoint "W0006"; idents start again after 10,000.
TNavPoint generatedPoint(int i) {
    static const std::int32_t types[] = {ptVorDme, ptNdb, ptDesignated, ptDesignated};
    TNavPoint p{};
    p.pointType = types[i % 4];
    std::snprintf(p.ident, sizeof p.ident, p.pointType == ptDesignated ? "W%04d" : "%03X", i % 10000);
    std::snprintf(p.name, sizeof p.name, "POINT %d", i);
    std::memcpy(p.region, "UX", 2);
    // Steps of 0.01 degree give each number its own place: 4321 yields 40 + 321 * 0.01 = 43.21 and
    // 30 + 2 * 0.01 = 30.02 degrees, stored in radians.
    p.position = {kValidPointKind, 0, (40 + (i % 2000) * 0.01) * kDeg, (30 + (i / 2000) * 0.01) * kDeg, 150};
    p.frequency = p.pointType == ptNdb ? 350e3 : 113.9e6;
    p.magVarPresent = 1;
    p.magVar = 10.5;
    return p;
}

TAdHpRec generatedAirport(int i) {
    TAdHpRec a{};
    std::snprintf(a.icao, sizeof a.icao, "U%03d", i % 1000);
    std::memcpy(a.region, "UX", 2);
    std::snprintf(a.name, sizeof a.name, "AIRPORT %d", i);
    a.reference = {kValidPointKind, 0, 55 * kDeg, 37 * kDeg, 180};
    return a;
}

// Written on the first call only; later calls return the same name, which main relies on to delete
// the file. The random suffix keeps runs from sharing a file.
const std::string& generatedFile() {
    static const std::string name = [] {
        const fs::path file = fs::temp_directory_path() / ("gev424-bench-" + std::to_string(std::random_device{}()) + ".pc");
        std::ofstream out(file, std::ios::binary);
        // Every 50th record is an airport: 2,000 airports and 98,000 points. The stream closes
        // when the lambda returns, before anyone reads the file.
        for (int i = 0; i < kRecords; ++i)
            out << (i % 50 == 0 ? gev424::aerodromeRecord(generatedAirport(i), i, "2401")
                                : gev424::pointRecord(generatedPoint(i), i, "2401"))
                << "\r\n";
        return file.string();
    }();
    return name;
}

std::size_t readLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.size() > 0;
    return count;
}

void ImportToACountingWindow(benchmark::State& state) {
    // Fetched before the loop so that generating the file is not timed.
    const std::string& file = generatedFile();
    CountingWindow window;
    double baseline = 0, candidate = 0;
    std::size_t sink = 0;
    for (auto _ : state) {
        baseline += benchsupport::millisecondsOf([&] { return readLines(file); }, sink);
        candidate += benchsupport::millisecondsOf([&] {
            std::string failure;
            gev424::importArincFile(file, nullptr, window.handle(), nullptr, failure);
            return window.messages;
        }, sink);
    }
    benchmark::DoNotOptimize(sink);
    const double iterations = double(state.iterations());
    // Mean time per record: 2,500 ms over 5 iterations is 500 ms each, or 500,000 µs for 100,000
    // records, which gives 5 µs.
    const double microsecondsPerRecord = candidate / iterations * 1000 / kRecords;
    state.counters["line_loop_ms"] = baseline / iterations;
    state.counters["import_ms"] = candidate / iterations;
    state.counters["records_per_second"] = kRecords / (candidate / iterations / 1000);
    state.counters["us_per_record"] = microsecondsPerRecord;
    state.counters["ratio"] = candidate / baseline;
    // Only the time per record decides failure; the ratio to the line loop is just reported.
    // Exactly 7 still passes.
    if (microsecondsPerRecord > kLimitMicroseconds) state.SkipWithError("more than 7 microseconds a record");
}
BENCHMARK(ImportToACountingWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must follow the benchmarks, which read this file. If a filter left the benchmark out, this
    // call is the first and writes the file before removing it.
    fs::remove(generatedFile());
    fs::remove(gev424::logFileNameOf(generatedFile()));
    return 0;
}
