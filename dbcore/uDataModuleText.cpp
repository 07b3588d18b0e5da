// The display and edit handlers of the data module: packed coordinates, heights and distances
// with their units, angles and tracks, frequencies, sizes and the texts of look-up columns.
#include "uDataModule.h"

#include "Number.h"

#include <QAction>

#include <cmath>

namespace {

// Numbered unit strings of the displays (one digit before each colon; note the two blanks after
// the one-letter codes).
constexpr const char* kVerticalDisplay = "1:FT 2:M  3:FL 4:SM ";
// These numbers are independent of kVerticalDisplay: 3 is FL there and metres here, so a number
// means something only together with the list it was read from. The blank after each code is part
// of the search key and has to stay, also after the last entry.
constexpr const char* kHorizontalDisplay = "1:FT 2:KM 3:M  4:NM ";
// The values are the digits of both display strings. kFlightLevel and kShownAsKm are both 3, so
// one switch can carry only one of them as a case label, and that branch then has to ask which
// list is in use.
constexpr int kFeet = 1, kFlightLevel = 3, kShownAsKm = 3, kStatuteOrNm = 4;

// Two digits, a colon, the name and a blank. PointTypeGetText cuts the name at the next blank, so
// a name with a blank inside would be shown only up to it.
constexpr const char* kPointTypeNames =
    "01:VOR 02:NDB 04:РСБН 05:VORTAC 08:точка 09:точка 16:DME 17:VORDME 32:Маркер 34:Привод ";
// Availability letters of a route segment: CDR1, CDR2, CDR3, GAT, OAT, VFR, CAT.
constexpr std::array<const char*, 7> kAvailabilityLetters = {"1", "2", "3", "О", "В", "М", "К"};

constexpr const char* kBadCoordinate = "Некорректный формат координаты";

// The digit before ":" + code + " ", 0 when the code is not listed.
int displayUnitNumber(const char* units, const std::string& code) {
    const std::string list = units;
    // The colon and the blank fence the code in, so only a whole code matches: "M" in the vertical
    // list finds ":M " and gives 2, while "F" finds nothing although FT and FL begin with it.
    const auto pos = list.find(":" + code + " ");
    return pos == std::string::npos || pos == 0 ? 0 : list[pos - 1] - '0';
}

// Half goes to the even neighbour before padding: 6.5 becomes "006°" and 7.5 becomes "008°". A
// minus sign takes one of the three places, so -5 gives "-05°".
std::string degreesText(double value) { return zeroPadded(roundHalfEven(value), 3) + "°"; }

// The comparison is by bytes, which also works for Cyrillic letters and "°" because the whole
// UTF-8 sequence is compared. The size test comes first, since the unsigned subtraction would wrap
// for a text shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The trimmed text of a field of the same dataset, empty when there is no such field.
std::string siblingText(const db::TField& field, const std::string& name) {
    const db::TField* other = field.DataSet().FindField(name);
    return other ? other->AsTrimmed() : std::string();
}

// A missing column gives a default Variant instead of an error, so one handler can serve datasets
// that lack some of the columns.
db::Variant siblingValue(const db::TField& field, const std::string& name) {
    const db::TField* other = field.DataSet().FindField(name);
    return other ? other->Value() : db::Variant();
}

// The two column names of a constraint message "a;b": the ";" at 1-based position `minPosition`
// or later and both names present.
std::optional<std::pair<std::string, std::string>> SplitPair(const std::string& message, std::size_t minPosition) {
    const auto pos = message.find(';');
    // Position is 1-based, hence pos + 1. With a minimum of 4 the first name needs three
    // characters or more: "abc;d" is split, "ab;c" is refused.
    if (pos == std::string::npos || pos + 1 < minPosition) return std::nullopt;
    std::string a = dbcore::trimmed(message.substr(0, pos)), b = dbcore::trimmed(message.substr(pos + 1));
    if (a.empty() || b.empty()) return std::nullopt;
    return std::pair{a, b};
}

// The typed coordinate in packed form, or nothing when the text cannot be one.
std::optional<double> packedCoordinate(const std::string& typed, int precision, bool latitude) {
    // Degree signs, quotes, blanks and letters are dropped, and so is a minus sign. The hemisphere
    // therefore has to come from the letter, which southOrWest reads from the original text.
    std::string digits;
    for (char c : typed)
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
    // Fields are cut from the right by width: the seconds take two digits plus, with a precision,
    // the point and its decimals. At precision 1, 55°29'07.5" becomes "552907.5", which splits
    // into "07.5", "29" and "55" and packs to 552907.5.
    const std::size_t secondsWidth = std::size_t(precision + 2 + (precision ? 1 : 0));
    if (digits.size() <= 5 || digits.size() < secondsWidth + 2) return std::nullopt;
    const double seconds = win::parseDouble(digits.substr(digits.size() - secondsWidth)).value_or(0);
    digits.resize(digits.size() - secondsWidth);
    const double minutes = win::parseDouble(digits.substr(digits.size() - 2)).value_or(0);
    digits.resize(digits.size() - 2);
    // With decimals in the seconds the text can be long enough and still have no degrees left:
    // "2907.50" at precision 2 is 29'07.50" and counts as zero degrees.
    const double degrees = digits.empty() ? 0 : win::parseDouble(digits).value_or(0);
    const double maxDegrees = latitude ? 90 : 180;
    // A point that lands in the minutes or degrees shows that the digits do not match the expected
    // widths. The floor comparisons refuse such a fraction instead of packing a shifted value.
    if (seconds < 0 || seconds >= 60 || minutes < 0 || minutes > 59 || minutes != std::floor(minutes) || degrees < 0 ||
        degrees != std::floor(degrees))
        return std::nullopt;
    const double packed = degrees * 10000 + minutes * 100 + seconds;
    if (packed > maxDegrees * 10000) return std::nullopt;   // 90°00'00 and 180°00'00 are the bounds
    return packed;
}

// Only the end of the trimmed text counts, in Russian or Latin letters. A text without one of
// these letters is taken as north or east.
bool southOrWest(const std::string& typed) {
    const std::string text = dbcore::trimmed(typed);
    for (const char* letter : {"ю", "з", "Ю", "З", "W", "S"})
        if (endsWith(text, letter)) return true;
    return false;
}

} // namespace

