// AD 2 sheets 1 to 3: addresses and working hours, services and facilities, aprons and taxiways.
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"

using aip::idOrNone;
using aip::ReplaceTag;
using aip::RtfText;
using aip::sheetSql;

// The page is edited in place. Each keyed fill also returns text, and that text is what the
// matching remark tag receives, so a remark can be replaced only after its fills have run.
void TAirportAIP::FillAddressesAndHours(std::string& page) {
    const db::Variant id(mAerodromeId);
    // A service without an address gives no row in spite of the outer join: its A.valid is null,
    // and the WHERE test on a null is not true.
    const std::string addresses = FillKeyedTag(
        page,
        "SELECT A.code_type, A.txt_address FROM ad_hp_gnd_ser S LEFT OUTER JOIN \"ADDRESS\" A ON A.\"object\" = S.id "
        "WHERE S.adhp = :id AND S.valid <> 'N' AND A.valid <> 'N' AND S.code_type = :admin ORDER BY A.id",
        {{"id", id}, {"admin", idOrNone(DomainId("ADMIN", GroundServices))}}, "$ADDRESS",
        "00:POST 01:PHONE 02:FAX 03:AFS ", AddressTypes, {"POST", "TELEPHON", "FAX", "AFS"}, "txt_rmk");
    ReplaceTag(page, "$ADDRESS.REMARK", SanitizeValue(addresses));

    // The numbers in the tag string run in step with the code list: 01:ARO stands beside the
    // second code, ARO, and 03:ATCC beside the fourth, ATS. An entry added to one needs its
    // partner at the same place in the other. This fill and the next share the $WORK prefix but no
    // tag name.
    const std::string units = FillKeyedTag(page, sheetSql("code_type, txt_time", "unit"), {{"id", id}}, "$WORK",
                                           "00:AOF 01:ARO 02:MET 03:ATCC ", UnitTypes, {"AIS", "ARO", "MET", "ATS"},
                                           "txt_rmk");
    const std::string services =
        FillKeyedTag(page, sheetSql("code_type, txt_time, txt_rmk", "ad_hp_gnd_ser"), {{"id", id}}, "$WORK",
                     "00:ADMIN 01:CUST 02:SAN 03:FUEL 04:HAND 05:SECUR 06:DEICE ", GroundServices,
                     {"ADMIN", "CUSTOM", "MEDICAL", "FUEL", "PASS", "SECURITY", "ICE"}, "txt_rmk");
    // With no remark from either fill only the joining space is left, which SanitizeValue trims
    // away and turns into "nil".
    ReplaceTag(page, "$WORK.REMARK", SanitizeValue(units + " " + services));
}

void TAirportAIP::FillServicesAndFacilities(std::string& page) {
    const db::Variant id(mAerodromeId);
    ReplaceTag(page, "$OIL",
               SanitizeValue(JoinRows(sheetSql("code_cat, txt_descr", "oil"), {{"id", id}}, {":code_cat", "txt_descr"},
                                      "", 1)));
    ReplaceTag(page, "$FUEL", SanitizeValue(JoinRows(sheetSql("code_cat", "fuel"), {{"id", id}}, {":code_cat"}, "", 0)));
    const std::string facilities = FillKeyedTag(
        page, sheetSql("code_type, txt_descr, txt_rmk", "passenger_facility"), {{"id", id}}, "$PASS",
        "00:HOTEL 01:REST 02:TRANS 03:MEDIC 04:BANK 05:POST 06:INFO ", PassengerFacilities,
        {"HOTEL", "RESTAURANT", "TRANSORT", "MEDICAL", "BANK", "POST", "INFO"}, "txt_rmk");
    ReplaceTag(page, "$PASS.REMARK", SanitizeValue(facilities));
    // The condition added to the sheet query brings its own parameter, so :sar has to be bound
    // here beside :id.
    FirstRowText(page, "$UNIT.RESCUE", sheetSql("txt_name", "unit", " AND code_type = :sar"),
                 {{"id", id}, {"sar", idOrNone(DomainId("SAR", UnitTypes))}});
    const std::string handling = FillKeyedTag(page, sheetSql("code_type, txt_descr_fac", "ad_hp_gnd_ser"),
                                              {{"id", id}}, "$UNIT", "00:DEICE 01:HAND 02:CAPATIBLY 03:FIRE ",
                                              GroundServices, {"ICE", "LOADER", "CAPATIBLY", "FIRE"}, "txt_rmk");
    ReplaceTag(page, "$UNIT.REMARK", SanitizeValue(handling));
}

