// The generator base: directories, the AIRAC text, templates (listing, loading, checking), the
// standard tags, field placeholders, table rows and saving the filled page.
#include "uAipData.h"

#include "Codec.h"
#include "DataSet.h"
#include "Database.h"
#include "FieldText.h"
#include "Seam.h"
#include "uTaskContext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using aip::ReplaceTag;
using aip::RtfText;

namespace {

// LoadTemplate completes this prefix with a language letter and a backslash, so a dual-language
// template is recognised by "{\test\qvetag54_D\".
constexpr const char* kMarker = "{\\test\\qvetag54_";
// The order is fixed by StandardTagValue: entry n - 1 holds the tag whose value has number n.
// FillDocument walks both together, so a new tag needs its place here, a case there and a higher
// loop limit.
const std::vector<std::string> kStandardTags = {"$REGION", "$DATE", "$AUTHOR", "$AIRAC"};

// Folds ASCII letters only. Bytes of code page 1251 above 127 pass unchanged, so Russian letters
// are compared with regard to case, whatever the locale.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Returns the offset of the first match at or after `from`. An empty `what` gives npos; ReplaceTag
// depends on that, because an empty match would never move it forward.
std::size_t findNoCase(const std::string& text, const std::string& what, std::size_t from) {
    if (what.empty() || text.size() < what.size()) return std::string::npos;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && lowerAscii(text[i + k]) == lowerAscii(what[k])) ++k;
        if (k == what.size()) return i;
    }
    return std::string::npos;
}

// A fixed message with the path in place of its "%s".
std::string withPath(std::string pattern, const std::string& path) {
    // Only the first "%s" is filled in; a pattern without one comes back unchanged.
    const auto at = pattern.find("%s");
    if (at != std::string::npos) pattern.replace(at, 2, path);
    return pattern;
}

std::string rtfFromUtf8(const char* utf8) { return RtfText(utf8); }

// Braces outside escapes ("\{", "\}", "\\" are text) open and close groups that must pair.
bool bracesBalanced(const std::string& text) {
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the character after a backslash, so an escaped brace is not counted. In "{a\}}"
        // the depth goes to 1, the escaped brace is passed over and the last one brings it back to
        // 0. The text "}{" fails at once, because the depth would fall to -1.
        if (text[i] == '\\') ++i;
        else if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// CR, LF and CR LF each end one line, and empty lines are kept: "a\r\n\r\nb" gives "a", "" and
// "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line break is a line of its own, but a break at the very end adds no
    // empty line. TemplateAsText ends with a break, so going to text and back keeps the number of
    // lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

const char* const kMonths[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                 "июл", "авг", "сен", "окт", "ноя", "дек"};

// The result is UTF-8, for example "05 мар 2024", and must go through RtfText before it enters a
// page. The clamp keeps the month index inside the table.
std::string publicationDateText(db::TDateTime date) {
    const db::DateParts p = db::decodeDateTime(date);
    return zeroPadded(p.day, 2) + " " + kMonths[std::clamp(p.month, 1, 12) - 1] + " " + zeroPadded(p.year, 4);
}

int yearOf(db::TDateTime date) { return db::decodeDateTime(date).year; }

// A name made from data keeps to the result folder: no separators, no "..".
std::string withoutPathParts(std::string name) {
    // Separators go first, because removing one can bring two dots together: "./." becomes "..",
    // which the next step then removes.
    std::erase_if(name, [](char c) { return c == '/' || c == '\\'; });
    // Searches again after each removal, since a longer run of dots holds several pairs: "...."
    // needs two passes, and "..." leaves a single dot.
    for (auto at = name.find(".."); at != std::string::npos; at = name.find("..")) name.erase(at, 2);
    return name;
}

} // namespace

std::string aip::LanguageSuffix(int language) {
    switch (language) {
    case kLanguageDual: return "(дв.)";
    case kLanguageRussian: return "(рус.)";
    case kLanguageEnglish: return "(анг.)";
    default: return {};
    }
}

