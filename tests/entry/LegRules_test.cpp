// The leg rules: which terminator may follow which, the offered list, the seqnr of a new leg, the
// defaults of a new leg, what a save clears, the phases per kind and the picture indexes.
#include "LegRules.h"

#include <gmock/gmock.h>

#include <utility>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The position is the terminator's number minus one: AF is number 1, VR number 23. The tests below
// index this array by number and read the columns of the sequence table in the same order, so an
// entry may not be moved or left out.
const char* const kCodes[] = {"AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA",
                              "HF", "HM", "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR"};

TEST(LegRules, TerminatorsParseAndFormat) {
    for (int number = 1; number <= kPathTerminatorCount; ++number) {
        // Numbers start at 1, and each must survive the way to its text and back.
        const PathTerminator leg = TerminatorOfNumber(number);
        EXPECT_EQ(FormatPathTerminator(leg), kCodes[number - 1]);
        EXPECT_EQ(ParsePathTerminator(kCodes[number - 1]), leg);
    }
    // Blanks around a code are ignored.
    EXPECT_EQ(ParsePathTerminator(" TF "), PathTerminator::TF);
    // The whole text must be one code: a valid code with more text behind it is refused as well as
    // one that is too short.
    for (const char* code : {"", "XX", "T", "TF*", "AF TF"}) EXPECT_EQ(ParsePathTerminator(code), PathTerminator::None) << code;
    EXPECT_EQ(FormatPathTerminator(PathTerminator::None), "");
}

// Rows: the previous leg ("--" none), columns: the next leg in the order of kCodes; "x" refused.
TEST(LegRules, SequenceTableOverAllPairs) {
    // Each row has one character for each terminator. In the AF row the 7th, 15th and 16th are
    // "x", so DF, IF and PI may not follow AF.
    const std::pair<const char*, const char*> refused[] = {
        //     AF CA CD CF CI CR DF FA FC FD FM HA HF HM IF PI RF TF VA VD VI VM VR
        {"--", "......................."},
        {"AF", "......x.......xx......."},
        {"CA", "x..........xxx.xxx....."},
        {"CD", "...........xxx.xxx....."},
        {"CF", "..............x........"},
        {"CI", ".xx.xxx....xxx.xxxxxxxx"},
        {"CR", "x..........xxx.xxx....."},
        {"DF", "..............x.x......"},
        {"FA", "x..........xxx.xxx....."},
        {"FC", "x......xxxxxxxxxxx....."},
        {"FD", ".......xxxxxxxxxxx....."},
        {"FM", "x..........xxxxxxx....."},
        {"HA", "...........xxxxx......."},
        {"HF", "...........xxxxx......."},
        {"HM", "...........xxxxx......."},
        {"IF", "..............x........"},
        {"PI", "xxx.xxxxxxxxxxxxxxxxxxx"},
        {"RF", "x.....x.......xx..xxxxx"},
        {"TF", "..............x........"},
        {"VA", "x..........xxx.xxx....."},
        {"VD", "x..........xxx.xxx....."},
        {"VI", ".xx.xxx....xxx.xxxxxxxx"},
        {"VM", "x..........xxx.xxx....."},
        {"VR", "x..........xxx.xxx....."},
    };
    for (const auto& [previousCode, row] : refused) {
        // "--" is not a code and parses to None, which is how the first row comes to stand for the
        // start of a procedure.
        const PathTerminator previous = ParsePathTerminator(previousCode);
        for (int next = 1; next <= kPathTerminatorCount; ++next)
            EXPECT_EQ(LegMayFollow(previous, TerminatorOfNumber(next)), row[next - 1] == '.')
                << kCodes[next - 1] << " after " << previousCode;
    }
}

