/*
 * Reads code lists out of "CATALOG" through the caller's query. LoadDomain fills a list; the two
 * string loaders run it first and then let DomainEntriesToStrings pick names or codes from that
 * list, while QueryDomainId looks up a single code without one.
 */
#include "DomainLoader.h"

#include "Query.h"
#include "SqlCleared.h"

void LoadDomain(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list, bool clear) {
    if (clear) list.clear();
    const SqlCleared cleared(query);
    // A row whose valid is null fails the comparison with 'N' and is left out as well.
    query.setSql(R"(SELECT id,txt_code,txt_name FROM "CATALOG" WHERE trim("domain")=:dom AND valid<>'N' ORDER BY txt_name)");
    // The stored domain is trimmed but not upper-cased, so one kept in lower case is not found.
    query.ParamByName("dom").setAsString(dbcore::upperAscii(domain));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        TDomainRec rec;
        rec.id = query.Fields(0).AsInteger();
        rec.txt_code = query.Fields(1).AsTrimmed();
        rec.txt_name = query.Fields(2).AsTrimmed();
        list.push_back(std::move(rec));
    }
    query.Close();
}

db::Variant QueryDomainId(db::TPSQLQuery& query, const std::string& domain, const std::string& code) {
    query.setSql(R"(SELECT id FROM "CATALOG" WHERE valid<>'N' and trim(domain)=:D AND trim(txt_code)=:V)");
    query.ParamByName("D").setAsString(dbcore::upperAscii(dbcore::trimmed(domain)));
    query.ParamByName("V").setAsString(dbcore::upperAscii(dbcore::trimmed(code)));
    query.Open();
    db::Variant id;
    // Without a row the variant stays null, which tells an unknown code from an id.
    if (!query.IsEmpty()) id = query.Fields(0).Value();
    query.Close();
    return id;
}

void DomainToStrings(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list, const std::string& filter,
                     std::vector<std::string>& names, std::vector<std::string>& ids) {
    LoadDomain(query, domain, list, true);
    DomainEntriesToStrings(list, filter, false, names, ids);
}

void DomainCodesToStrings(db::TPSQLQuery& query, const std::string& domain, TZevuDomain& list,
                          const std::string& filter, std::vector<std::string>& codes, std::vector<std::string>& ids) {
    LoadDomain(query, domain, list, true);
    DomainEntriesToStrings(list, filter, true, codes, ids);
}