// Builds the result in a second string and goes on behind each match, so a value that contains its
// own tag is not replaced again. There is no check for the end of a word: a tag also matches the
// beginning of a longer one, so no tag name should be the start of another.
void aip::ReplaceTag(std::string& text, const std::string& tag, const std::string& value) {
    std::string out;
    std::size_t from = 0;
    for (auto at = findNoCase(text, tag, 0); at != std::string::npos; at = findNoCase(text, tag, from)) {
        out.append(text, from, at - from);
        out += value;
        from = at + tag.size();
    }
    // A match moves `from` past the tag, so 0 here means that nothing was found and the text can
    // stay as it is.
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

// The defaults are finished RTF. The colour control word is joined on after the conversion,
// because RtfText would escape its backslash and print it as text.
TCustomAIP::TCustomAIP()
    : AuthorRu("\\cf6 " + rtfFromUtf8("АВТОР НЕ УКАЗАН")),
      RegionRu("\\cf6 " + rtfFromUtf8("РЕГИОН НЕ УКАЗАН")),
      AuthorEn("\\cf6 NOT AUTHOR"),
      RegionEn("\\cf6 REGION NOT INSTALL"),
      AiracText("\\cf6 00/00") {
    mCatalogName.setName("CatalogName");
    // The statement is set once; PlaceholderValue only changes :id and opens the query again.
    mCatalogName.setSql("SELECT txt_name FROM \"CATALOG\" WHERE id = :id");
    mWork1.setName("WorkQuery1");
    mWork2.setName("WorkQuery2");
}

TCustomAIP::~TCustomAIP() = default;

// Other kinds are ignored. The closing separator matters because file paths are made by plain
// joining of folder and name.
void TCustomAIP::SetDirectory(int kind, const std::string& path) {
    if (kind != 0 && kind != 1) return;
    std::error_code error;
    // The error code forms keep a bad path from throwing. If even the current folder can't be
    // found, the directory stays empty, and ListTemplates and SaveDocument then do nothing.
    std::string folder = !path.empty() && fs::is_directory(path, error) ? path : fs::current_path(error).string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    (kind == 0 ? TemplateDirectory : ResultDirectory) = folder;
}

// Replaces the coloured defaults. The texts are escaped here, once, so StandardTagValue hands them
// out without another conversion.
void TCustomAIP::SetAuthorTexts(const std::string& authorRu, const std::string& regionRu, const std::string& authorEn,
                                const std::string& regionEn) {
    AuthorRu = RtfText(authorRu);
    RegionRu = RtfText(regionRu);
    AuthorEn = RtfText(authorEn);
    RegionEn = RtfText(regionEn);
}

// Counts 28-day steps from 1 January 1998 up to the date. For 30 January 1998 the loop runs twice
// and ends with `cycleStart` at 26 February, which gives "02/98". A date before the first step
// leaves the number at 0.
void TCustomAIP::SetPublicationDate(db::TDateTime date) {
    PublicationDate = date;
    db::TDateTime cycleStart = db::encodeDate(1998, 1, 1);
    int number = 0;
    while (cycleStart <= date) {
        ++number;
        // The number restarts at 1 for the step whose end falls in the next year. The year is read
        // from that same end after the loop, so number and year change together.
        if (yearOf(cycleStart) < yearOf(cycleStart + 28)) number = 1;
        cycleStart += 28;
    }
    AiracText = zeroPadded(number, 2) + "/" + zeroPadded(yearOf(cycleStart) % 100, 2);
}

void TCustomAIP::SetDatabase(db::TPSQLDatabase* connection) {
    // The first connection stays for the life of the object: a null pointer is ignored, and so is
    // a call made after the queries are bound.
    if (mWork1.Database() || !connection) return;
    mCatalogName.setDatabase(connection);
    mWork1.setDatabase(connection);
    mWork2.setDatabase(connection);
    Reader.SetDatabase(connection);
}

// Expects the extension without its dot and compares it without regard to case. The list is
// emptied first, so a missing folder leaves no entries from an earlier call.
void TCustomAIP::ListTemplates(const std::string& extension) {
    TemplateFiles.clear();
    std::error_code error;
    if (TemplateDirectory.empty() || !fs::is_directory(TemplateDirectory, error)) return;
    const std::string wanted = "." + dbcore::upperAscii(extension);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TemplateDirectory, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && dbcore::upperAscii(entry.path().extension().string()) == wanted)
            names.push_back(dbcore::trimmed(name));
    }
    // The directory iterator gives no defined order; sorting makes the list the same on each run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) TemplateFiles.push_back(TemplateDirectory + name);
}

