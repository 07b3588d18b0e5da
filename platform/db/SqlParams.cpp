/*
 * Rewrites named parameters as numbered ones in a single pass over the SQL, and holds the name
 * helpers that go with it. At each position the parser recognises what starts there, lets a skip
 * function find its end, and copies that stretch unchanged; only a real parameter is replaced. The
 * skip functions return an index just past their run, or the end of the text when the run is not
 * closed, so the scan cannot overrun.
 */
#include "SqlParams.h"

#include <algorithm>
#include <cctype>

namespace db {

namespace {

// Bytes from 0x80 up count as letters, which keeps multi-byte UTF-8 names whole. The argument must
// be an unsigned char, since std::isalpha is undefined for negative values.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c); }

// Index just past a quoted run that starts at `i` with `quote` (doubled quotes stay inside).
std::size_t skipQuoted(std::string_view sql, std::size_t i, char quote, bool backslashEscapes) {
    for (++i; i < sql.size(); ++i) {
        if (backslashEscapes && sql[i] == '\\') { ++i; continue; }
        if (sql[i] == quote) {
            // A doubled quote is stepped over as a pair: in 'it''s' the run ends at the last
            // quote, not at the second.
            if (i + 1 < sql.size() && sql[i + 1] == quote) { ++i; continue; }
            return i + 1;
        }
    }
    return sql.size();
}

// "$tag$ ... $tag$"; returns `i` unchanged when no dollar quote starts here.
std::size_t skipDollarQuoted(std::string_view sql, std::size_t i) {
    std::size_t j = i + 1;
    if (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) return i;   // $1: positional
    while (j < sql.size() && isNameChar(static_cast<unsigned char>(sql[j]))) ++j;
    if (j >= sql.size() || sql[j] != '$') return i;
    // The tag includes both dollar signs, "$$" or "$fn$", and the body ends only at the same tag,
    // so a "$$" inside "$fn$" does not close it.
    const std::string_view tag = sql.substr(i, j - i + 1);
    const std::size_t end = sql.find(tag, j + 1);
    return end == std::string_view::npos ? sql.size() : end + tag.size();
}

std::size_t skipBlockComment(std::string_view sql, std::size_t i) {
    int depth = 0;
    for (; i + 1 < sql.size(); ++i) {
        if (sql[i] == '/' && sql[i + 1] == '*') { ++depth; ++i; }
        else if (sql[i] == '*' && sql[i + 1] == '/') { ++i; if (--depth == 0) return i + 1; }
    }
    return sql.size();
}

// Returns names.size() when the name is absent, which is also the index a newly added name will
// get.
std::size_t indexOfName(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (sameName(names[k], name)) return k;
    return names.size();
}

} // namespace

namespace {
// ASCII only, whatever the process's locale: names are compared as the server's identifiers are.
char foldedChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldedChar(a[i]) != foldedChar(b[i])) return false;
    return true;
}

std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = foldedChar(c);
    return folded;
}

// Inner blanks stay and empty parts are dropped: " a ; ;b c" gives "a" and "b c".
std::vector<std::string> splitFieldNames(std::string_view names) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        while (!cur.empty() && cur.back() == ' ') cur.pop_back();
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    for (char c : names) {
        if (c == ';' || c == ',') flush();
        else if (!(c == ' ' && cur.empty())) cur += c;
    }
    flush();
    return out;
}

ParsedSql parseNamedParams(std::string_view sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t next = i + 1;
        if (c == '\'') {
            // The E must stand alone to switch on backslash escapes; as the last letter of a
            // longer word it does not count.
            const bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                                 (i < 2 || !isNameChar(static_cast<unsigned char>(sql[i - 2])));
            next = skipQuoted(sql, i, '\'', escapes);
        } else if (c == '"') {
            next = skipQuoted(sql, i, '"', false);
        } else if (c == '$') {
            // skipDollarQuoted returns `i` itself when no quote starts here, so the maximum is
            // what keeps the loop moving.
            next = std::max(skipDollarQuoted(sql, i), i + 1);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            next = sql.find('\n', i);
            if (next == std::string_view::npos) next = sql.size();
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            next = skipBlockComment(sql, i);
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are taken at once; otherwise the second one in "x::int" would start a
            // parameter named int.
            next = i + 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameStart(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(static_cast<unsigned char>(sql[end]))) ++end;
            const std::string_view name = sql.substr(i + 1, end - i - 1);
            // "a = :id OR b = :q OR c = :ID" becomes "a = $1 OR b = $2 OR c = $1", with names id
            // and q. The spelling met first is kept.
            std::size_t k = indexOfName(out.names, name);
            if (k == out.names.size()) out.names.emplace_back(name);
            out.text += '$';
            out.text += std::to_string(k + 1);
            i = end;
            continue;
        }
        out.text.append(sql.substr(i, next - i));
        i = next;
    }
    return out;
}

} // namespace db