void TAirportAIP::FillApronsAndTaxiways(std::string& page) {
    const db::Variant id(mAerodromeId);
    ReplaceTag(page, "$APRONLIST",
               SanitizeValue(JoinRows(sheetSql("txt_name, code_strength, txt_descr_strength", "apron"), {{"id", id}},
                                      {"txt_name", ":code_strength", "txt_descr_strength"}, "", 2)));

    // Six columns go with six separator characters; the last one, "~", is the mark that is turned
    // into a paragraph break below.
    std::string taxiways =
        JoinRows(sheetSql("txt_desig, val_wid, uom_wid, code_composition, code_strength, txt_descr_strength", "twy"),
                 {{"id", id}}, {"txt_desig", "val_wid", ":uom_wid", ":code_composition", ":code_strength",
                                "txt_descr_strength"},
                 "- ,,_~", 5);
    // The last character goes before the marks are replaced; afterwards this would cut one
    // character out of a long break text. The size test keeps pop_back away from an empty string.
    if (taxiways.size() > 1) taxiways.pop_back();
    // The break closes one RTF group and leaves a new one open, so $TWYLIST has to stand inside a
    // group for the braces to balance. It is applied to the list alone, before the list enters the
    // page.
    ReplaceTag(taxiways, "~", ";}{\\par }{\\f1\\fs16\\ ");
    ReplaceTag(page, "$TWYLIST", SanitizeValue(taxiways));

    // UNION drops repeated rows, so a designator with the same marking in both tables appears
    // once. ORDER BY 1 sorts runways and taxiways together by designator.
    OpenSheetQuery("SELECT txt_desig, txt_marking FROM rwy WHERE adhp = :id AND valid <> 'N' UNION "
                   "SELECT txt_desig, txt_marking FROM twy WHERE adhp = :id AND valid <> 'N' ORDER BY 1",
                   {{"id", id}});
    std::string markings;
    for (mWork2.First(); !mWork2.Eof(); mWork2.Next()) {
        const std::string marking = dbcore::trimmed(mWork2.Fields(1).AsString());
        // A row without a marking is left out whole, so no designator stands alone before a colon.
        if (marking.empty()) continue;
        markings += RtfText(dbcore::trimmed(mWork2.Fields(0).AsString())) + ": " + RtfText(marking) + "; ";
    }
    mWork2.Close();
    ReplaceTag(page, "$RWYTWYMARK", SanitizeValue(markings));

    // Hold positions of both lists: a taxiway light's position is a code_psn_twy code, a TLOF
    // light's a code_psn_tlof code, and each list has its own HOLD.
    std::vector<int> holds;
    for (const auto& entry : TaxiwayTlofPositions)
        if (entry.txt_code == "HOLD") holds.push_back(entry.id);
    // The query below has exactly two hold parameters. A single id is doubled, {7} becoming {7,
    // 7}; with none found both are -1; ids after the second are dropped.
    holds.resize(2, holds.empty() ? -1 : holds.front());
    ReplaceTag(page, "$STOPBAR",
               SanitizeValue(JoinRows(sheetSql("txt_descr", "surface_lgt_sys",
                                               " AND (code_psn_twy IN (:hold1, :hold2) OR code_psn_tlof IN "
                                               "(:hold1, :hold2))"),
                                      {{"id", id}, {"hold1", idOrNone(holds[0])}, {"hold2", idOrNone(holds[1])}},
                                      {"txt_descr"}, ";", 0)));
}
