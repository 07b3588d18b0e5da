#pragma once
// TField: one column of a dataset's current row: a data column of the result, a calculated
// field (its value set by OnCalcFields, its text usually by OnGetText) or a lookup field (the
// result column of the lookup dataset's row whose key equals this row's key).

#include "Event.h"
#include "Variant.h"

#include <string>
#include <string_view>

namespace db {

class TDataSet;
class TField;

enum TFieldKind { fkData, fkCalculated, fkLookup };

// OnGetText (field, text, display): display is true for the text shown, false for the text edited.
using TFieldGetTextEvent = Event<TField&, std::string&, bool>;
using TFieldSetTextEvent = Event<TField&, const std::string&>;
using TFieldNotifyEvent = Event<TField&>;

class TField {
public:
    TField(TDataSet& dataSet, std::string name, TFieldKind kind, TFieldType type);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return mName; }
    TFieldKind FieldKind() const { return mKind; }
    TFieldType DataType() const { return mType; }
    TDataSet& DataSet() const { return mDataSet; }
    int Index() const;                       // position in the dataset's field list
    int Size() const { return mSize; }       // characters of a char(n)/varchar(n) column, else 0
    bool isPersistent() const { return mPersistent; }

    // Free texts and numbers that the layout sets and handlers read; the dataset never acts on
    // them (DefaultExpression in particular is no default value).
    int Tag = 0;
    std::string DisplayLabel;        // grid title when a column gives none; empty: the field name
    std::string DefaultExpression;
    std::string ConstraintErrorMessage;
    std::string CustomConstraint;
    std::string EditMask;
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;           // a null value refuses the post

    // Lookup fields: KeyFields name columns of this dataset, LookupKeyFields the matching columns
    // of LookupDataSet, LookupResultField the column shown. Calculated lookup fields of the data
    // module also keep their key column name in LookupKeyFields.
    std::string KeyFields, LookupKeyFields, LookupResultField;
    TDataSet* LookupDataSet = nullptr;

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnValidate;    // called with the new value in place; a throw refuses it
    TFieldNotifyEvent OnChange;

    // Reading. A null reads as "", 0, 0.0, false; IsNull tells it apart.
    Variant Value() const;
    bool IsNull() const;
    std::string AsString() const;
    std::string AsTrimmed() const;           // AsString without leading and trailing blanks
    int AsInteger() const;                   // ConversionError outside 32 bits or for text that is no number
    long long AsLargeInt() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Writing: only in edit or insert state (calculated fields also inside OnCalcFields);
    // converted to the field's type or ConversionError, then OnValidate, then OnChange.
    void setValue(const Variant& value);
    void setAsString(std::string_view value);
    void setAsInteger(long long value) { setValue(Variant(value)); }
    void setAsFloat(double value) { setValue(Variant(value)); }
    void setAsDateTime(TDateTime value) { setValue(Variant::fromDateTime(value)); }
    void setAsBoolean(bool value) { setValue(Variant(value)); }
    void Clear() { setValue(Variant()); }

    std::string DisplayText() const;         // OnGetText with display true, else the plain text
    std::string Text() const;                // OnGetText with display false, else the plain text
    void setText(std::string_view text);     // OnSetText when set, else setAsString

private:
    friend class TDataSet;
    std::string plainText() const;
    std::string textOf(bool display) const;

    TDataSet& mDataSet;
    std::string mName;
    TFieldKind mKind;
    TFieldType mType;
    int mSize = 0;
    bool mPersistent = false;
    int mColumn = -1;        // column of the server result (data fields), -1 when not bound
    int mSlot = -1;          // index into a record's values (data fields) or the calculated values
    unsigned mTypeOid = 0;   // server type of the column
};

} // namespace db
