#pragma once
// Texts of an object's addresses and timetable as the GEN and ENR pages print them. The database
// reader is to read these for the aerodrome sketch as well; until it does, the pages read them
// here, with the same statements and the same texts.

#include "Query.h"

#include <string>

namespace aip {

// The addresses of an object, each kind's addresses joined by ",".
struct TAddressTexts {
    std::string postal, fax, telephone, telegraph, afs, email, web;
};

// The valid "ADDRESS" rows of the object by their code (POST, FAX, PHONE, TLG, AFS, EMAIL, URL);
// rows of any other code are left out. The query's SQL is cleared afterwards.
TAddressTexts ReadAddressTexts(db::TPSQLQuery& query, int objectId);
// The rows of the object's "TIMSH" timetable as lines "DAYS hhmm-hhmm" ending with CR LF; rows
// without a start and an end time are left out. The query's SQL is cleared afterwards.
std::string ReadWorkHoursText(db::TPSQLQuery& query, int objectId);

} // namespace aip
