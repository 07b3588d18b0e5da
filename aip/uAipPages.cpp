// The AD 2 generator's frame: code lists, page list, page check, the fill of one sheet or of the
// whole document, and the tag routines the sheets share.
#include "uAipPages.h"

#include "DataSet.h"
#include "DomainLoader.h"
#include "FieldText.h"
#include "uDataModule.h"
#include "uSharedForms.h"

#include <charconv>
#include <filesystem>
#include <fstream>

using aip::LanguageSuffix;
using aip::ReplaceTag;
using aip::RtfText;

namespace {

// Turns a page template into a filled AD 2 page. CheckPageTag takes the sheet number from the
// template's marker into PageNumber, and the fill methods choose their work by it. FillSheet lets
// the base class fill its tags first, then passes the template text as one string through the
// routines of the sheet and stores it back. The tag routines run their statements on the shared
// second work query, so each one closes what the one before had open. The database has to be set
// and a page number found before a fill.
constexpr std::uint8_t kWholeDocument = 99;
constexpr std::uint8_t kCtrAirspaceType = 4;

} // namespace

// The whole text must be consumed, so "21" gives 21 but "2 " and "A1" give 0. A minus sign is
// accepted by from_chars, which is why callers test for a number above 0.
int aip::TwoDigitNumber(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return (result.ec == std::errc() && result.ptr == text.data() + text.size()) ? value : 0;
}

