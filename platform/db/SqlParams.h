#pragma once
// Named parameters in SQL text: ":name" becomes "$n" for libpq; the same name (in any case) is
// the same "$n". Nothing inside quotes, quoted identifiers, dollar-quoted bodies or comments is
// a parameter, and "::" is a cast.

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ParsedSql {
    std::string text;                  // the SQL with $1, $2 ... in place of the names
    std::vector<std::string> names;    // the names in order of first appearance ($1 is names[0])
};

ParsedSql parseNamedParams(std::string_view sql);

// Names compare without regard to ASCII case, as parameter and field names do.
bool sameName(std::string_view a, std::string_view b);
// The name in ASCII lower case: equal for names that sameName finds the same.
std::string foldedName(std::string_view name);

// "a;b" (or "a,b") as names, blanks around each removed.
std::vector<std::string> splitFieldNames(std::string_view names);

} // namespace db
