/*
 * Holds the named parameters of a statement and turns their values into the parallel arrays that
 * libpq takes: type oids, null flags and texts. A TParam converts a value to its type when it is
 * set. BoundValues::add then picks the oid and writes the text form, and pointers() gives the view
 * handed to the server call. Names are matched with sameName throughout.
 */
#include "Param.h"

#include "PgHandles.h"
#include "SqlParams.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// PostgreSQL type oids (pg_type.dat).
constexpr Oid kBoolOid = 16, kInt4Oid = 23, kInt8Oid = 20, kFloat8Oid = 701, kDateOid = 1082, kTimeOid = 1083,
              kTimestampOid = 1114, kUnknownOid = 0;

TFieldType typeOfValue(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Bool: return ftBoolean;
    case Variant::Kind::Int: return ftInteger;
    case Variant::Kind::Float: return ftFloat;
    case Variant::Kind::DateTime: return ftDateTime;
    // Texts and nulls end here and so go out with oid 0, which leaves the type to the server.
    default: return ftUnknown;
    }
}

// Texts stay untyped so that the server reads them as whatever the context wants (a char(1)
// column, an integer column given "5"); integers fit int4 where they can, so that functions
// taking integer are found.
Oid oidFor(TFieldType type, const Variant& value) {
    switch (type) {
    case ftBoolean: return kBoolOid;
    case ftInteger: case ftLargeint: {
        // A null has no size to judge by, so the declared type alone picks the oid.
        if (value.isNull()) return type == ftLargeint ? kInt8Oid : kInt4Oid;
        const auto v = value.toInt64();
        // The value decides, not the declared type: 5 goes out as int4 even from ftLargeint,
        // 3000000000 as int8 even from ftInteger.
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? kInt4Oid : kInt8Oid;
    }
    case ftFloat: return kFloat8Oid;
    case ftDate: return kDateOid;
    case ftTime: return kTimeOid;
    case ftDateTime: return kTimestampOid;
    default: return kUnknownOid;
    }
}

} // namespace

std::string serverText(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Bool: return value.toBool() ? "t" : "f";
    case Variant::Kind::Float: {
        const double d = value.toDouble();
        // The spellings PostgreSQL reads for the values that have no digits.
        if (std::isnan(d)) return "NaN";
        if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
        return value.toString();
    }
    case Variant::Kind::DateTime: return formatIsoDateTime(value.toDateTime());
    default: return value.toString();
    }
}

void TParam::setValue(const Variant& value) {
    // With no type set the value is kept as it came.
    mValue = mType == ftUnknown ? value : value.convertedTo(mType);
    mBound = true;
}

void TParam::Clear() {
    // A cleared parameter counts as bound, to null, and keeps its type.
    mValue = Variant();
    mBound = true;
}

// These setters fix the type first, because setValue converts to it; the type then stays for later
// setValue calls.
void TParam::setAsString(std::string_view v) { mType = ftString; setValue(Variant(v)); }
void TParam::setAsInteger(long long v) { mType = ftInteger; setValue(Variant(v)); }
void TParam::setAsFloat(double v) { mType = ftFloat; setValue(Variant(v)); }
void TParam::setAsBoolean(bool v) { mType = ftBoolean; setValue(Variant(v)); }
void TParam::setAsDate(TDateTime v) { mType = ftDate; setValue(Variant::fromDateTime(v)); }
void TParam::setAsDateTime(TDateTime v) { mType = ftDateTime; setValue(Variant::fromDateTime(v)); }

TParam* TParams::FindParam(std::string_view name) const {
    for (const auto& p : mItems)
        if (sameName(p->Name(), name)) return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) const {
    if (TParam* p = FindParam(name)) return *p;
    throw DatabaseError("Parameter '" + std::string(name) + "' not found");
}

void TParams::rebuild(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<TParam>> items;
    for (const auto& name : names) {
        auto param = std::make_unique<TParam>(name);
        // A parameter whose name is still in use keeps its value and type. The new list is built
        // aside because FindParam searches the old one, which is destroyed at the end along with
        // the TParam objects that callers may still point to.
        if (TParam* old = FindParam(name)) *param = *old;
        items.push_back(std::move(param));
    }
    mItems = std::move(items);
}

void BoundValues::add(const Variant& value, TFieldType type) {
    const TFieldType effective = type == ftUnknown ? typeOfValue(value) : type;
    // The three vectors grow together, and index i means the same parameter in each.
    types.push_back(oidFor(effective, value));
    nulls.push_back(value.isNull());
    texts.push_back(value.isNull() ? std::string() : serverText(value.convertedTo(effective)));
}

std::vector<const char*> BoundValues::pointers() const {
    std::vector<const char*> out(texts.size());
    // libpq takes a null pointer as SQL NULL, which sets it apart from an empty text. The pointers
    // refer into texts, so they last only while this object lives and texts is unchanged.
    for (std::size_t i = 0; i < texts.size(); ++i) out[i] = nulls[i] ? nullptr : texts[i].c_str();
    return out;
}

} // namespace db
