/*
 * Keeps an ini file in memory as sections of lines, answers reads from there and writes the whole
 * file back after a change. The constructor loads the file, and the typed reads and writes all go
 * through the text form of a value. The first section is nameless and holds the lines ahead of the
 * first header; lookups and listings start after it. Lines that are not key lines keep their raw
 * text, so comments and blank lines survive a save.
 */
#include "IniFile.h"

#include "Number.h"

#include <QSaveFile>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace win {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes its length from a alone and would
    // otherwise run past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

IniFile::IniFile(std::string fileName) : mFileName(std::move(fileName)) { load(); }

void IniFile::load() {
    // The nameless section is put in at once, so mSections.back() below is valid even before any
    // header is read.
    mSections.assign(1, Section{});
    std::ifstream in(mFileName, std::ios::binary);
    std::string raw;
    // A file that cannot be opened skips the loop and leaves an empty set, so reads then give
    // their defaults.
    while (in && std::getline(in, raw)) {
        // The file is read in binary mode, so the '\r' of a Windows line end is still there.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string t = trimmed(raw);
        // The size test also guards front() and back(), which need a non-empty text. "[]" opens a
        // section with an empty name.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            mSections.push_back(Section{trimmed(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        Line line{raw, std::nullopt, {}};
        const auto eq = t.find('=');
        // Only the first '=' divides, so "a = b=c" gives key "a" and value "b=c". A line starting
        // with '=' has no key and stays raw.
        if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos && eq > 0) {
            line.key = trimmed(t.substr(0, eq));
            line.value = trimmed(t.substr(eq + 1));
        }
        mSections.back().lines.push_back(std::move(line));
    }
}

void IniFile::save() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < mSections.size(); ++i) {
        const Section& s = mSections[i];
        if (i > 0) out << '[' << s.name << "]\n";
        // Key lines are rebuilt from their parts, so "a = 1" is written back as "a=1", and each
        // line ends with '\n' alone.
        for (const Line& l : s.lines) out << (l.key ? *l.key + "=" + l.value : l.raw) << '\n';
    }
    // Written beside the file under a name of this save's own, then renamed over it: programs saving
    // the same file at once (the settings of one map) each replace it whole and none fails.
    const std::string bytes = out.str();
    QSaveFile file(QString::fromStdString(mFileName));
    // commit() does the rename, and the tests stop at the first failure, so an incomplete write
    // never replaces the file. After the exception the old file is still there, while the change
    // stays in memory.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw IniError("Unable to write to " + mFileName);
}

const IniFile::Section* IniFile::findSection(const std::string& name) const {
    // Of several sections with the same name the first one answers.
    for (std::size_t i = 1; i < mSections.size(); ++i)
        if (sameName(mSections[i].name, name)) return &mSections[i];
    return nullptr;
}

IniFile::Section* IniFile::findSection(const std::string& name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

// The pointer leads into the section's own lines and is good only until these or the sections
// change.
const IniFile::Line* IniFile::findKey(const std::string& section, const std::string& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    for (const Line& l : s->lines)
        if (l.key && sameName(*l.key, key)) return &l;
    return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Line* l = findKey(section, key);
    return l ? l->value : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const Line* l = findKey(section, key);
    // A value that does not parse is treated like a missing key: the caller gets def.
    const auto v = l ? parseInteger(l->value) : std::nullopt;
    return v ? static_cast<int>(*v) : def;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    const Line* l = findKey(section, key);
    const auto v = l ? parseDouble(l->value) : std::nullopt;
    return v ? *v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    // Any integer but 0 counts as true, and text that is no integer gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Reverses WriteBytes: "0AFF" gives the two bytes 0A and FF. An odd length or a bad pair rejects
// the whole value, while an empty value is a valid empty result, distinct from a missing key.
std::optional<std::string> IniFile::ReadBytes(const std::string& section, const std::string& key) const {
    const Line* l = findKey(section, key);
    if (!l || l->value.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < l->value.size(); i += 2) {
        const auto v = parseInteger("$" + l->value.substr(i, 2));
        if (!v || *v < 0) return std::nullopt;
        bytes += static_cast<char>(*v);
    }
    return bytes;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section* s = findSection(section);
    if (!s) {
        mSections.push_back(Section{section, {}});
        // Taken after the push_back, which may move the sections to new memory.
        s = &mSections.back();
    }
    auto it = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& l) { return l.key && sameName(*l.key, key); });
    if (it != s->lines.end()) {
        it->value = value;
    } else {
        // After the section's last key, so that blank lines between sections stay between them.
        auto last = std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.key.has_value(); });
        // base() of the reverse iterator is the place just after the last key: with "a=1", "b=2"
        // and a blank line, the new line goes between "b=2" and the blank. Without keys it is the
        // start of the section.
        s->lines.insert(last.base(), Line{{}, key, value});
    }
    save();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, formatDouble(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteBytes(const std::string& section, const std::string& key, const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
        // Made unsigned before shifting, as a negative char would give a negative index. The byte
        // 2F becomes '2' and 'F'.
        const auto b = static_cast<unsigned char>(c);
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0xF];
    }
    WriteString(section, key, hex);
}

bool IniFile::SectionExists(const std::string& section) const { return findSection(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return findKey(section, key) != nullptr;
}

// Keys come in file order, and one that occurs twice is listed twice.
std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.key) keys.push_back(*l.key);
    return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < mSections.size(); ++i) names.push_back(mSections[i].name);
    return names;
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = findSection(section);
    if (!s) return;
    const auto before = s->lines.size();
    // Removes repeated entries too; otherwise a later one, hidden until now behind the first,
    // would start to answer reads.
    std::erase_if(s->lines, [&](const Line& l) { return l.key && sameName(*l.key, key); });
    if (s->lines.size() != before) save();
}

void IniFile::EraseSection(const std::string& section) {
    const auto before = mSections.size();
    // Runs from the end so that erasing does not shift the sections still to be visited, and
    // removes every section of that name. With three sections it visits 2 and 1; the nameless one
    // at 0 is never touched.
    for (std::size_t i = mSections.size(); i-- > 1;)
        if (sameName(mSections[i].name, section)) mSections.erase(mSections.begin() + long(i));
    // Nothing removed means nothing written, so erasing an absent section cannot fail on a
    // read-only file.
    if (mSections.size() != before) save();
}

} // namespace win
