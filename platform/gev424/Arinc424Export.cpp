/*
 * Reads the map's objects into exchange records and writes them as numbered ARINC 424 lines.
 */
#include "Arinc424Export.h"

#include "Arinc424Map.h"
#include "Arinc424Write.h"
#include "ArincUtils.h"

#include <fstream>

namespace gev424 {

std::string exportText(HMAP map, std::chrono::sys_days today) {
    const MapPoints found = readMapPoints(map);
    const std::string cycle = AiracCycleText(today);
    std::string text;
    int number = 0;
    // The counter runs on from the aerodromes into the points, so no number repeats within the
    // file.
    for (const TAdHpRec& a : found.aerodromes) text += aerodromeRecord(a, number++, cycle) + "\r\n";
    for (const TNavPoint& p : found.points) text += pointRecord(p, number++, cycle) + "\r\n";
    return text;
}

bool exportArincFile(const std::string& fileName, HMAP map, std::string& failure) {
    const std::string text = exportText(map, std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    // Binary mode keeps the CRLF endings from being changed on Windows.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only then, on a full disk
    // for instance, is still reported.
    out.close();
    if (out) return true;
    failure = "Не удалось записать файл " + fileName;
    return false;
}

} // namespace gev424
