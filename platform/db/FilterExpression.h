#pragma once
// The filter texts of the layouts ("valid<>'N'", "border=12"): comparisons of fields with
// values joined by AND, OR, NOT and parentheses, read once and tested on each row.

#include "Variant.h"

#include <memory>
#include <string>
#include <string_view>

namespace db {

class TDataSet;

class FilterExpression {
public:
    // DatabaseError naming the position for a text it cannot read.
    static std::shared_ptr<FilterExpression> parse(std::string_view text);
    virtual ~FilterExpression() = default;
    // True when the dataset's row fields are read from passes; a missing field raises DatabaseError.
    virtual bool accepts(const TDataSet& ds) const = 0;
};

} // namespace db