// ---- Coordinates ---------------------------------------------------------------------------------

std::string TDM::CoordText(const db::TField& field, int tag) const {
    // The string's length sets the decimals: its first character is not counted, so three
    // characters mean two places.
    const int places = CoordDecimals.empty() ? 0 : int(CoordDecimals.size()) - 1;
    return win::packedCoordinateText(FieldAsFloat(field.Value(), 0), tag == 1, places);
}

void TDM::CoordGetText(db::TField& sender, std::string& text, bool) { text = CoordText(sender, sender.Tag); }

void TDM::CoordSetText(db::TField& sender, const std::string& text) {
    // Blank input keeps the stored coordinate, unlike the height and number handlers, which clear
    // the field.
    if (dbcore::trimmed(text).empty()) return;
    const int precision = CoordPrecision <= 4 ? CoordPrecision : 0;
    // Tag 0 marks a latitude with a bound of 90 degrees; any other tag gets 180.
    const auto packed = packedCoordinate(text, precision, sender.Tag == 0);
    if (!packed) {
        inputError(kBadCoordinate);
        return;
    }
    // The sign goes on last because the packed value was checked as a magnitude: 373000 typed with
    // W is stored as -373000.
    sender.setAsFloat(southOrWest(text) ? -*packed : *packed);
}

// The action's object name is a three-character prefix followed by the dataset name and the field
// name run together; fieldComponent takes the last two apart. The first letter of the caption
// gives the hemisphere, so both the object names and the captions are part of the logic.
void TDM::OnChangeWordlSiteClick(QAction* item) {
    const std::string name = item->objectName().toStdString();
    db::TField* field = name.size() > 3 ? fieldComponent(name.substr(3)) : nullptr;
    // These checks come before Edit, so a click on an empty row or an unset coordinate does not
    // open and post a row.
    if (!field || field->IsNull() || field->DataSet().IsEmpty()) return;
    const std::string caption = item->text().toStdString();
    const bool negative = startsWith(caption, "Ю") || startsWith(caption, "З");
    db::TDataSet& ds = field->DataSet();
    ds.Edit();
    // Starting from the magnitude makes the choice repeatable: picking south twice leaves the
    // value southern instead of flipping it back.
    const double magnitude = std::fabs(field->AsFloat());
    field->setAsFloat(negative ? -magnitude : magnitude);
    ds.Post();
}