// The lines are stored only after the file has been found, begins as RTF and has paired braces, so
// these failures leave the template empty. A file that is merely too short also returns false, but
// its lines stay loaded.
bool TCustomAIP::LoadTemplate(const std::string& fileName) {
    TemplateLines.clear();
    LastError.clear();
    mTemplatePath = TemplateDirectory + WithExtension(fileName, "rtf");
    std::error_code error;
    if (!fs::is_regular_file(mTemplatePath, error)) {
        LastError = withPath("Файл шаблона %s не найден", mTemplatePath);
        return false;
    }
    // Binary mode keeps the code page 1251 bytes and the line breaks as they are in the file;
    // splitLines deals with the kinds of break.
    std::ifstream in(mTemplatePath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind("{\\rtf", 0) != 0) {
        LastError = withPath("Файл %s не является документом RTF", mTemplatePath);
        return false;
    }
    if (!bracesBalanced(text)) {
        LastError = withPath("В шаблоне %s непарные фигурные скобки", mTemplatePath);
        return false;
    }
    TemplateLines = splitLines(text);
    const std::string whole = TemplateAsText();
    // Looks at the first occurrence of the marker only and accepts it from offset 10 on.
    const auto seenAt = [&](char letter) {
        const auto at = whole.find(std::string(kMarker) + letter + "\\");
        return at != std::string::npos && at >= 10;
    };
    // The letters are tried in the order D, E, R and the first one found wins. Without a marker
    // Language keeps the value it had before the call.
    if (seenAt('D')) Language = kLanguageDual;
    else if (seenAt('E')) Language = kLanguageEnglish;
    else if (seenAt('R')) Language = kLanguageRussian;
    if (!HasTemplateBody()) LastError = withPath("Шаблон %s слишком короткий", mTemplatePath);
    return HasTemplateBody();
}

// With no lines left, FillDocument returns false and SaveDocument writes nothing. The message
// names the file of the last LoadTemplate call, so that call has to come first.
void TCustomAIP::RejectTemplate() {
    Language = kLanguageNone;
    PageNumber = 0;
    TemplateLines.clear();
    LastError = withPath("В шаблоне %s нет метки листа АИП", mTemplatePath);
}

// The last line gets its CR LF as well, so text that came in without a final break gains one.
std::string TCustomAIP::TemplateAsText() const {
    std::string text;
    for (const auto& line : TemplateLines) text += line + "\r\n";
    return text;
}

void TCustomAIP::SetTemplateText(const std::string& text) { TemplateLines = splitLines(text); }

// Region and author are RTF already and pass as they are, while the date is made as UTF-8 and
// converted here. A dual page gets the Russian text, a space and the English text. With
// kLanguageNone region and author are empty.
std::string TCustomAIP::StandardTagValue(int tag) const {
    const auto inLanguage = [this](const std::string& ru, const std::string& en) -> std::string {
        switch (Language) {
        case kLanguageDual: return ru + " " + en;
        case kLanguageRussian: return ru;
        case kLanguageEnglish: return en;
        default: return {};
        }
    };
    switch (tag) {
    case 1: return inLanguage(RegionRu, RegionEn);
    case 2: return RtfText(publicationDateText(PublicationDate));
    case 3: return inLanguage(AuthorRu, AuthorEn);
    case 4: return AiracText;
    default: return {};
    }
}

// The result tells only whether the template had a body, not whether fields were filled. With a
// null or empty dataset the bracketed names stay in the page.
bool TCustomAIP::FillDocument(db::TDataSet* dataset) {
    const bool result = HasTemplateBody();
    if (result) {
        std::string text = TemplateAsText();
        // SanitizeValue turns an empty value into "nil", so a standard tag never just vanishes
        // from the page.
        for (int n = 1; n <= 4; ++n) ReplaceTag(text, kStandardTags[n - 1], SanitizeValue(StandardTagValue(n)));
        SetTemplateText(text);
    }
    if (dataset && !dataset->IsEmpty()) FillFieldPlaceholders(*dataset);
    return result;
}

