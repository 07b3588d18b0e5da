#pragma once
// The base of every AIP generator: an RTF template held as code page 1251 text, filled by plain
// text replacement (standard tags, field placeholders, table rows) and saved into the result
// folder; the page items the generators list; and the value texts the pages and charts are
// written with.

#include "Field.h"
#include "Query.h"
#include "T3dPoint.h"
#include "Variant.h"
#include "uOutputAipPages.h"
#include "uQveReader.h"
#include "uQveTypes.h"
#include "uQveUtils.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace db { class TPSQLDatabase; }

// ---- Page items ---------------------------------------------------------------------------------

// TAipPageItem and TSelectPageAIP: the output form's list of templates.

// Languages of a template.
inline constexpr std::uint8_t kLanguageDual = 0, kLanguageRussian = 1, kLanguageEnglish = 2, kLanguageNone = 3;

// "(дв.)", "(рус.)", "(анг.)" for languages 0, 1, 2; empty otherwise.
namespace aip {
std::string LanguageSuffix(int language);
} // namespace aip

// ---- Value texts --------------------------------------------------------------------------------

// The value rule of every page and chart text: trimmed (blanks and control characters at both
// ends), "nil" when empty. The characters pass unchanged.
std::string SanitizeValue(const db::Variant& value);
// The same rule for texts written into map objects.
std::string MapTextValue(const db::Variant& value);
// Style 1: 045°30'; style 0: 45°30', 30'00", 12°00'.
std::string AngleText(int style, double degrees);
// Packed signed coordinates: style 0 554512N 0373015E, style 1 с55°45'12" в037°30'15".
std::string CoordPairText(int style, double latitude, double longitude);
// A point in radians, cut to whole seconds, in CoordPairText's styles.
std::string PointCoordText(const T3dPoint& point, int style);
// A frequency from its value and its UOM_FREQ unit id: 110.300 MHz, 375 KHz, 999 Hz.
std::string FrequencyText(const db::Variant& value, const db::Variant& unit, const TZevuDomain& units);
// Copies the text object with the key as a new object moved by the point's two coordinates (plane
// metres) and gives it the text; the key becomes the copy's. Key 0 or a key not on the site: nothing.
void CopyTextObject(void* map, void* site, long& key, const T3dPoint& point, const std::string& text);
// Gives the text object with the key a new text; key 0 or a key not on the site: nothing.
void SetTextObject(void* map, void* site, long key, const std::string& text);
// The Russian and the English description of an airspace outline: its points joined by " - ", arcs
// and state borders in words, closed at the first point; a circle or an ellipse in one sentence.
void FormatBorderText(const TBaseMetric& outline, std::string& russian, std::string& english);

// ---- RTF text -----------------------------------------------------------------------------------

// The one way a text from the database or from the operator (UTF-8) enters a page: "\", "{" and
// "}" escaped, a character of code page 1251 as its byte, any other as \uN?, line breaks as
// \line, other control characters dropped.
namespace aip {
std::string RtfText(const std::string& utf8);
// The text that RtfText made, back as UTF-8; other control words stay as they are.
std::string PlainText(const std::string& rtf);
} // namespace aip

// ---- The generator base -------------------------------------------------------------------------

class TCustomAIP {
public:
    TCustomAIP();
    virtual ~TCustomAIP();
    TCustomAIP(const TCustomAIP&) = delete;
    TCustomAIP& operator=(const TCustomAIP&) = delete;

    virtual void SetPublicationDate(db::TDateTime date);
    virtual void SetDatabase(db::TPSQLDatabase* connection);
    virtual void ListTemplates(const std::string& extension);
    virtual bool CheckPageTag(char sectionLetter) = 0;
    virtual bool LoadTemplate(const std::string& fileName);
    virtual bool FillDocument(db::TDataSet* dataset);
    virtual void SaveDocument(QWidget* owner, const std::string& fileName);

    // Kind 0 the template folder, 1 the result folder; a path that is no folder gives the
    // current folder. Both end with the separator.
    void SetDirectory(int kind, const std::string& path);
    // The author and region texts as the operator typed them (Russian, English); they enter the
    // pages escaped.
    void SetAuthorTexts(const std::string& authorRu, const std::string& regionRu, const std::string& authorEn,
                        const std::string& regionEn);

