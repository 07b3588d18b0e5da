/*
 * Answers questions about procedure legs from fixed tables and small rules, keeping no state
 * between calls. The number behind each PathTerminator indexes the exclusion table, cuts codes out
 * of a packed string and picks help topics, so the enum order, the table order and the string
 * layout must change together. Exclusions travel as blank-separated code lists: LegExclusionTable
 * supplies one, ReplacementExclusion extends one, and listsCode tests them for LegMayFollow and
 * FillLegList. The functions for a new leg only return the sequence numbers and column values to
 * write; they touch no dataset themselves.
 */
#include "LegRules.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

// Indexed by the preceding leg's terminator number; entry 0 (no preceding leg) excludes nothing.
constexpr std::array<const char*, kPathTerminatorCount + 1> kLegExclusions = {
    "",
    "DF IF PI",                                                       // AF
    "AF HA HF HM PI RF TF",                                           // CA
    "HA HF HM PI RF TF",                                              // CD
    "IF",                                                             // CF
    "CA CD CI CR DF HA HF HM PI RF TF VA VD VI VM VR",                // CI
    "AF HA HF HM PI RF TF",                                           // CR
    "IF RF",                                                          // DF
    "AF HA HF HM PI RF TF",                                           // FA
    "AF FA FC FD FM HA HF HM IF PI RF TF",                            // FC
    "FA FC FD FM HA HF HM IF PI RF TF",                               // FD
    "AF HA HF HM IF PI RF TF",                                        // FM
    "HA HF HM IF PI",                                                 // HA
    "HA HF HM IF PI",                                                 // HF
    "HA HF HM IF PI",                                                 // HM
    "IF",                                                             // IF
    "AF CA CD CI CR DF FA FC FD FM HA HF HM IF PI RF TF VA VD VI VM VR",  // PI
    "AF DF IF PI VA VD VI VM VR",                                     // RF
    "IF",                                                             // TF
    "AF HA HF HM PI RF TF",                                           // VA
    "AF HA HF HM PI RF TF",                                           // VD
    "CA CD CI CR DF HA HF HM PI RF TF VA VD VI VM VR",                // VI
    "AF HA HF HM PI RF TF",                                           // VM
    "AF HA HF HM PI RF TF",                                           // VR
};

// Records of exactly five characters: two digits, a two-letter code and a blank. LegIconOrder
// steps through them by five, so the last record needs its trailing blank too, or HM would no
// longer be found.
constexpr const char* kLegIconOrder =
    "00IF 01TF 02CF 03DF 04FA 05FC 06FD 07FM 08CA 09CD 10CI 11CR 12RF 13AF 14VA 15VM 16VD 17VI 18VR "
    "19PI 20HA 21HF 22HM ";

// Compares whole words, so an empty code never matches: the stream extraction yields no empty
// words.
bool listsCode(const std::string& codes, const std::string& code) {
    std::istringstream words(codes);
    std::string word;
    while (words >> word)
        if (word == code) return true;
    return false;
}

// Relies on VA, VD, VI, VM and VR being the last enumerators (19 to 23); a terminator added after
// them would count as a heading leg.
bool isHeadingLeg(PathTerminator leg) {
    return TerminatorNumber(leg) >= TerminatorNumber(PathTerminator::VA);
}

LegDefault fromDatabase(const char* column, const char* domain, const char* code) {
    return {column, LegDefaultSource::Database, domain, code};
}
LegDefault fromList(const char* column, LegDefaultSource list, const char* code) { return {column, list, "", code}; }
LegDefault cleared(const char* column, const char* domain) { return {column, LegDefaultSource::Database, domain, ""}; }

}  // namespace

PathTerminator ParsePathTerminator(const std::string& code) {
    const std::string trimmedCode = dbcore::trimmed(code);
    // Any other length is rejected before the look-up, and TerminatorOfNumber then turns a number
    // outside 1 to 23 into None, so bad text never becomes an invalid enum value.
    if (trimmedCode.size() != 2) return PathTerminator::None;
    return TerminatorOfNumber(PathTerminatorCode(trimmedCode));
}