std::string TCustomAIP::PlaceholderValue(db::TDataSet& dataset, const std::string& placeholder) {
    if (placeholder.size() < 2) return {};
    const char mode = (placeholder[0] == ':' || placeholder[0] == '^') ? placeholder[0] : '\0';
    db::TField* field = dataset.FindField(mode ? placeholder.substr(1) : placeholder);
    if (!field) return {};
    if (mode == '^') return RtfText(dbcore::trimmed(field->DisplayText()));
    if (mode == '\0') return RtfText(dbcore::trimmed(field->AsString()));
    // The query is closed before its parameter changes and opened anew for each ":name"
    // placeholder, so the result belongs to the current id.
    mCatalogName.Close();
    mCatalogName.ParamByName("id").setValue(field->Value());
    mCatalogName.Open();
    // The name is copied out before the query is closed. An id without a catalogue row gives an
    // empty name, which FillFieldPlaceholders writes as "nil".
    const std::string name = mCatalogName.IsEmpty() ? std::string() : mCatalogName.Fields(0).AsString();
    mCatalogName.Close();
    return RtfText(dbcore::trimmed(name));
}

// Searches the joined text, so a placeholder may run over a line break. Values go to a separate
// string and are not searched for further brackets.
void TCustomAIP::FillFieldPlaceholders(db::TDataSet& dataset) {
    if (TemplateLines.size() < 8) return;
    const std::string text = TemplateAsText();
    std::string out;
    std::size_t from = 0;
    for (auto open = text.find('['); open != std::string::npos; open = text.find('[', from)) {
        const auto close = text.find(']', open + 1);
        // An opening bracket without a closing one ends the search; the rest is copied unchanged.
        if (close == std::string::npos) break;
        out.append(text, from, open - from);
        // Bracketed text that names no field also becomes "nil", so a template can't keep ordinary
        // square brackets once a dataset is given.
        out += SanitizeValue(PlaceholderValue(dataset, text.substr(open + 1, close - open - 1)));
        from = close + 1;
    }
    out.append(text, from, std::string::npos);
    SetTemplateText(out);
}

// The extension is added, not exchanged: "page.RTF" stays as it is for "rtf", while "page.v2"
// becomes "page.v2.rtf".
std::string TCustomAIP::WithExtension(const std::string& fileName, const std::string& extension) {
    const std::string own = fs::path(fileName).extension().string();
    if (dbcore::upperAscii(own) == "." + dbcore::upperAscii(extension)) return fileName;
    return fileName + "." + extension;
}

// Cuts the group around the tag out of `text`. From "ab{$T \row}cd" with tag "$T" it takes "{$T
// \row}", leaves "abcd" and returns 3, the place of the brace counted from 1. The tag must match
// in case here, unlike in ReplaceTag.
int TCustomAIP::ExtractRowTemplate(const std::string& tag, std::string& text, std::string& rowText) {
    rowText.clear();
    const auto found = text.find(tag);
    if (found == std::string::npos || found < 1) return 0;   // positions below 2
    std::size_t start = found;
    // Walks back to the nearest opening brace without counting nesting, so the tag has to stand
    // directly in the row's group, not in an inner one.
    while (text[start] != '{') {
        if (start == 0) return 0;
        --start;
    }
    // Without a closing brace that ends a row, the row reaches to the end of the text.
    std::size_t end = text.size();
    for (auto close = text.find('}', start); close != std::string::npos; close = text.find('}', close + 1)) {
        // A brace ends the row when "row" stands within the 8 characters before it; closing braces
        // of inner groups are passed over.
        const std::size_t from = close >= 8 ? close - 8 : 0;
        if (text.substr(from, close - from).find("row") != std::string::npos) {
            end = close + 1;
            break;
        }
    }
    rowText = text.substr(start, end - start);
    text.erase(start, end - start);
    return int(start) + 1;
}

int TCustomAIP::RemoveRowTemplate(const std::string& tag, std::string& text) {
    std::string discarded;
    return ExtractRowTemplate(tag, text, discarded);
}