db::TField* TDM::fieldComponent(const std::string& name) const {
    for (db::TDataSet* ds : mDataSets) {
        // A matching prefix alone does not end the search. With datasets "AB" and "ABC" and the
        // name "ABCx", "AB" is asked for "Cx" first, and when it has no such field the loop goes
        // on to "ABC" and "x".
        if (!startsWith(name, ds->Name())) continue;
        if (db::TField* field = ds->FindField(name.substr(ds->Name().size()))) return field;
    }
    return nullptr;
}

// ---- Heights, distances, angles, frequencies -----------------------------------------------------

std::string TDM::ValueUnitText(const db::TField& field, int kind) const {
    const std::string text = field.AsTrimmed();
    // Kind 0 is a vertical value and kind 1 a horizontal one; from 2 upwards the text stays
    // undecorated.
    if (kind >= 2 || text.empty()) return text;
    // DefaultExpression is used here to name the column that holds the unit. Without it, or
    // without that column in the dataset, the bare number is shown.
    const std::string& unitName = field.DefaultExpression;
    const db::TField* unit = unitName.empty() ? nullptr : field.DataSet().FindField(unitName);
    if (!unit) return text;
    // A unit column whose name starts with "_" already holds the code; any other holds an id that
    // has to be looked up in the domain list matching the kind.
    const std::string code = startsWith(unitName, "_") ? unit->AsTrimmed()
                                                        : DomainCode(unit->Value(), DomainLists[kind == 0 ? dlDistVer : dlDistHorz]);
    const int number = displayUnitNumber(kind == 0 ? kVerticalDisplay : kHorizontalDisplay, code);
    const double value = FieldAsFloat(field.Value(), 0);
    switch (number) {
    case kFeet:
        return text + " ft";
    case kFlightLevel:   // also kShownAsKm: vertical FL, horizontal metres shown as kilometres
        // For kind 1, 2500 metres read "2.5" with no unit shown. HeightSetText multiplies by 1000
        // on the way back, so the two have to change together.
        return kind == 0 ? "FL" + text : win::formatFixed(value / 1000, 1);
    case kStatuteOrNm:
        // A vertical 45 in this unit reads "A045", a horizontal 45 reads "45 NM".
        return kind == 0 ? "A" + zeroPadded(roundHalfEven(value), 3) : text + " NM";
    default:
        return text;
    }
}

void TDM::HeightGetText(db::TField& sender, std::string& text, bool) {
    text = ValueUnitText(sender, sender.Tag);
    // Only airspace rows name an open limit. An entered 0 is not empty and keeps its numeric text.
    if (text.empty() && &sender.DataSet() == &O_AIRSPACE) text = sender.FieldName() == "val_dist_ver_upper" ? "UNL" : "GND";
}

void TDM::HeightSetText(db::TField& sender, const std::string& text) {
    // Upper case lets " ft" as shown, or any other spelling of it, match the tails below.
    std::string value = dbcore::upperAscii(dbcore::trimmed(text));
    if (value.empty()) {
        sender.Clear();
        return;
    }
    // The decorations HeightGetText adds: "FL" and "A" before, " ft" and " NM" after.
    for (const char* head : {"FL", "A"})
        if (startsWith(value, head)) value.erase(0, std::char_traits<char>::length(head));
    // Cutting the tail of "1500 FT" leaves "1500 " with its blank, which typedNumber trims. The
    // tail is only decoration: the row's unit stays as it is, whatever was typed.
    for (const char* tail : {"FT", "NM"})
        if (endsWith(value, tail)) value.resize(value.size() - 2);
    // The second argument is the text as typed, so the message quotes the user's input and not the
    // stripped remainder.
    const auto number = typedNumber(value, text);
    if (!number) return;
    const db::TField* unit = sender.DefaultExpression.empty() ? nullptr : sender.DataSet().FindField(sender.DefaultExpression);
    const std::string code = !unit ? std::string()
                             : startsWith(sender.DefaultExpression, "_") ? unit->AsTrimmed()
                                                                        : DomainCode(unit->Value(), DomainLists[dlDistHorz]);
    // The horizontal list is right even though the handler also serves vertical fields, because
    // the result counts only with Tag 1. There "2.5" in a metre row is stored as 2500, while a
    // flight level, also number 3 in its own list, is not scaled.
    const bool shownAsKm = sender.Tag == 1 && displayUnitNumber(kHorizontalDisplay, code) == kShownAsKm;
    sender.setAsFloat(shownAsKm ? *number * 1000 : *number);
}