std::string FormatPathTerminator(PathTerminator leg) {
    const int number = TerminatorNumber(leg);
    if (number < 1 || number > kPathTerminatorCount) return {};
    // Each record of kPathTerminators takes six characters with the code at offset 3: CA is number
    // 2, so its code is read at (2 - 1) * 6 + 3 = 9.
    return std::string(kPathTerminators).substr((number - 1) * 6 + 3, 2);
}

std::string LegExclusionTable(int previousNumber) {
    if (previousNumber < 0 || previousNumber > kPathTerminatorCount) return {};
    return kLegExclusions[previousNumber];
}

bool LegMayFollow(PathTerminator previous, PathTerminator next) {
    // After CF the list is "IF", so IF is refused and TF accepted. A next leg of None formats to
    // empty text, which matches no word, and is therefore accepted.
    return !listsCode(LegExclusionTable(TerminatorNumber(previous)), FormatPathTerminator(next));
}

std::vector<std::string> FillLegList(const TZevuDomain& legTypes, const std::string& exclusion) {
    std::vector<std::string> entries;
    for (const TDomainRec& type : legTypes) {
        if (type.txt_code.find('*') != std::string::npos || listsCode(exclusion, type.txt_code)) continue;
        entries.push_back(type.txt_code + ": " + type.txt_name);
    }
    return entries;
}

// Builds a list in the same form as the table entries, ready for FillLegList: replacing a TF that
// follows a CF gives "TF IF", and with no preceding leg just "TF".
std::string ReplacementExclusion(PathTerminator current, PathTerminator previous) {
    std::string exclusion = FormatPathTerminator(current);
    const std::string afterPrevious = LegExclusionTable(TerminatorNumber(previous));
    if (!afterPrevious.empty()) exclusion += " " + afterPrevious;
    return exclusion;
}

NewLegPlacement PlaceNewLeg(const std::vector<int>& seqnrs, int cursor) {
    if (seqnrs.empty()) return {10, {}};
    // An index outside the list is pulled to the nearest leg, so -1 places the new leg after the
    // first one. The empty list has to be handled before this, because clamp needs an upper bound
    // that is not below zero.
    cursor = std::clamp(cursor, 0, static_cast<int>(seqnrs.size()) - 1);
    const bool onLast = cursor == static_cast<int>(seqnrs.size()) - 1;
    // Steps of ten leave room for nine insertions between neighbours: with 10, 20, 30 and the
    // cursor on the first leg the new leg gets 11.
    const int seqnr = seqnrs[cursor] + (onLast ? 10 : 1);
    if (std::find(seqnrs.begin(), seqnrs.end(), seqnr) == seqnrs.end()) return {seqnr, seqnrs};
    NewLegPlacement placement;
    // The wanted number is taken, so all legs are spread out again by position. With 10, 11, 20
    // and cursor 0, 11 is occupied; the legs become 10, 20, 30 and the new leg gets 11, which is
    // now free.
    for (std::size_t i = 0; i < seqnrs.size(); ++i) placement.renumbered.push_back(static_cast<int>(i + 1) * 10);
    placement.seqnr = placement.renumbered[cursor] + (onLast ? 10 : 1);
    return placement;
}

