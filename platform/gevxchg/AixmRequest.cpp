/*
 * Parses an export's parameter string, such as head="route,UX,aixm,10000,20240131",route="Y,UL",
 * into an AixmRequest. The string is first cut into key and value pairs; the head's value is then
 * checked field by field, while the second item's value is only split at its commas. Text that
 * breaks the form throws AixmError.
 */
#include "AixmRequest.h"

#include "AixmValues.h"

#include <charconv>
#include <utility>

namespace aixm {

namespace {

// Empty parts are kept, so positions hold: "Y,,5" gives "Y", "" and "5", and "" gives one empty
// part.
std::vector<std::string> splitAtCommas(const std::string& value) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(value.substr(start, comma - start));
    parts.push_back(value.substr(start));
    return parts;
}

// key="value" items; a value runs to the next double quote, so it may hold commas.
std::vector<std::pair<std::string, std::string>> items(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> result;
    std::size_t at = 0;
    // For a="1",b="2" the first round finds = at 1 and the closing quote at 4, checks the comma at
    // 5 and goes on at 6.
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        if (equals == std::string::npos || equals + 1 >= text.size() || text[equals + 1] != '"')
            throw AixmError("Неверная строка параметров экспорта");
        const std::size_t close = text.find('"', equals + 2);
        if (close == std::string::npos) throw AixmError("Неверная строка параметров экспорта");
        result.emplace_back(text.substr(at, equals - at), text.substr(equals + 2, close - equals - 2));
        at = close + 1;
        if (at < text.size() && text[at] != ',') throw AixmError("Неверная строка параметров экспорта");
        if (at < text.size()) ++at;
    }
    return result;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

AixmHead headOf(const std::string& value) {
    const std::vector<std::string> parts = splitAtCommas(value);
    if (parts.size() != 5 || parts[2] != "aixm") throw AixmError("Неверный заголовок экспорта \"" + value + "\"");
    AixmHead head;
    head.kind = parts[0];
    head.region = parts[1].empty() ? "ALL" : parts[1];
    // Twelve digits fit a long long, so from_chars cannot overflow and its result needs no test.
    if (!allDigits(parts[3]) || parts[3].size() > 12) throw AixmError("Неверный начальный индекс GML \"" + parts[3] + "\"");
    std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), head.firstGmlIndex);
    const std::string& d = parts[4];
    const auto twoDigits = [&](std::size_t at) { return (d[at] - '0') * 10 + (d[at + 1] - '0'); };
    // The length and digit tests must come first, since twoDigits indexes up to position 7.
    // "20240131" gives month 1 and day 31.
    if (d.size() != 8 || !allDigits(d) || twoDigits(4) < 1 || twoDigits(4) > 12 || twoDigits(6) < 1 || twoDigits(6) > 31)
        throw AixmError("Неверная дата экспорта \"" + d + "\"");
    head.date = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    return head;
}

} // namespace

// The static string gives the returned reference something lasting to refer to.
const std::string& AixmItem::value(std::size_t index) const {
    static const std::string kEmpty;
    return index < values.size() ? values[index] : kEmpty;
}

AixmRequest parseAixmParams(const std::string& text) {
    const auto parsed = items(text);
    if (parsed.size() != 2 || parsed[0].first != "head") throw AixmError("Неверная строка параметров экспорта");
    AixmRequest request;
    request.head = headOf(parsed[0].second);
    request.item.key = parsed[1].first;
    request.item.values = splitAtCommas(parsed[1].second);
    return request;
}

} // namespace aixm