TEST(LegRules, OfferedListKeepsOrderSkipsStarsAndExclusions) {
    // The entries are deliberately not in alphabetical order, so a list that was sorted would
    // fail, and "T*" stands for a code with a star that must be skipped.
    const TZevuDomain legTypes = {{1, 0, "CF", "Course to fix"},   {2, 0, "IF", "Initial fix"},
                                  {3, 0, "T*", "Reserved"},        {4, 0, "DF", "Direct to fix"},
                                  {5, 0, "TF", "Track to fix"},    {6, 0, "PI", "Procedure turn"}};
    EXPECT_THAT(FillLegList(legTypes, ""),
                ElementsAre("CF: Course to fix", "IF: Initial fix", "DF: Direct to fix", "TF: Track to fix",
                            "PI: Procedure turn"));
    // After PI the sequence table allows nothing but CF.
    EXPECT_THAT(FillLegList(legTypes, LegExclusionTable(TerminatorNumber(PathTerminator::PI))),
                ElementsAre("CF: Course to fix"));
    // AF refuses DF, IF and PI, which leaves two of the five usable entries.
    EXPECT_THAT(FillLegList(legTypes, LegExclusionTable(TerminatorNumber(PathTerminator::AF))),
                ElementsAre("CF: Course to fix", "TF: Track to fix"));
    // Replacing a TF after a CF: neither IF nor TF itself.
    EXPECT_THAT(FillLegList(legTypes, ReplacementExclusion(PathTerminator::TF, PathTerminator::CF)),
                ElementsAre("CF: Course to fix", "DF: Direct to fix", "PI: Procedure turn"));
    // Replacing the first leg: all but its own.
    EXPECT_THAT(FillLegList(legTypes, ReplacementExclusion(PathTerminator::CF, PathTerminator::None)),
                ElementsAre("IF: Initial fix", "DF: Direct to fix", "TF: Track to fix", "PI: Procedure turn"));
}

TEST(LegRules, SeqnrOfNewLeg) {
    struct Case {
        std::vector<int> seqnrs;
        // The cursor is an index into seqnrs, not a seqnr: with {10, 20} a cursor of 1 means the
        // leg numbered 20.
        int cursor;
        int seqnr;
        // The numbers of the existing legs afterwards, without the new one; they equal the input
        // when nothing had to move.
        std::vector<int> renumbered;
    };
    const Case cases[] = {
        {{}, 0, 10, {}},                          // the first leg
        {{10, 20}, 0, 11, {10, 20}},              // between two legs
        {{10, 20}, 1, 30, {10, 20}},              // at the end
        {{10, 11}, 0, 11, {10, 20}},              // 11 is taken: the old 11 becomes 20
        {{10, 11, 12}, 1, 21, {10, 20, 30}},
        {{5, 7}, 1, 17, {5, 7}},
    };
    for (const Case& c : cases) {
        const NewLegPlacement placement = PlaceNewLeg(c.seqnrs, c.cursor);
        EXPECT_EQ(placement.seqnr, c.seqnr) << ::testing::PrintToString(c.seqnrs) << " cursor " << c.cursor;
        EXPECT_EQ(placement.renumbered, c.renumbered) << ::testing::PrintToString(c.seqnrs);
    }
}

std::string defaultCode(const NewLegDefaults& defaults, const std::string& column) {
    for (const LegDefault& d : defaults.assignments)
        if (d.column == column) return d.code;
    // Tells a column without a default from one whose default is an empty code, which the cases
    // below treat as different results.
    return "(not set)";
}

TEST(LegRules, DefaultsOfNewLeg) {
    using enum PathTerminator;
    struct Case {
        // The defaults depend on the new leg, the one before it and the kind of procedure.
        PathTerminator leg, previous;
        int kind;
        const char* speedRef;
        const char* description;
        const char* courseType;
        bool locked;
    };
    const Case cases[] = {
        {VA, TF, 2, "TAS", "LA", "HDG", true},  {VR, TF, 2, "TAS", "B", "HDG", true},
        {TF, IF, 2, "IAS", "B", "MT", false},   {CA, None, 1, "IAS", "LA", "MT", false},
        {RF, IF, 3, "IAS", "B", "MT", true},    {RF, RF, 3, "IAS", "B", "MT", true},
        {RF, TF, 3, "IAS", "B", "RAD", false},  {AF, TF, 3, "IAS", "B", "RAD", false},
        {DF, TF, 1, "IAS", "B", "", false},     {IF, None, 3, "IAS", "B", "", false},
    };
    for (const Case& c : cases) {
        const NewLegDefaults d = SetNewLegDefaults(c.leg, c.previous, c.kind);
        const std::string label = FormatPathTerminator(c.leg) + " after " + FormatPathTerminator(c.previous);
        EXPECT_EQ(defaultCode(d, "code_speed_ref"), c.speedRef) << label;
        EXPECT_EQ(defaultCode(d, "code_descr_dist_ver"), c.description) << label;
        EXPECT_EQ(defaultCode(d, "code_type_course"), c.courseType) << label;
        EXPECT_EQ(d.courseTypeLocked, c.locked) << label;
        // The role of the fix is given a default, an empty one, for kind 1 alone; for the other
        // kinds the column is not touched.
        EXPECT_EQ(defaultCode(d, "code_role_fix"), c.kind == 1 ? "" : "(not set)") << label;
        EXPECT_EQ(defaultCode(d, "code_phase"), "2");
        EXPECT_EQ(defaultCode(d, "uom_dist_horz"), "KM");
        EXPECT_EQ(defaultCode(d, "uom_dist_ver_upper"), "M");
    }
    const NewLegDefaults tf = SetNewLegDefaults(TF, IF, 2);
    // The entries are compared whole, so the source counts as well as the code: the vertical unit
    // has a source of its own, while the speed unit is looked up under UOM_SPEED.
    EXPECT_THAT(tf.assignments, ::testing::Contains(LegDefault{"uom_dist_ver_lower", LegDefaultSource::UomDistVer, "", "M"}));
    EXPECT_THAT(tf.assignments, ::testing::Contains(LegDefault{"uom_speed", LegDefaultSource::Database, "UOM_SPEED", "KM/H"}));
}