    static std::string WithExtension(const std::string& fileName, const std::string& extension);
    // Tag 1 "$REGION", 2 "$DATE", 3 "$AUTHOR", 4 "$AIRAC" in the template's language.
    std::string StandardTagValue(int tag) const;
    // The RTF text of one placeholder name: "name" the value, ":name" the CATALOG name of the id,
    // "^name" the display text; empty for a name of one character or one that names no field.
    std::string PlaceholderValue(db::TDataSet& dataset, const std::string& name);
    void FillFieldPlaceholders(db::TDataSet& dataset);

    // Row groups of a page text (positions count from 1; 0 means none).
    static int ExtractRowTemplate(const std::string& tag, std::string& text, std::string& rowText);
    static int RemoveRowTemplate(const std::string& tag, std::string& text);
    static int InsertTableRow(std::string& text, int position, const std::vector<std::string>& cells);

    static void SwapGetText(db::TDataSet& dataset, const std::string& fieldName, db::TFieldGetTextEvent& previous,
                            const db::TFieldGetTextEvent& handler);
    void MagVarGetText(db::TField& sender, std::string& text, bool display);

    // The template as one text, its lines joined by CR LF, and back.
    std::string TemplateAsText() const;
    void SetTemplateText(const std::string& text);

protected:
    bool HasTemplateBody() const { return TemplateLines.size() > 8; }
    // A signed number field as its plain text with the suffix of its sign ("" for null, `zero` for 0).
    static std::string SignedFieldText(const db::TField& field, const std::string& negative, const std::string& zero,
                                       const std::string& positive);
    // Clears the template after a failed page check, with the reason.
    void RejectTemplate();

    // The fields in their order; the output form reads and writes the public ones.
public:
    std::string TemplateDirectory;
    std::string ResultDirectory;
    // RTF text (code page 1251): by default in colour 6 of the template, until set.
    std::string AuthorRu, RegionRu, AuthorEn, RegionEn;
    std::string AiracText;

protected:
    db::TPSQLQuery mCatalogName;

public:
    bool ReplaceWithoutAsking = false;
    std::uint8_t PageNumber = 0;

protected:
    db::TPSQLQuery mWork1;
    db::TPSQLQuery mWork2;

public:
    // The generator's own reader, bound with SetDatabase.
    TQveDbReader Reader;
    std::uint8_t Language = kLanguageDual;
    // The loaded template, one code page 1251 line an entry.
    std::vector<std::string> TemplateLines;
    std::vector<std::string> TemplateFiles;
    db::TDateTime PublicationDate = 0;
    // Why the last LoadTemplate or CheckPageTag failed; empty after a success.
    std::string LastError;

private:
    void WriteDocument(QWidget* owner, const std::string& path);
    std::string mTemplatePath;
};

// Replaces every occurrence of `tag`, letters compared without regard to case, by `value`.
namespace aip {
void ReplaceTag(std::string& text, const std::string& tag, const std::string& value);

// Installs a display text handler on the dataset's field for its own lifetime and restores the
// previous one after; nothing without a dataset or such a field.
class DisplayHandlerSwap {
public:
    DisplayHandlerSwap(db::TDataSet* dataset, const std::string& field, const db::TFieldGetTextEvent& handler)
        : mDataSet(dataset), mField(field) {
        if (mDataSet) TCustomAIP::SwapGetText(*mDataSet, mField, mPrevious, handler);
    }
    ~DisplayHandlerSwap() {
        db::TFieldGetTextEvent unused;
        if (mDataSet && mDataSet->FindField(mField)) TCustomAIP::SwapGetText(*mDataSet, mField, unused, mPrevious);
    }
    DisplayHandlerSwap(const DisplayHandlerSwap&) = delete;
    DisplayHandlerSwap& operator=(const DisplayHandlerSwap&) = delete;

private:
    db::TDataSet* mDataSet;
    std::string mField;
    db::TFieldGetTextEvent mPrevious;
};
} // namespace aip
