#pragma once
// Query parameters by name, bound to libpq as typed values (never spliced into the SQL).

#include "Variant.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TParam {
public:
    explicit TParam(std::string name) : mName(std::move(name)) {}

    const std::string& Name() const { return mName; }
    TFieldType DataType() const { return mType; }
    void setDataType(TFieldType type) { mType = type; }

    // Bound: a value was given. A query's parameters that are not bound take the master's field
    // of the same name (TPSQLQuery::setDataSource).
    bool Bound() const { return mBound; }
    void setBound(bool bound) { mBound = bound; }

    const Variant& Value() const { return mValue; }
    bool IsNull() const { return mValue.isNull(); }
    // A value given with a declared type is checked against it at once (ConversionError).
    void setValue(const Variant& value);
    void Clear();                               // SQL NULL, still bound, type kept

    void setAsString(std::string_view v);
    void setAsInteger(long long v);
    void setAsFloat(double v);
    void setAsBoolean(bool v);
    void setAsDate(TDateTime v);
    void setAsDateTime(TDateTime v);

    std::string AsString() const { return mValue.toString(); }
    long long AsInteger() const { return mValue.isNull() ? 0 : mValue.toInt64(); }
    double AsFloat() const { return mValue.isNull() ? 0 : mValue.toDouble(); }
    TDateTime AsDateTime() const { return mValue.isNull() ? 0 : mValue.toDateTime(); }

private:
    std::string mName;
    TFieldType mType = ftUnknown;
    Variant mValue;
    bool mBound = false;
};

class TParams {
public:
    int Count() const { return int(mItems.size()); }
    TParam& Items(int index) { return *mItems.at(std::size_t(index)); }
    const TParam& Items(int index) const { return *mItems.at(std::size_t(index)); }
    TParam* FindParam(std::string_view name) const;
    TParam& ParamByName(std::string_view name) const;   // DatabaseError "Parameter 'x' not found"

    // The parameters become exactly `names`, keeping type and value of those already there.
    void rebuild(const std::vector<std::string>& names);

private:
    std::vector<std::unique_ptr<TParam>> mItems;
};

// The arrays PQexecParams takes, owning their texts.
struct BoundValues {
    std::vector<std::string> texts;
    std::vector<bool> nulls;
    std::vector<Oid> types;
    void add(const Variant& value, TFieldType type = ftUnknown);
    int count() const { return int(texts.size()); }
    std::vector<const char*> pointers() const;   // valid while this object lives unchanged
};

// The text the server reads for a value ("t", "42", "2024-03-01 00:00:00.000000" ...).
std::string serverText(const Variant& value);

} // namespace db