TEST(LegRules, SaveClearsSegmentColumnsOfCiAndVi) {
    for (PathTerminator leg : {PathTerminator::CI, PathTerminator::VI}) {
        // The flag picks which side is cleared: set, the point and its two companion columns go;
        // not set, val_theta goes. A saved CI or VI so never keeps both.
        EXPECT_THAT(ClearUnusedLegFields(leg, true), ElementsAre("point", "code_role_fix", "code_rep_atc"));
        EXPECT_THAT(ClearUnusedLegFields(leg, false), ElementsAre("val_theta"));
    }
    // Other terminators, here TF, lose nothing.
    EXPECT_THAT(ClearUnusedLegFields(PathTerminator::TF, true), IsEmpty());
}

TEST(LegRules, PhaseListPerKind) {
    const TZevuDomain phases = {{1, 0, "2", "Common"}, {2, 0, "O", "Engine out"}, {3, 0, "A", "Approach transition"},
                                {4, 0, "P", "Profile"}, {5, 0, "7", "Enroute"}, {6, 0, "Z", "Missed"}};
    const std::pair<int, std::vector<std::string>> expected[] = {
        {1, {"Common", "Engine out", "Enroute"}},
        {2, {"Common", "Approach transition", "Enroute"}},
        {3, {"Common", "Approach transition", "Profile", "Missed"}},
        {4, {"Common", "Approach transition", "Profile", "Enroute", "Missed"}},
        {0, {}},
    };
    for (const auto& [kind, names] : expected) {
        std::vector<std::string> ids, loaded;
        // Fills ids and names side by side, so position n in one belongs to position n in the
        // other; the order of the source list is kept.
        LoadPhaseList(phases, ids, loaded, kind);
        EXPECT_EQ(loaded, names) << "kind " << kind;
        EXPECT_EQ(ids.size(), names.size());
    }
}

TEST(LegRules, IconIndexesAndHelpTopics) {
    // The pictures have an order of their own, starting with IF and TF, so this index must not be
    // mixed up with the terminator's number, where AF comes first.
    EXPECT_EQ(LegIconOrder("IF"), 0);
    EXPECT_EQ(LegIconOrder("TF"), 1);
    EXPECT_EQ(LegIconOrder("AF"), 13);
    EXPECT_EQ(LegIconOrder("HM"), 22);
    // Only the first two characters count, so a whole list entry can be passed in.
    EXPECT_EQ(LegIconOrder("TF: Track to fix"), 1);
    // Everything that does not start with a known code gives -1, which a caller has to check
    // before using it as an index.
    for (const char* code : {"", "T", "XX", "0I"}) EXPECT_EQ(LegIconOrder(code), -1) << code;
    EXPECT_EQ(LegHelpTopic(0, PathTerminator::AF), "idn_30");
    // On page 0 the topic follows the terminator's number: AF is 1 and gives 30, VR is 23 and
    // gives 30 + 22 = 52.
    EXPECT_EQ(LegHelpTopic(0, PathTerminator::VR), "idn_52");
    // The same TF gives 24 on page 1 and 25 on page 2, so these pages do not use the numbering of
    // page 0.
    EXPECT_EQ(LegHelpTopic(1, PathTerminator::TF), "idn_24");
    EXPECT_EQ(LegHelpTopic(2, PathTerminator::TF), "idn_25");
}

}  // namespace