NewLegDefaults SetNewLegDefaults(PathTerminator leg, PathTerminator previous, int kind) {
    using enum PathTerminator;
    NewLegDefaults defaults;
    auto& set = defaults.assignments;
    set.push_back(fromList("code_phase", LegDefaultSource::PhaseCodes, "2"));
    set.push_back(fromDatabase("code_speed_ref", "CODE_SPEED_REF", isHeadingLeg(leg) ? "TAS" : "IAS"));
    set.push_back(fromDatabase("uom_speed", "UOM_SPEED", "KM/H"));
    set.push_back(fromList("uom_dist_horz", LegDefaultSource::UomDistHorz, "KM"));
    set.push_back(fromDatabase("uom_dur", "UOM_DUR", "M"));
    set.push_back(fromDatabase("code_dist_ver_lower", "CODE_DIST_VER", "ALT"));
    set.push_back(fromDatabase("code_dist_ver_upper", "CODE_DIST_VER", "ALT"));
    set.push_back(fromList("uom_dist_ver_lower", LegDefaultSource::UomDistVer, "M"));
    set.push_back(fromList("uom_dist_ver_upper", LegDefaultSource::UomDistVer, "M"));
    if (kind == 1) set.push_back(cleared("code_role_fix", "CODE_IAP_FIX"));
    // These four terminators get the "LA" altitude description; the remaining ones start with "B".
    const bool levelAbove = leg == CA || leg == FA || leg == HA || leg == VA;
    set.push_back(fromDatabase("code_descr_dist_ver", "CODE_DESCR_DIST_VER", levelAbove ? "LA" : "B"));
    const char* course = "MT";
    // Picks the course type by terminator, with "MT" for those not named here. DF and IF pass an
    // empty code, which clears the column instead of looking a code up.
    if (leg == AF) course = "RAD";
    else if (leg == DF || leg == IF) course = "";
    else if (leg == RF) {
        // An RF leg depends on its predecessor: after IF or RF it gets "MT" and the editors are
        // locked, after anything else "RAD" and they stay open.
        defaults.courseTypeLocked = previous == IF || previous == RF;
        course = defaults.courseTypeLocked ? "MT" : "RAD";
    } else if (isHeadingLeg(leg)) {
        course = "HDG";
        defaults.courseTypeLocked = true;
    }
    set.push_back(fromDatabase("code_type_course", "CODE_TYPE_COURSE", course));
    return defaults;
}

std::vector<std::string> ClearUnusedLegFields(PathTerminator leg, bool radialOption) {
    if (leg != PathTerminator::CI && leg != PathTerminator::VI) return {};
    // With the radial option the leg keeps val_theta and loses the point columns; without it, the
    // reverse. The two sets never overlap, so a save keeps one way of ending the leg.
    if (radialOption) return {"point", "code_role_fix", "code_rep_atc"};
    return {"val_theta"};
}

// Each key is a colon, the code and a blank. Kinds 1 to 4 all include ":2 ", the phase that
// SetNewLegDefaults presets, so the preset is always among the phases offered.
std::string PhaseFilter(int kind) {
    switch (kind) {
    case 1: return ":2 :O :T :7 :R :M :5 :1 :F :4 ";
    case 2: return ":2 :7 :R :A :M :5 :V :3 :S :6 :8 ";
    case 3: return ":2 :P :R :A :M :5 :V :9 :Z ";
    case 4: return ":2 :7 :P :R :A :M :5 :9 :Z ";
    default: return {};
    }
}

void LoadPhaseList(const TZevuDomain& phases, std::vector<std::string>& ids, std::vector<std::string>& names, int kind) {
    const std::string filter = PhaseFilter(kind);
    // An unknown kind empties both lists here, so entries from an earlier kind cannot remain in
    // them.
    if (filter.empty()) {
        ids.clear();
        names.clear();
        return;
    }
    // This call takes names before ids, the reverse of this function's own parameters. Both are
    // string vectors, so a swap would still compile.
    DomainEntriesToStrings(phases, filter, false, names, ids);
}

int LegIconOrder(const std::string& code) {
    const std::string order = kLegIconOrder;
    if (code.size() < 2) return -1;
    // Only the first two characters of the code count. The added blank makes the key cover the
    // rest of a record after its digits: "RF" matches "12RF " at position 60 and returns 12.
    const std::string key = code.substr(0, 2) + " ";
    for (std::size_t pos = 0; pos + 5 <= order.size(); pos += 5)
        if (order.compare(pos + 2, 3, key) == 0) return std::stoi(order.substr(pos, 2));
    return -1;
}

std::string LegHelpTopic(int mode, PathTerminator leg) {
    // AF (1) gives "idn_30" and VR (23) gives "idn_52"; modes 1 and 2 ignore the leg.
    const int number = mode == 1 ? 24 : mode == 2 ? 25 : TerminatorNumber(leg) + 29;
    return "idn_" + std::to_string(number);
}