std::string aip::ReadWholeFile(const std::string& path) {
    // Binary mode keeps the line ends as they are; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TAirportAIP::TAirportAIP() : AirspaceTypeSheet7(kCtrAirspaceType) {}

TAirportAIP::~TAirportAIP() = default;

void TAirportAIP::SetPublicationDate(db::TDateTime date) {
    TCustomAIP::SetPublicationDate(date);
    Reader.WorkDate = date;
}

void TAirportAIP::SetDatabase(db::TPSQLDatabase* connection) {
    TCustomAIP::SetDatabase(connection);
    // AddressTypes serves as the mark that the lists are loaded: once it has entries, a later call
    // changes the connection but reads no list again.
    if (!mWork1.Database() || !AddressTypes.empty()) return;
    LoadDomain(mWork1, "CODE_TYPE_ADDRESS", AddressTypes, true);
    LoadDomain(mWork1, "CODE_TYPE_SER_AD", GroundServices, true);
    LoadDomain(mWork1, "CODE_TYPE_PAX_FAC", PassengerFacilities, true);
    LoadDomain(mWork1, "CODE_TYPE_UNIT", UnitTypes, true);
    LoadDomain(mWork1, "code_psn_twy", TaxiwayTlofPositions, true);
    // Shares its list with the line above, hence the different last argument; the order of the two
    // loads sets the order of the entries.
    LoadDomain(mWork1, "code_psn_tlof", TaxiwayTlofPositions, false);
    LoadDomain(mWork1, "CODE_PSN_RWY", RunwayPositions, true);
    LoadDomain(mWork1, "CODE_TYPE_VASIS", VasisTypes, true);
    LoadDomain(mWork1, "CODE_TYPE_SURFACE", SurfaceTypes, true);
    LoadDomain(mWork1, "CODE_TYPE_SER", ServiceTypes, true);
}

void TAirportAIP::ListPages(TSelectPageAIP& list) {
    list.clear();
    ListTemplates("rtf");
    for (const auto& path : TemplateFiles) {
        const std::string text = aip::ReadWholeFile(path);
        const auto at = text.find(aip::kPageMarker);
        if (at == std::string::npos) continue;
        // The nine added blanks make characters 0 to 8 readable even when the descriptor is cut
        // short. Character 0 is the language, whose place in "DRE" is its number (R gives 1),
        // character 6 the section letter, and 7 and 8 the page number.
        const std::string descriptor = dbcore::trimmed(text.substr(at + aip::kPageMarkerLength, 9)) + std::string(9, ' ');
        const int number = aip::TwoDigitNumber(descriptor.substr(7, 2));
        const auto language = std::string("DRE").find(descriptor[0]);
        if (number <= 0 || language == std::string::npos || descriptor[6] != 'A') continue;
        TAipPageItem item;
        item.fileName = std::filesystem::path(path).filename().string();
        item.pageNumber = std::uint8_t(number);
        item.kind = 3;
        item.language = std::uint8_t(language);
        item.caption = number != kWholeDocument
                           ? "AD2 лист " + std::to_string(number % 10) + " " + LanguageSuffix(int(language))
                           : "AD2 общий " + LanguageSuffix(int(language));
        list.push_back(item);
    }
}

bool TAirportAIP::CheckPageTag(char) {
    const std::string text = TemplateAsText();
    const auto at = text.find(aip::kPageMarker);
    if (at != std::string::npos) {
        const std::size_t letter = at + aip::kPageMarkerLength + 6;   // descriptor character 7
        // The size test makes sure that both digits after the letter exist; "A21" sets PageNumber
        // to 21.
        if (text.size() > letter + 2 && text[letter] == 'A') {
            const int number = aip::TwoDigitNumber(text.substr(letter + 1, 2));
            if (number > 0) {
                PageNumber = std::uint8_t(number);
                return true;
            }
        }
    }
    RejectTemplate();
    return false;
}

bool TAirportAIP::FillDocument(db::TDataSet* dataset) {
    if (PageNumber != kWholeDocument) return FillSheet(dataset);
    bool result = true;
    // FillSheet goes by PageNumber, so the member itself steps through the sheets. Each pass works
    // on the text the last one stored, and the first failure ends the loop; the number is put back
    // to 99 either way, so that the next call again fills the whole document.
    for (int page = 21; page <= 27 && result; ++page) {
        PageNumber = std::uint8_t(page);
        result = FillSheet(dataset);
    }
    PageNumber = kWholeDocument;
    return result;
}

bool TAirportAIP::FillSheet(db::TDataSet* dataset) {
    if (PageNumber == 0) return false;
    const int sheet = PageNumber % 10;
    const bool firstSheet = sheet == 1;
    // Both swaps are named locals so that they last through the base class fill below, which shows
    // these fields. On sheets other than the first they get a null dataset.
    const aip::DisplayHandlerSwap magVar(firstSheet ? dataset : nullptr, "val_mag_var",
                                    db::TFieldGetTextEvent(static_cast<TCustomAIP*>(this), &TCustomAIP::MagVarGetText));
    const aip::DisplayHandlerSwap magVarChange(firstSheet ? dataset : nullptr, "val_mag_var_chg",
                                          db::TFieldGetTextEvent(this, &TAirportAIP::MagVarChangeGetText));
    // The qualified name is needed: a plain FillDocument call would reach the override in this
    // class, which calls FillSheet again without end.
    const bool result = TCustomAIP::FillDocument(dataset);
    if (!result) return false;
    db::TField* id = dataset ? dataset->FindField("id") : nullptr;
    // Set before the sheet routines run; 0 when there is no dataset, no id field or no current
    // row.
    mAerodromeId = id && !dataset->IsEmpty() ? id->AsInteger() : 0;
    std::string page = TemplateAsText();
    switch (sheet) {
    case 1: FillAddressesAndHours(page); break;
    case 2: FillServicesAndFacilities(page); break;
    case 3: FillApronsAndTaxiways(page); break;
    case 4: FillObstacles(page); break;
    case 5: FillMeteoAndRunways(page); break;
    case 6: FillLights(page); break;
    case 7:
        FillControlZone(page);
        FillAtsUnits(page);
        FillNavaids(page);
        break;
    default: break;
    }
    SetTemplateText(page);
    return result;
}

void TAirportAIP::OpenSheetQuery(const std::string& sql, const TSheetParams& params) {
    OpenSheetQuery(mWork2, sql, params);
}

void TAirportAIP::OpenSheetQuery(db::TPSQLQuery& query, const std::string& sql, const TSheetParams& params) {
    query.Close();
    query.setSql(sql);
    for (const auto& [name, value] : params) query.ParamByName(name).setValue(value);
    query.Open();
}

void TAirportAIP::ShowCoordinates(db::TPSQLQuery& query) {
    if (!DM) return;
    db::TFieldGetTextEvent unused;
    // The Tag is set before the handler is attached, since the same handler serves both fields and
    // needs it to tell longitude from latitude.
    if (db::TField* longitude = query.FindField("geo_long")) longitude->Tag = 1;
    for (const char* name : {"geo_lat", "geo_long"})
        SwapGetText(query, name, unused, db::TFieldGetTextEvent(DM, &TDM::CoordGetText));
}

std::string TAirportAIP::CatalogName(db::TPSQLQuery& query, const std::string& column) {
    return PlaceholderValue(query, ":" + column);
}

bool TAirportAIP::PutRowBeforeTemplate(std::string& page, const std::string& tag,
                                       const std::vector<std::string>& cells) {
    const int position = RemoveRowTemplate(tag, page);
    if (position <= 0) return false;
    // The cells must hold at least one entry, because front() is taken from a list of the same
    // size. In the nested call the data row goes in first, and its result is the position for the
    // new template row.
    std::vector<std::string> empty(cells.size(), " ");
    empty.front() = tag;
    InsertTableRow(page, InsertTableRow(page, position, cells), empty);
    return true;
}

// Each column has its item: one of at most one character drops the column, a leading ':' or '^'
// asks for a placeholder value, and anything else takes the field's own text. The separator
// follows its value; '_' means none and a missing one is a blank. With separators "/;" the rows A,
// B and C, D give "A/B;C/D;". A null field drops its separator too, and a statement with more than
// high + 1 columns gives an empty result.
std::string TAirportAIP::JoinRows(const std::string& sql, const TSheetParams& params,
                                  const std::vector<std::string>& items, const std::string& separators, int high) {
    OpenSheetQuery(sql, params);
    std::string result;
    if (mWork2.FieldCount() <= high + 1) {
        const int columns = std::min({high + 1, mWork2.FieldCount(), int(items.size())});
        for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
            std::string row;
            for (int c = 0; c < columns; ++c) {
                const std::string& item = items[std::size_t(c)];
                const db::TField& field = mWork2.Fields(c);
                if (item.size() <= 1 || field.IsNull()) continue;
                const char separator = std::size_t(c) < separators.size() ? separators[std::size_t(c)] : ' ';
                row += (item[0] == ':' || item[0] == '^') ? PlaceholderValue(mWork2, item)
                                                          : RtfText(dbcore::trimmed(field.AsString()));
                if (separator != '_') row += separator;
            }
            result += dbcore::trimmed(row);
        }
    }
    mWork2.Close();
    return result;
}

