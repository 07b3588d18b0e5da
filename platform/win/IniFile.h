#pragma once
// Settings files of sections and key=value lines. Names compare without regard to ASCII case; every
// write reaches the file at once (written whole into a temporary file and renamed), and lines the
// program does not understand, comments included, are kept as they were. A missing or unreadable
// file reads as empty, so every read gives its default.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win {

struct IniError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    explicit IniFile(std::string fileName);

    const std::string& fileName() const { return mFileName; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // A value written as hexadecimal digits, two per byte; nothing when absent or not hexadecimal.
    std::optional<std::string> ReadBytes(const std::string& section, const std::string& key) const;

    // Each write throws IniError when the file cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteBytes(const std::string& section, const std::string& key, const std::string& bytes);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSection(const std::string& section) const;   // the keys, in order
    std::vector<std::string> ReadSections() const;
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

private:
    struct Line {
        std::string raw;
        std::optional<std::string> key;   // set for key=value lines
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void load();
    void save() const;
    const Section* findSection(const std::string& name) const;
    Section* findSection(const std::string& name);
    const Line* findKey(const std::string& section, const std::string& key) const;

    std::string mFileName;
    std::vector<Section> mSections;   // the first holds the lines before any section header
};

} // namespace win