void TDM::NumberSetText(db::TField& sender, const std::string& text) {
    if (dbcore::trimmed(text).empty()) {
        sender.Clear();
        return;
    }
    // A text that is not a number leaves the field unchanged; only a blank one clears it.
    if (const auto number = typedNumber(text, text)) sender.setAsFloat(*number);
}

std::optional<double> TDM::typedNumber(const std::string& text, const std::string& typed) const {
    std::string number = dbcore::trimmed(text);
    // A decimal comma is accepted, so "12,5" is read as 12.5.
    for (char& c : number)
        if (c == ',') c = '.';
    const auto value = win::parseDouble(number);
    if (!value || !std::isfinite(*value)) inputError(dbcore::kBadNumberMessage + dbcore::trimmed(typed));
    // The test is repeated so that callers get an empty result, and leave their field alone, even
    // when inputError returns normally.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

void TDM::AngleGetText(db::TField& sender, std::string& text, bool display) {
    text = sender.AsTrimmed();
    // An editor gets the full stored text. If it got the rounded "123°" instead, opening and
    // saving an angle of 123.4 would lose the decimal.
    if (!display || text.empty()) return;
    if (const auto value = dbcore::valueNumber(sender.Value())) text = degreesText(*value);
}

void TDM::OnAngleSetText(db::TField& sender, const std::string& text) {
    std::string typed = dbcore::trimmed(text);
    // "°" takes more than one byte in UTF-8, so its length comes from the literal and is not
    // assumed to be 1.
    if (endsWith(typed, "°")) typed.resize(typed.size() - std::char_traits<char>::length("°"));
    if (typed.empty()) {
        sender.Clear();
        return;
    }
    const auto value = typedNumber(typed, text);
    if (!value) return;
    // Out-of-range angles are clamped, not wrapped: 365 is stored as 360 and -10 as 0.
    sender.setAsFloat(std::clamp(*value, 0.0, 360.0));
}

void TDM::OnGetSegmentAngle(db::TField& sender, std::string& text, bool) {
    const auto track = [&](const char* name) {
        // Each direction stands alone, so a segment with only a forward track of 45 reads
        // "045°/-".
        const auto value = dbcore::valueNumber(siblingValue(sender, name));
        return value ? degreesText(*value) : std::string("-");
    };
    text = track("val_mag_track") + "/" + track("val_revers_mag_track");
}

void TDM::OnSegLevelGetText(db::TField& sender, std::string& text, bool) {
    // Each limit finds its own unit through its field's DefaultExpression, so the two sides may
    // differ in unit. Kind 0 is passed explicitly because the Tag of those fields is not consulted
    // here.
    const auto level = [&](const char* name) {
        const db::TField* f = sender.DataSet().FindField(name);
        return f ? ValueUnitText(*f, 0) : std::string();
    };
    text = level("val_dist_ver_lower") + "/" + level("val_dist_ver_upper");
}

void TDM::OnSegDistanceGetText(db::TField& sender, std::string& text, bool) {
    const db::TField* length = sender.DataSet().FindField("val_len");
    // The length comes back from its display text, so metres have already become kilometres with
    // one decimal: 18520 m gives "18.5", shown as "18 / 10" because 18.5 rounds to the even 18 and
    // 18.5 / 1.852 is 9.99.
    const double km = length ? win::parseDouble(ValueUnitText(*length, 1)).value_or(0) : 0;
    text = std::to_string(roundHalfEven(km)) + " / " + std::to_string(roundHalfEven(km / 1.852));
}

void TDM::onFrequencyGetText(db::TField& sender, std::string& text, bool) {
    // The blank between number and unit is the one onFrequencySetText splits at, so a displayed
    // text can be typed back.
    text = sender.AsTrimmed() + " " + DomainCode(siblingValue(sender, "uom_freq"), DomainLists[dlFreq]);
}

void TDM::onFrequencySetText(db::TField& sender, const std::string& text) {
    std::string typed = dbcore::upperAscii(dbcore::trimmed(text));
    if (typed.empty()) {
        sender.Clear();
        return;
    }
    // A unit code typed after the number chooses the row's unit as well.
    std::optional<int> unitId;
    const auto blank = typed.find_last_of(' ');
    if (blank != std::string::npos) {
        // An unknown word after the last blank is not cut off. It stays in the text and goes to
        // typedNumber with the number.
        const int id = DomainId(typed.substr(blank + 1), DomainLists[dlFreq]);
        if (id != -1) {
            unitId = id;
            typed.resize(blank);
        }
    }
    const auto value = typedNumber(typed, text);
    if (!value) return;
    // Both writes wait for a valid number, so bad input cannot change the unit alone. The number
    // is stored as typed and not rescaled to the new unit.
    sender.setAsFloat(*value);
    if (db::TField* unit = sender.DataSet().FindField("uom_freq"); unit && unitId) unit->setAsInteger(*unitId);
}

// ---- Sizes, strengths, levels --------------------------------------------------------------------

void TDM::PointTypeGetText(db::TField& sender, std::string& text, bool) {
    text.clear();
    const auto type = dbcore::valueInteger(sender.Value());
    if (!type) return;
    // The text serves first as the search key: type 5 becomes "05:", which finds "VORTAC". A type
    // that is not listed leaves the key itself, such as "07:", on display.
    text = zeroPadded(*type, 2) + ":";
    const std::string names = kPointTypeNames;
    const auto pos = names.find(text);
    if (pos == std::string::npos) return;
    const auto start = pos + text.size();
    text = names.substr(start, names.find(' ', start) - start);
}

void TDM::MetricGetText(db::TField& sender, std::string& text, bool) {
    text.clear();
    // ConstraintErrorMessage carries the names of the two columns to combine, not a message. The
    // field's own value is not read.
    const auto pair = SplitPair(sender.ConstraintErrorMessage, 4);
    if (!pair) return;
    const std::string a = siblingText(sender, pair->first), b = siblingText(sender, pair->second);
    // Both sizes give "45x60", a single one is shown alone, and two empty ones give an empty text.
    text = !a.empty() && !b.empty() ? a + "x" + b : a.empty() ? b : a;
}

void TDM::OnStrengthGetText(db::TField& sender, std::string& text, bool display) {
    text.clear();
    const auto pair = SplitPair(sender.ConstraintErrorMessage, 4);
    if (!display || !pair) return;
    // The first column holds an id that resolves to the kind of strength, the second the value
    // printed with it.
    const std::string code = DomainCode(siblingValue(sender, pair->first), DomainLists[dlStrength]);
    const std::string description = siblingText(sender, pair->second);
    // Only the first letter of the code decides. An empty code is turned into a blank and so falls
    // to the plain description.
    switch (code.empty() ? ' ' : code[0]) {
    case 'L': text = "Вес " + description + " т."; break;
    case 'P': text = code + description; break;
    case 'S': text = "Шасси " + description + " т./подв."; break;
    default: text = description; break;
    }
}

void TDM::MetricMeterGetText(db::TField& sender, std::string& text, bool) {
    text.clear();
    const auto pair = SplitPair(sender.ConstraintErrorMessage, 2);
    if (!pair) return;
    const auto metres = [&](const std::string& column, bool vertical) {
        const db::TField* value = sender.DataSet().FindField(column);
        if (!value) return 0.0;
        std::string unitName = column;
        // The unit column is derived from the value column's name: "val_len" looks for "uom_len".
        // When that does not exist the value counts as metres.
        if (startsWith(unitName, "val_")) unitName.replace(0, 4, "uom_");
        const db::TField* unit = sender.DataSet().FindField(unitName);
        if (!unit) return HorzToMetres(value->Value(), "M");
        return vertical ? ToMetres(value->Value(), DomainCode(unit->Value(), DomainLists[dlDistVer]), false)
                        : HorzToMetres(value->Value(), DomainCode(unit->Value(), DomainLists[dlDistHorz]));
    };
    // The first column is converted as a height and the second as a distance. This matters for
    // feet: ToMetres rounds 100 ft to 30 m, while HorzToMetres keeps 30.48.
    const double first = metres(pair->first, true), second = metres(pair->second, false);
    // Both sizes have to exceed one metre for the pair form: 30 and 45 give "30x45". With 0 and 45
    // only "45" is shown.
    if (first > 1 && second > 1)
        text = std::to_string(roundHalfEven(first)) + "x" + std::to_string(roundHalfEven(second));
    else
        text = std::to_string(roundHalfEven(first >= 1 ? first : second));
}

void TDM::OnLevelsGetText(db::TField& sender, std::string& text, bool) {
    const auto level = [&](const char* valueName, const char* unitName, const char* none) {
        // A missing, null or unreadable limit becomes 0 and is shown as open, the same as a stored
        // 0: "GND" below and "UNL" above.
        const int value = FieldAsInteger(siblingValue(sender, valueName), 0);
        if (value == 0) return std::string(none);
        const std::string code = dbcore::upperAscii(DomainCode(siblingValue(sender, unitName), DomainLists[dlDistVer]));
        if (code == "FL") return "FL" + std::to_string(value);
        if (code == "FT") return std::to_string(value) + "FT";
        return std::to_string(value);
    };
    text = level("lower_limit_amsl", "uom_lower", "GND") + "/" + level("upper_limit_amsl", "uom_upper", "UNL");
}

// ---- Look-up texts -------------------------------------------------------------------------------

std::string TDM::LookupText(db::TPSQLQuery& query, const db::Variant& id, const std::string& column) {
    // The query objects are shared by many fields and rows, so the previous result is closed
    // before the new id is bound.
    query.Close();
    query.ParamByName("id").setValue(id);
    query.Open();
    const db::TField* field = query.FindField(column);
    // The column's own text where it has one (the point type's name), else its value.
    const std::string text = query.IsEmpty() || !field ? std::string() : dbcore::trimmed(field->DisplayText());
    // The text is a copy by now; the field pointer belongs to the query and is not used after the
    // close.
    query.Close();
    return text;
}

void TDM::OnLookupGetText(db::TField& sender, std::string& text, bool display) {
    text.clear();
    const std::string& keyName = sender.LookupKeyFields;
    if (!display || keyName.empty()) return;
    // Tag 109 reverses the meaning of LookupKeyFields: it names the result column, not the key, so
    // it has to be handled before the general path reads it as a key.
    if (sender.Tag == 109) {
        // The region: the key is the field's own name without its "_", the result the named column.
        const db::Variant id = siblingValue(sender, sender.FieldName().substr(1));
        if (!id.isNull()) text = LookupText(FBorder, id, keyName);
        return;
    }
    const db::Variant key = siblingValue(sender, keyName);
    if (key.isNull()) return;
    // The Tag selects the query and the column. An unlisted tag leaves the text empty.
    switch (sender.Tag) {
    case 0: text = LookupText(r_catalog, key, "txt_name"); break;
    case 6:
    case 104:
        // Both tags serve runway and FATO directions alike; "fato" in the field's name decides
        // which query is asked.
        text = LookupText(sender.FieldName().find("fato") != std::string::npos ? r_fato_dir : r_rwy_dir, key, "txt_desig");
        break;
    case 100: text = LookupText(r_twy_hold_pos, key, "txt_marking"); break;
    case 101: text = LookupText(r_apron, key, "txt_name"); break;
    case 102: text = LookupText(r_gate, key, "txt_desig"); break;
    case 103: text = LookupText(r_obstname, key, "txt_name"); break;
    case 105: text = LookupText(FRtePnt, key, "txt_name"); break;
    case 106: text = LookupText(FRtePnt, key, "point_type"); break;
    case 107: text = LookupText(FAdHp, key, "txt_name"); break;
    case 108:
        text = LookupText(r_catalog, key, "txt_code");
        // The placeholder needs a key that is set but finds no code, since a null key has already
        // returned. Tag 111 does the same look-up without it.
        if (text.empty() && keyName == "code_work_hr") text = "не задано";
        break;
    case 110: text = LookupText(r_twy, key, "txt_desig"); break;
    case 111: text = LookupText(r_catalog, key, "txt_code"); break;
    default: break;
    }
}

void TDM::I_RTESEGidGetText(db::TField& sender, std::string& text, bool display) {
    text.clear();
    if (!display || !DB.Connected() || sender.IsNull()) return;
    FQueryCDR.Close();
    FQueryCDR.ParamByName("id").setValue(sender.Value());
    FQueryCDR.Open();
    // Letters and result columns are paired by position, so the select list has to keep the order
    // of kAvailabilityLetters. A column counts when it is not null, whatever its value: the first
    // and fourth filled give "1,О".
    for (std::size_t i = 0; i < kAvailabilityLetters.size() && int(i) < FQueryCDR.FieldCount(); ++i)
        if (!FQueryCDR.IsEmpty() && !FQueryCDR.Fields(int(i)).IsNull()) text += std::string(kAvailabilityLetters[i]) + ",";
    FQueryCDR.Close();
    // Each letter adds a comma after itself, so one is left over at the end.
    if (!text.empty()) text.pop_back();
}

void TDM::lgsys_borders_codetypeGetText(db::TField& sender, std::string& text, bool) {
    text.clear();
    for (const char* column : {"code_psn_fato_rwy", "code_psn_twy", "code_psn_tlof"}) {
        // The first column with a name wins, so the order of the list is the priority: runway,
        // then taxiway, then TLOF.
        text = DomainName(siblingValue(sender, column), DomainLists[dlPosition]);
        if (!text.empty()) return;
    }
}

void TDM::MemoTextGetText(db::TField& sender, std::string& text, bool) { text = sender.AsString(); }

void TDM::AutiIncGetText(db::TField& sender, std::string& text, bool) {
    // The place of the row the field is read from (the current one, or the one a grid draws) among
    // the rows shown, whatever their order or filter.
    const int place = sender.DataSet().ActiveRecNo();
    // Place 0 means there is no row to count and shows as blank.
    text = place == 0 ? std::string() : std::to_string(place);
}

// Only the display is blanked; the stored value is not changed.
void TDM::HideValueGetText(db::TField&, std::string& text, bool) { text.clear(); }

void TDM::I_AIRCRAFTcode_engineGetText(db::TField& sender, std::string& text, bool) { text = sender.AsTrimmed(); }

void TDM::acft_orgacft_regGetText(db::TField& sender, std::string& text, bool) {
    // The null test spares a query for rows without an aircraft.
    text = sender.IsNull() ? std::string() : LookupText(FAcftReg, sender.Value(), "register_nr");
}

void TDM::HoldPointcode_trans_idGetText(db::TField& sender, std::string& text, bool) {
    // The cell says only that a value exists, not which one.
    text = sender.IsNull() ? std::string() : "ЕСТЬ";
}

void TDM::acft_restr_borderGetText(db::TField& sender, std::string& text, bool) {
    text = sender.AsTrimmed();
    if (text.empty()) text = "не задано";
}

void TDM::timesheet_code_nrGetText(db::TField& sender, std::string& text, bool display) {
    acft_restr_borderGetText(sender, text, display);
}

void TDM::GeoBorderGetText(db::TField& sender, std::string& text, bool) {
    text.clear();
    const db::Variant id = siblingValue(sender, "id");
    if (sender.DataSet().IsEmpty() || id.isNull()) return;
    // Id 0 is the row that stands for the whole selection and lists the chosen regions; any other
    // id shows its own region.
    text = id == db::Variant(0) ? "Выбраны: " + SelectedRegions : RegionText(id);
}