// Column 0 holds the code's id, whose place in codeList picks the key: place 1 fills the tag
// tagPrefix.keys[1], so keys and codeList must keep the same order. Ids outside the list are
// skipped. The other columns are joined by blanks into the value, except the remark column, whose
// texts are gathered as "name:text; " and returned for the caller to place.
std::string TAirportAIP::FillKeyedTag(std::string& page, const std::string& sql, const TSheetParams& params,
                                      const std::string& tagPrefix, const std::string& codeList,
                                      const TZevuDomain& list, const std::vector<std::string>& keys,
                                      const std::string& remarkColumn) {
    OpenSheetQuery(sql, params);
    std::string remarks;
    for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
        const db::Variant id = mWork2.Fields(0).Value();
        const int k = CodeListIndex(id, list, codeList, -1);
        if (k < 0 || std::size_t(k) >= keys.size()) continue;
        std::string value;
        for (int c = 1; c < mWork2.FieldCount(); ++c) {
            const db::TField& field = mWork2.Fields(c);
            const std::string text = dbcore::trimmed(field.AsString());
            // Column names are compared without regard to case, so the caller's spelling need not
            // match the database's.
            if (dbcore::upperAscii(field.FieldName()) != dbcore::upperAscii(remarkColumn)) value += RtfText(text) + " ";
            else if (!text.empty()) remarks += RtfText(DomainName(id, list)) + ":" + RtfText(text) + "; ";
        }
        ReplaceTag(page, tagPrefix + "." + keys[std::size_t(k)], dbcore::trimmed(value));
    }
    mWork2.Close();
    // Runs after the rows so that "nil" goes only to tags no row has filled; before them it would
    // use up every tag.
    for (const auto& key : keys) ReplaceTag(page, tagPrefix + "." + key, "nil");
    return remarks;
}

// Joins the columns of the first row by blanks and ignores further rows. The tag is replaced even
// when the statement finds nothing, so it does not stay in the page.
void TAirportAIP::FirstRowText(std::string& page, const std::string& tag, const std::string& sql,
                               const TSheetParams& params) {
    OpenSheetQuery(sql, params);
    std::string text;
    if (!mWork2.IsEmpty()) {
        mWork2.First();
        for (int c = 0; c < mWork2.FieldCount(); ++c) text += RtfText(dbcore::trimmed(mWork2.Fields(c).AsString())) + " ";
    }
    mWork2.Close();
    ReplaceTag(page, tag, SanitizeValue(text));
}

void TAirportAIP::MagVarChangeGetText(db::TField& sender, std::string& text, bool) {
    text = SignedFieldText(sender, " уменьшение", "0", " увеличение");
}

void TAirportAIP::BearingGetText(db::TField& sender, std::string& text, bool) {
    // Null is tested first because 0 is a real bearing and must stay distinct from a missing one.
    text = sender.IsNull() ? std::string() : AngleText(1, sender.AsFloat());
}
