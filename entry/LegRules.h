#pragma once
// The rules of procedure legs, free of forms and datasets: the 23 path terminators, which may
// follow which, the terminators a leg dialog offers, the sequence number of a new leg, the
// defaults of a new leg, what a save clears, the phases of each procedure kind, the picture index
// of a terminator and the help topics of the leg dialog.

#include "uQveUtils.h"

#include <optional>
#include <string>
#include <vector>

// ARINC 424 path terminators, numbered as PathTerminatorCode numbers them (None is 0).
enum class PathTerminator {
    None, AF, CA, CD, CF, CI, CR, DF, FA, FC, FD, FM, HA, HF, HM, IF, PI, RF, TF, VA, VD, VI, VM, VR
};
inline constexpr int kPathTerminatorCount = 23;

// The terminator of a two-letter code (surrounding blanks ignored); None when it is none.
PathTerminator ParsePathTerminator(const std::string& code);
// The two-letter code; empty for None.
std::string FormatPathTerminator(PathTerminator leg);
inline int TerminatorNumber(PathTerminator leg) { return static_cast<int>(leg); }
inline PathTerminator TerminatorOfNumber(int number) {
    return number >= 1 && number <= kPathTerminatorCount ? static_cast<PathTerminator>(number) : PathTerminator::None;
}

// The codes, separated by single blanks, that may not follow a leg with this terminator number;
// empty for 0 and for numbers out of range.
std::string LegExclusionTable(int previousNumber);
// Whether a leg `next` may follow one with `previous` (a first leg, None, may be anything).
bool LegMayFollow(PathTerminator previous, PathTerminator next);

// The entries of the leg list: "%s: %s" with code and name, for every code list entry in its order
// whose code has no "*" and is not one of the codes of `exclusion` (blank separated).
std::vector<std::string> FillLegList(const TZevuDomain& legTypes, const std::string& exclusion);
// The terminators excluded when replacing `current`: itself and those excluded after `previous`.
std::string ReplacementExclusion(PathTerminator current, PathTerminator previous);

// Where a new leg goes: its seqnr, and the seqnrs all existing legs take with it (the same as
// before unless its seqnr was taken, then 10, 20, ... in their order).
struct NewLegPlacement {
    int seqnr = 0;
    std::vector<int> renumbered;
};
// `seqnrs` are the procedure's legs in order; `cursor` the index of the leg the new one follows
// (ignored without legs). The first leg gets 10; after the last, the last + 10; else the cursor's + 1.
NewLegPlacement PlaceNewLeg(const std::vector<int>& seqnrs, int cursor);

// Where a default's code id comes from: a look-up in the database by domain name, or one of the
// data module's loaded lists (phases, horizontal units, vertical units).
enum class LegDefaultSource { Database, PhaseCodes, UomDistHorz, UomDistVer };
// One column assignment of a new leg; an empty code clears the column.
struct LegDefault {
    std::string column;
    LegDefaultSource source = LegDefaultSource::Database;
    std::string domain;   // for Database
    std::string code;
    friend bool operator==(const LegDefault&, const LegDefault&) = default;
};
struct NewLegDefaults {
    std::vector<LegDefault> assignments;
    bool courseTypeLocked = false;   // the course-type editors are disabled while the new leg is entered
};
// `kind`: 1 SID, 2 STAR, 3 approach, 4 holding.
NewLegDefaults SetNewLegDefaults(PathTerminator leg, PathTerminator previous, int kind);

// The columns a save empties: for CI and VI legs with the radial option in force the segment
// point with its role and report, with the point option the radial; nothing for other legs.
std::vector<std::string> ClearUnusedLegFields(PathTerminator leg, bool radialOption);

// The CODE_PHASE_PROC codes a procedure kind offers (":2 :O ... " keys); empty for other kinds.
std::string PhaseFilter(int kind);
// The phases of a kind from the loaded phase list: names and ids as decimal text, in list order.
void LoadPhaseList(const TZevuDomain& phases, std::vector<std::string>& ids, std::vector<std::string>& names, int kind);

// The picture index of a terminator code in the procedure image list; -1 when it has none.
int LegIconOrder(const std::string& code);

// The help topic of the leg dialog: mode 0 edit ("idn_" number + 29), 1 add (24), 2 replace (25).
std::string LegHelpTopic(int mode, PathTerminator leg);
