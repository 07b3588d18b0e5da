// Addresses and timetable lines of an object for the GEN and ENR pages.
#include "AipObjectTexts.h"

#include "DomainLoader.h"
#include "FieldText.h"
#include "uQveUtils.h"

#include <array>
#include <cmath>

namespace {

// Collects the texts of one object: its addresses, sorted into seven strings by kind, and its
// timetable lines. Both readers borrow the caller's query, close whatever it held, and leave it
// closed with an empty statement. The address reader picks its target string through the numbered
// list below; the timetable reader turns times of day into hhmm numbers.
constexpr const char* kAddressKinds = "01:POST 02:FAX 03:PHONE 04:TLG 05:AFS 06:EMAIL 07:URL ";

// A time of day as the number hhmm; 0 for null.
int clockNumber(const db::TField& field) {
    if (field.IsNull()) return 0;
    const double days = field.AsDateTime();
    // Without its whole days the value is a time of day, rounded to minutes before the split:
    // 0.354167 gives 510, hence 8 * 100 + 30 = 830. Midnight gives 0, the same as null.
    const long long minutes = roundHalfEven((days - std::floor(days)) * 24 * 60);
    return int(minutes / 60 * 100 + minutes % 60);
}

} // namespace

aip::TAddressTexts aip::ReadAddressTexts(db::TPSQLQuery& query, int objectId) {
    TAddressTexts texts;
    std::array<std::string*, 7> kinds = {&texts.postal,    &texts.fax, &texts.telephone, &texts.telegraph,
                                         &texts.afs,       &texts.email, &texts.web};
    query.Close();
    query.setSql("SELECT A.txt_address, K.txt_code FROM \"ADDRESS\" A LEFT OUTER JOIN \"CATALOG\" K ON K.id = A.code_type "
                 "WHERE A.object = :obj AND A.valid <> 'N'");
    query.ParamByName("obj").setValue(db::Variant(objectId));
    query.Open();
    const std::string list = kAddressKinds;
    for (query.First(); !query.Eof(); query.Next()) {
        // Colon and blank make the code match as a whole, and the two digits before the colon are
        // its number: ":FAX " is found at 10, "02" stands at 8, so the text goes to kinds[1]. An
        // unknown code is skipped.
        const auto at = list.find(":" + dbcore::trimmed(query.Fields(1).AsString()) + " ");
        if (at == std::string::npos || at < 2) continue;
        const int kind = std::stoi(list.substr(at - 2, 2));
        *kinds[std::size_t(kind - 1)] += dbcore::trimmed(query.Fields(0).AsString()) + ",";
    }
    query.Close();
    query.setSql("");
    for (std::string* text : kinds)
        if (!text->empty()) text->pop_back();
    return texts;
}

std::string aip::ReadWorkHoursText(db::TPSQLQuery& query, int objectId) {
    query.Close();
    // The id is fetched through the same query, so it is kept in a variable before the next
    // statement takes the query over.
    const db::Variant timesheet = QueryDomainId(query, "code_type_timetable", "TIMSH");
    query.Close();
    query.setSql("SELECT S.date_valid_wef, S.time_wef, S.date_valid_til, S.time_til, K1.txt_code, K2.txt_code "
                 "FROM \"TIMETABLE\" T LEFT OUTER JOIN \"TIMESHEET\" S ON S.timetable = T.id "
                 "LEFT OUTER JOIN \"CATALOG\" K1 ON K1.id = S.code_day "
                 "LEFT OUTER JOIN \"CATALOG\" K2 ON K2.id = S.code_day_til "
                 "WHERE T.object = :obj AND T.valid <> 'N' AND S.valid <> 'N' AND T.code_work_hr = :tsh "
                 "ORDER BY S.id");
    query.ParamByName("obj").setValue(db::Variant(objectId));
    query.ParamByName("tsh").setValue(timesheet);
    query.Open();
    std::string text;
    for (query.First(); !query.Eof(); query.Next()) {
        const int start = clockNumber(query.Fields(1));
        const int end = clockNumber(query.Fields(3));
        std::string days = dbcore::trimmed(query.Fields(4).AsString());
        const std::string until = dbcore::trimmed(query.Fields(5).AsString());
        if (until != days) days += "-" + until;
        // A row with both times 0 gives no line; MON until FRI, 830 to 1700, gives "MON-FRI
        // 830-1700".
        if (start != 0 || end != 0)
            text += dbcore::trimmed(days) + " " + std::to_string(start) + "-" + std::to_string(end) + "\r\n";
    }
    query.Close();
    query.setSql("");
    return text;
}