// Returns the offset just behind the new row, so passing it to the next call keeps the rows in
// order. A position outside the text inserts nothing and comes back unchanged.
int TCustomAIP::InsertTableRow(std::string& text, int position, const std::vector<std::string>& cells) {
    if (position < 0 || std::size_t(position) > text.size()) return position;
    std::string cellText;
    // An empty cell still gets its \cell, because a missing one would shift the later columns to
    // the left.
    for (const auto& cell : cells) cellText += cell.empty() ? std::string(" \\cell ") : cell + "\\cell ";
    const std::string row = "{\\f1\\fs16\\lang1049\\langfe1033\\langnp1049 " + dbcore::trimmed(cellText) + " \\row} ";
    text.insert(std::size_t(position), row);
    return position + int(row.size());
}

// Works in both directions for DisplayHandlerSwap: its constructor keeps `previous`, and its
// destructor passes that back as the handler. A missing field clears `previous`, so no old handler
// is left in it.
void TCustomAIP::SwapGetText(db::TDataSet& dataset, const std::string& fieldName, db::TFieldGetTextEvent& previous,
                             const db::TFieldGetTextEvent& handler) {
    db::TField* field = dataset.FindField(fieldName);
    if (!field) {
        previous = nullptr;
        return;
    }
    previous = field->OnGetText;
    field->OnGetText = handler;
}

// `zero` replaces the number completely, while the other two suffixes follow the field's own text,
// which keeps its sign and decimals.
std::string TCustomAIP::SignedFieldText(const db::TField& field, const std::string& negative, const std::string& zero,
                                        const std::string& positive) {
    if (field.IsNull()) return {};
    const double value = field.AsFloat();
    const std::string plain = dbcore::trimmed(field.AsString());
    return value < 0 ? plain + negative : value == 0 ? zero : plain + positive;
}

void TCustomAIP::MagVarGetText(db::TField& sender, std::string& text, bool) {
    text = SignedFieldText(sender, "°W", "0°", "°Е");
}

// The name is cleaned before the extension and the folder are added. The method returns without a
// message when there is no template, no result folder or no consent to replace a file.
void TCustomAIP::SaveDocument(QWidget* owner, const std::string& fileName) {
    const std::string path = ResultDirectory + WithExtension(withoutPathParts(fileName), "rtf");
    std::error_code error;
    if (TemplateLines.empty() || ResultDirectory.empty() || !fs::is_directory(ResultDirectory, error)) return;
    if (!ReplaceWithoutAsking && fs::exists(path, error) &&
        ui::messageBox(owner, "Заменить файл " + path + " ?", ProductTitle.Ru, ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    WriteDocument(owner, path);
}

// Writes the page beside its target and renames it over the target, so that a page is either
// whole or as it was before.
void TCustomAIP::WriteDocument(QWidget* owner, const std::string& path) {
    // The temporary file lies in the result folder because a rename can't cross from one file
    // system to another.
    std::string temporary = ResultDirectory + ".aip-XXXXXX";
    // mkstemp writes the final name into the buffer and makes a file only its owner can open,
    // hence the wider mode set afterwards.
    const int fd = mkstemp(temporary.data());
    std::string reason;
    if (fd < 0) {
        reason = std::strerror(errno);
    } else {
        ::fchmod(fd, 0644);
        const std::string text = TemplateAsText();
        std::size_t written = 0;
        while (written < text.size()) {
            // A write may take only part of the text, so the loop goes on from what was written;
            // an interrupted call is repeated.
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += std::size_t(n);
        }
        // The data is forced to disk before the rename, so the target's name does not come to
        // point at content that is still unwritten.
        if (written < text.size() || ::fsync(fd) != 0) reason = std::strerror(errno);
        // Closes the file after a failed write too, but keeps the earlier reason, which tells
        // more.
        if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
        // Runs only when all steps before it succeeded; until then an existing page is untouched.
        if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) reason = std::strerror(errno);
        if (!reason.empty()) ::unlink(temporary.c_str());
    }
    if (!reason.empty())
        ui::messageBox(owner, "Не удалось записать файл " + path + "\r\n" + reason, ProductTitle.Ru, ui::Icon::Error);
}
