#pragma once
// The code-list loaders that read "CATALOG" through a query: a whole domain into a TZevuDomain,
// one code's id, and the two parallel string lists of a combo box.

#include "uQveUtils.h"

#include <string>
#include <vector>

namespace db { class TPSQLQuery; }

// Loads the valid codes of the domain (upper-cased) ordered by name; `clear` empties the list
// first, otherwise the codes are appended. The query's SQL is cleared afterwards.
void LoadDomain(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list, bool clear);
// The id of the valid code of the domain, both compared upper-cased and trimmed; null when none.
db::Variant QueryDomainId(db::TPSQLQuery& query, const std::string& domain, const std::string& code);
// Loads the domain (clearing the list) and fills names (txt_name) and ids (decimal text) in list
// order, with the entries the filter takes (DomainEntriesToStrings).
void DomainToStrings(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list, const std::string& filter,
                     std::vector<std::string>& names, std::vector<std::string>& ids);
// The same with txt_code in the names list.
void DomainCodesToStrings(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list,
                          const std::string& filter, std::vector<std::string>& codes, std::vector<std::string>& ids);
