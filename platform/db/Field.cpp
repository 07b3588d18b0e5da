/*
 * Gives typed access to one column while holding no value of its own: reads and writes go to the
 * owning dataset, with the field itself telling it which column is meant. The numeric, date and
 * boolean reads fetch a Variant, turn a null into zero or false, and convert anything else with
 * the field's name added to a failure. Edited and displayed texts go through the handlers first
 * when these are set.
 */
#include "Field.h"

#include "DataSet.h"
#include "PgHandles.h"

#include <limits>

namespace db {

TField::TField(TDataSet& dataSet, std::string name, TFieldKind kind, TFieldType type)
    : mDataSet(dataSet), mName(std::move(name)), mKind(kind), mType(type) {}

int TField::Index() const {
    for (int i = 0; i < mDataSet.FieldCount(); ++i)
        if (&mDataSet.Fields(i) == this) return i;
    return -1;
}

Variant TField::Value() const { return mDataSet.fieldValue(*this); }
bool TField::IsNull() const { return mDataSet.fieldIsNull(*this); }
std::string TField::AsString() const { return plainText(); }

// Strips spaces only, not tabs or line ends. For "  ab " first is 2 and the last non-space 3, so
// two characters are kept. An all-blank text returns early, because substr throws when it starts
// at npos.
std::string TField::AsTrimmed() const {
    const std::string s = plainText();
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

namespace {

template <class F>
auto converted(const TField& field, F read) {
    try {
        return read();
    } catch (const ConversionError& e) {
        throw ConversionError(std::string(e.what()) + " (field '" + field.FieldName() + "')");
    }
}

} // namespace

long long TField::AsLargeInt() const {
    const Variant v = Value();
    return v.isNull() ? 0 : converted(*this, [&] { return static_cast<long long>(v.toInt64()); });
}

int TField::AsInteger() const {
    const long long v = AsLargeInt();
    // A null has already become 0 here. The test keeps the cast from altering the number:
    // 3000000000 throws.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ConversionError(std::to_string(v) + " is out of the integer range (field '" + mName + "')");
    return int(v);
}

double TField::AsFloat() const {
    const Variant v = Value();
    return v.isNull() ? 0.0 : converted(*this, [&] { return v.toDouble(); });
}

TDateTime TField::AsDateTime() const {
    const Variant v = Value();
    return v.isNull() ? 0.0 : converted(*this, [&] { return v.toDateTime(); });
}

bool TField::AsBoolean() const {
    const Variant v = Value();
    return v.isNull() ? false : converted(*this, [&] { return v.toBool(); });
}

void TField::setValue(const Variant& value) { mDataSet.setFieldValue(*this, value); }

void TField::setAsString(std::string_view value) {
    // An empty text clears a field that is not a text field, as an emptied editor means "no value".
    if (value.empty() && mType != ftString && mType != ftFixedChar && mType != ftBlob) setValue(Variant());
    else setValue(Variant(value));
}

std::string TField::plainText() const { return mDataSet.fieldText(*this); }

std::string TField::textOf(bool display) const {
    if (OnGetText) {
        std::string text;
        // The handler takes a non-const field, hence the cast. It can call AsString without
        // recursing, since that reads plainText; if it leaves text alone, the result is empty.
        OnGetText(const_cast<TField&>(*this), text, display);
        return text;
    }
    return plainText();
}

std::string TField::DisplayText() const { return textOf(true); }
std::string TField::Text() const { return textOf(false); }

void TField::setText(std::string_view text) {
    if (OnSetText) OnSetText(*this, std::string(text));
    else setAsString(text);
}

} // namespace db
