/*
 * Runs the dialog that edits, adds or replaces one leg of a flight procedure. The constructor
 * turns a static table keyed by path terminator into one page of editors per code, and
 * PrepareLegDialog() binds them to the leg dataset and fills their lists, so it has to run before
 * EditLeg(). EditLeg() determines the current and previous legs, lets the user pick a terminator
 * when adding or replacing, opens the row and shows the matching page. The same window is thus
 * shown modally twice in those modes, first as chooser, then as editor. OK posts the row in a
 * transaction, and leaving otherwise cancels it.
 */
#include "uLegParam.h"

#include "ui_uLegParam.h"

#include "DBEditors.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "Table.h"
#include "dlgSelectPoint.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uLegParamPictures.h"
#include "uSharedForms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

namespace {

// The editors of a terminator page: a combo box on a code list, an edit, or a point look-up.
enum class EditorKind { Combo, Edit, Point };
// The column serves twice: as the editor's data field and as the first half of its object name. An
// empty caption marks an editor that continues the row above it, such as a unit after its value.
struct EditorSpec {
    EditorKind kind;
    const char* column;
    const char* caption;
};
// One titled box on a page; its editors appear in the order of the vector.
struct GroupSpec {
    const char* title;
    std::vector<EditorSpec> editors;
    // A value of 1 creates buttons 1 and 2 for CI, and 3 creates 3 and 4 for VI. Odd tags mean "by
    // point", even ones "by radial", and the rest of the class relies on this parity.
    int segmentTags = 0;   // the first Tag of the CI / VI option buttons; 0 for none
};
using Editors = std::vector<EditorSpec>;

// The left side is taken by value, so joining the shared fragments below leaves them unchanged.
Editors operator+(Editors a, const Editors& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These fragments are the building blocks of the page table. Constants in one source file are
// initialised from top to bottom, so a fragment made from others, such as kHeights, has to stand
// below them.
const Editors kCourse = {{EditorKind::Edit, "val_course", "Курс °"}, {EditorKind::Combo, "code_type_course", ""}};
const Editors kTurn = {{EditorKind::Combo, "code_dir_turn", "Разворот"}};
const Editors kBank = {{EditorKind::Edit, "val_bank_angle", "Крен "}};
const Editors kFix = {{EditorKind::Point, "point", "Наименование"},
                      {EditorKind::Combo, "code_role_fix", "Роль в маршруте"},
                      {EditorKind::Combo, "code_rep_atc", "Доклад"}};
// Covers the same columns as kLowerPlain under other captions. A page should use one or the other,
// or it would hold two editors of the same name for each column.
const Editors kLower = {{EditorKind::Combo, "code_dist_ver_lower", "Высота "},
                        {EditorKind::Edit, "val_dist_ver_lower", ""},
                        {EditorKind::Combo, "uom_dist_ver_lower", "или ВЫШЕ"}};
const Editors kUpper = {{EditorKind::Combo, "code_dist_ver_upper", "Верхняя"},
                        {EditorKind::Edit, "val_dist_ver_upper", ""},
                        {EditorKind::Combo, "uom_dist_ver_upper", ""}};
const Editors kLowerPlain = {{EditorKind::Combo, "code_dist_ver_lower", "Нижняя"},
                             {EditorKind::Edit, "val_dist_ver_lower", ""},
                             {EditorKind::Combo, "uom_dist_ver_lower", ""}};
const Editors kHeights = kLowerPlain + kUpper + Editors{{EditorKind::Combo, "code_descr_dist_ver", "условие"}};
const Editors kAngle = {{EditorKind::Edit, "val_ver_angle", "Тангаж %"}};
const Editors kBase = {{EditorKind::Point, "base_nav", "Базовая РТС"}};
// Shares uom_dist_horz with kDist. On the HA, HF and HM pages, which carry both, the two unit
// boxes edit one column, so the distances there have a common unit.
const Editors kRho = {{EditorKind::Edit, "val_rho", "Дальность"}, {EditorKind::Combo, "uom_dist_horz", ""}};
const Editors kDist = {{EditorKind::Edit, "val_dist", "Дальность"}, {EditorKind::Combo, "uom_dist_horz", ""}};
const Editors kTime = {{EditorKind::Edit, "val_dur", "Время"}, {EditorKind::Combo, "uom_dur", ""}};
const Editors kTheta = {{EditorKind::Edit, "val_theta", "Радиал"}};
const Editors kTurnValid = {{EditorKind::Combo, "code_turn_valid", "ЛУР"}};

const GroupSpec kHeightsGroup = {" Высоты ", kHeights};
const GroupSpec kHeightsAngleGroup = {" Высоты ", kHeights + kAngle};
const GroupSpec kThirdTurn = {" Расположение точки 3-го разворота ", kBase + kTheta + kRho};
const GroupSpec kHoldParameters = {" Параметры ВС при манёвре ", kTurn + kBank + kDist + kTime + kCourse};

// OnChangeSegmentParam() finds the point and val_theta editors by object name, so each of the two
// columns may occur just once on the CI and VI pages.
Editors segmentEditors() {
    return kBase + Editors{{EditorKind::Point, "point", "Точка сегмента"}, {EditorKind::Edit, "val_theta", "Радиал"}};
}

// Maps a terminator's two-letter code to the boxes of its page. A code without an entry gets no
// page, and EditLeg() then returns false. The map is built on the first call, when the fragments
// it copies are already initialised.
const std::map<std::string, std::vector<GroupSpec>>& legPageSpecs() {
    static const std::map<std::string, std::vector<GroupSpec>> pages = {
        {"AF", {{" Начальная/конечная позиции ", kBase + kRho},
                {" Параметры ВС при манёвре ", kTurn + kBank},
                {" Радиалы начала/окончания манёвра ", {{EditorKind::Edit, "val_course", "начальный"},
                                                        {EditorKind::Edit, "val_theta", "конечный"}}},
                kHeightsGroup}},
        {"CA", {{" Параметры ВС при манёвре ", kTurn + kBank + kCourse + kLower + kAngle}}},
        {"CD", {{" Конечная позиция ", kBase + kRho}, {" Параметры ВС при манёвре ", kCourse + kTurn + kBank},
                kHeightsGroup}},
        {"CF", {{" Конечная точка ", kFix}, kHeightsAngleGroup,
                {" Параметры ВС при манёвре ", kTurn + kDist + kCourse + kBank}}},
        {"CI", {{" Параметры ВС при манёвре ", kCourse + kTurn + kBank}, kHeightsGroup,
                {" Представление следующего сегмента ", segmentEditors(), 1}}},
        {"CR", {{" Параметры ВС при манёвре ", kCourse + kBase + kTheta + kTurn + kBank}, kHeightsGroup}},
        {"DF", {kHeightsGroup, {" Параметры ", kCourse + Editors{{EditorKind::Point, "point", "Точка"}}}}},
        {"FA", {{" Начальная точка ", kFix}, {" Параметры ВС при манёвре ", kCourse + kLower + kAngle + kTurn + kBank}}},
        {"FC", {{" Параметры ВС при манёвре ", kCourse + kDist + kTurn + kBank}, kHeightsGroup}},
        {"FD", {{" Параметры ВС при манёвре ", kCourse + kTurn + kBank + kBase + kRho}, kHeightsGroup,
                {" Начальная точка ", kFix}}},
        {"FM", {{" Параметры ВС при манёвре ", kCourse + kTurn + kBank + kLower}}},
        {"HA", {{" Параметры ВС при манёвре ", kTurn + kBank + kDist + kTime + kCourse + kLower}, kThirdTurn,
                {" Базовая точка ", kFix}}},
        {"HF", {{" Базовая точка ", kFix}, kHoldParameters, kThirdTurn, {" Высоты ", kLowerPlain + kUpper}}},
        {"HM", {{" Базовая точка ", kFix}, kHoldParameters, kThirdTurn, {" Высоты ", kLowerPlain + kUpper}}},
        {"IF", {kHeightsGroup, {" Начальная точка ", kFix + kCourse}}},
        {"PI", {{" Точка начала разворота на обратный курс ", kLower + kTime},
                {" Параметры ВС при манёвре ", kTurn + kBank + kDist + kCourse},
                {" Точка начала манёвра ", kFix}}},
        {"RF", {{" Центр ", Editors{{EditorKind::Point, "base_nav", "РТС или точка"},
                                    {EditorKind::Edit, "val_rho", "Радиус дуги"},
                                    {EditorKind::Combo, "uom_dist_horz", ""}}},
                {" Параметры ВС при манёвре ", kTurn + kCourse + kBank}, kHeightsAngleGroup}},
        {"TF", {{" Параметры разворота ", kCourse + kTurn + kBank}, {" Конечная точка ", kFix}, kHeightsAngleGroup}},
        {"VA", {{" Параметры ВС при манёвре ", kTurn + kBank + kCourse + kLower + kAngle}}},
        {"VD", {{" Параметры ВС при манёвре ", kCourse + kTurn + kBank}, {" Конечная позиция ", kBase + kRho},
                kHeightsGroup}},
        {"VI", {kHeightsGroup, {" Параметры ВС при манёвре ", kCourse + kTurn + kBank},
                {" Представление следующего сегмента ", segmentEditors(), 3}}},
        {"VM", {{" Начальная точка ", kFix}, {" Параметры ВС при манёвре ", kCourse + kTurn + kBank + kLower}}},
        {"VR", {{" Параметры ВС при манёвре ", kBank + kBase + kTurn + kCourse + kTurnValid + kTheta},
                kHeightsAngleGroup}},
    };
    return pages;
}

constexpr const char* kRadialHint = "для NDB - пеленг, для остальных ПП и РТС - радиал";

}  // namespace

// setupUi() comes first because the pages are added to the stack it creates. The data module has
// to exist by now: buildLegPages() ends by looking at the leg dataset to set the segment options.
TfrmLegParam::TfrmLegParam(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmLegParam>()) {
    mUi->setupUi(this);
    buildLegPages();
    nameCommonEditors();
    connectFrame();
}

// Defined here, where Ui::TfrmLegParam is a complete type, as the unique_ptr needs for deleting
// it.
TfrmLegParam::~TfrmLegParam() = default;

void TfrmLegParam::connectFrame() {
    // The row signal also fires on keyboard moves and when the list is cleared, so the picture
    // follows the selection however it changes.
    connect(mUi->legList, &QListWidget::currentRowChanged, this, [this] { runGuarded([this] { legListClick(); }); });
    connect(mUi->Button1, &QPushButton::clicked, this, [this] { runGuarded([this] { Button1Click(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->_btnOK, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

// These editors sit on the frame around the pages. Adding them to mCombos and mEdits lets
// bindEditors(), fillCodeLists() and SetFieldEnabled() treat them like page editors; the memo fits
// neither list and is bound by name.
void TfrmLegParam::nameCommonEditors() {
    const std::pair<dbctrls::FieldControl*, const char*> common[] = {
        {mUi->_proc_phase, "code_phase"}, {mUi->edSeqnr, "seqnr"},         {mUi->cbSpeedRef, "code_speed_ref"},
        {mUi->edSpeed, "val_speed_limit"}, {mUi->cbUomSpeed, "uom_speed"}, {mUi->memoRemark, "txt_rmk"}};
    for (const auto& [control, column] : common) control->setDataField(column);
    mCombos.insert(mCombos.end(), {mUi->_proc_phase, mUi->cbSpeedRef, mUi->cbUomSpeed});
    mEdits.insert(mEdits.end(), {mUi->edSeqnr, mUi->edSpeed});
}

// Every editor works on the data module's leg dataset, the point look-ups list its points.
void TfrmLegParam::bindEditors() {
    for (auto* combo : mCombos) combo->setDataSource(&DM->_PROC_LEQ);
    for (auto* edit : mEdits) edit->setDataSource(&DM->_PROC_LEQ);
    mUi->memoRemark->setDataSource(&DM->_PROC_LEQ);
    for (auto* lookup : mLookups) {
        lookup->setDataSource(&DM->_PROC_LEQ);
        lookup->setListSource(&DM->_rte_pnt);
    }
}

// Builds the pages from the table and gives each editor the name column_code, for example
// val_theta_CI. Qt parents own the widgets, while mCombos, mEdits, mLookups and mPages keep plain
// pointers for later binding and look-up.
void TfrmLegParam::buildLegPages() {
    for (const auto& [code, groups] : legPageSpecs()) {
        auto* page = new QWidget(mUi->_pcLEG);
        page->setObjectName(QString::fromStdString("_" + code));
        auto* pageLayout = new QVBoxLayout(page);
        for (const GroupSpec& group : groups) {
            auto* box = new QGroupBox(QString::fromUtf8(group.title), page);
            auto* form = new QFormLayout(box);
            if (group.segmentTags != 0) {
                for (int tag : {group.segmentTags, group.segmentTags + 1}) {
                    auto* option = new QRadioButton(tag % 2 ? "Базовая РТС - точка" : "Радиал от базовой РТС", box);
                    option->setObjectName(QString("rbSegment%1").arg(tag));
                    // The state is set before the signal is connected. A toggle at this point
                    // would call OnChangeSegmentParam() while the page is not yet in mPages.
                    option->setChecked(tag % 2 == 1);
                    connect(option, &QRadioButton::toggled, this, [this, tag](bool on) {
                        // Switching makes both buttons emit toggled, one going off and one going
                        // on. Acting on the second alone runs the change once.
                        if (on) runGuarded([this, tag] { OnChangeSegmentParam(tag); });
                    });
                    mSegmentOptions[tag] = option;
                    form->addRow(option);
                }
            }
            for (const EditorSpec& spec : group.editors) {
                QWidget* editor = nullptr;
                dbctrls::FieldControl* control = nullptr;
                if (spec.kind == EditorKind::Edit) {
                    auto* edit = new dbctrls::TDBEditEh(box);
                    if (std::string(spec.column) == "val_theta") edit->setToolTip(kRadialHint);
                    editor = edit;
                    control = edit;
                    mEdits.push_back(edit);
                } else if (spec.kind == EditorKind::Combo) {
                    auto* combo = new dbctrls::TDBComboBoxEh(box);
                    editor = combo;
                    control = combo;
                    mCombos.push_back(combo);
                } else {
                    auto* lookup = new dbctrls::TDBLookupComboboxEh(box);
                    // The leg stores the point's id, while the box shows its name.
                    lookup->setKeyField("id");
                    lookup->setListField("txt_name");
                    // On the DF page the point comes from the drop-down list alone; other look-ups
                    // also get a button for the point picker.
                    if (!(code == "DF" && std::string(spec.column) == "point"))
                        lookup->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, [this, lookup] {
                            runGuarded([this, lookup] { _SelectAdHpRoutePoint(*lookup); });
                        });
                    editor = lookup;
                    control = lookup;
                    mLookups.push_back(lookup);
                }
                editor->setObjectName(QString::fromStdString(std::string(spec.column) + "_" + code));
                control->setDataField(spec.column);
                form->addRow(QString::fromUtf8(spec.caption), editor);
            }
            pageLayout->addWidget(box);
        }
        pageLayout->addStretch();
        mUi->_pcLEG->addWidget(page);
        mPages[code] = page;
    }
    // This has to wait for the end of the loop, since it needs the CI and VI pages and all four
    // option buttons.
    chooseSegmentOption();
}

// Returns null for a code that has no page.
QWidget* TfrmLegParam::LegPage(const std::string& code) const {
    const auto it = mPages.find(code);
    return it == mPages.end() ? nullptr : it->second;
}

// Readies the dialog for one kind of procedure. Binding and the code lists are done once for its
// lifetime, while the phase list depends on the kind and is loaded on each call.
void TfrmLegParam::PrepareLegDialog(int kind) {
    mKind = kind;
    if (!mListsLoaded) {
        bindEditors();
        fillCodeLists();
    }
    // Runs for every kind, so the fix role switched off for kind 1 comes back when the dialog is
    // next used for another.
    SetFieldEnabled("code_role_fix", kind != 1);
    std::vector<std::string> ids, names;
    LoadPhaseList(DM->PhaseCodes, ids, names, kind);
    mUi->_proc_phase->setItems(names);
    mUi->_proc_phase->setKeyItems(ids);
}

// Each combo box gets the code list of its column's group (group 0: the column name is the domain).
void TfrmLegParam::fillCodeLists() {
    // The index is the group number. Entry 0 is a placeholder, as a group 0 column names its own
    // domain: code_x reads the domain CODE_X.
    static const char* const kGroupDomains[] = {"", "CODE_DIST_VER", "UOM_DIST_VER", "CODE_TYPE_COURSE",
                                                "CODE_YES_NO", "CODE_IAP_FIX"};
    // The same column recurs on many pages. Keeping the loaded lists by domain means one query per
    // domain instead of one per combo box.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> loaded;
    for (dbctrls::TDBComboBoxEh* combo : mCombos) {
        const std::string column = combo->DataField();
        const int group = LegFieldGroup(column);
        // A negative group means the column has no list here, and the combo box is left as it is.
        if (group < 0) continue;
        std::string domain = group == 0 ? dbcore::upperAscii(column) : kGroupDomains[group];
        auto it = loaded.find(domain);
        if (it == loaded.end()) {
            TZevuDomain list;
            std::vector<std::string> names, ids;
            // Group 3, the course type, passes its own code string. The cache is keyed by domain
            // alone, so two groups wanting different strings must not share a domain.
            DomainToStrings(DM->FQuery, domain, list, group == 3 ? ":TT :MT " : "", names, ids);
            it = loaded.emplace(domain, std::make_pair(names, ids)).first;
        }
        combo->setItems(it->second.first);
        combo->setKeyItems(it->second.second);
    }
    // Set last, so that an exception while loading leaves the flag false and the next
    // PrepareLegDialog() tries again.
    mListsLoaded = true;
}

// Works by column over all pages at once, because the same column has an editor on several of
// them. Point look-ups are not covered, and an unknown column has no effect.
void TfrmLegParam::SetFieldEnabled(const std::string& column, bool enabled) {
    for (dbctrls::TDBComboBoxEh* combo : mCombos)
        if (combo->DataField() == column) combo->setEnabled(enabled);
    for (dbctrls::TDBEditEh* edit : mEdits)
        if (edit->DataField() == column) edit->setEnabled(enabled);
}

// The current leg is the row at the cursor (IF for a procedure without legs), the previous one the
// row before it (empty for the first).
void TfrmLegParam::GetLegType(bool current) {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    TDomainRec leg;
    if (current && legs.IsEmpty()) {
        leg.txt_code = "IF";
        leg.id = FieldAsInteger(QueryDomainId(DM->FQuery, "CODE_TYPE_PROC_PATH", "IF"), 0);
    } else if (current || legs.RecNo() > 1) {
        // Reading the previous leg means stepping back one row, so the position is kept and
        // restored. At row 3 the method reads row 2 and returns to 3; at row 1 it reads nothing
        // and mPrevious becomes an empty record.
        const db::TBookmark here = legs.Bookmark();
        if (!current) legs.Prior();
        leg.id = FieldAsInteger(legs.FieldByName("code_type").Value(), 0);
        leg.txt_code = DomainCode(legs.FieldByName("code_type").Value(), DM->LegTypes);
        leg.txt_name = DomainName(legs.FieldByName("code_type").Value(), DM->LegTypes);
        if (!current) legs.GotoBookmark(here);
    }
    // spare carries the terminator's number, which the exclusion, default and help functions take
    // in place of the text code.
    leg.spare = PathTerminatorCode(leg.txt_code);
    (current ? mCurrent : mPrevious) = leg;
}

// The selection page, run as its own modal step: false when it is left or nothing is chosen.
bool TfrmLegParam::chooseTerminator() {
    const db::TPSQLTable& legs = DM->PROC_LEQ;
    std::string exclusion;
    if (mMode == Add) {
        mUi->_btnOK->setText("Выбрать");
        // A new leg follows the current one, so the current terminator decides what may be
        // offered. In an empty procedure nothing is excluded.
        if (!legs.IsEmpty()) exclusion = LegExclusionTable(mCurrent.spare);
        setWindowTitle("Добавление манёвра ");
    } else {
        mUi->_btnOK->setText("Заменить");
        mUi->_txt->setText(QString::fromStdString(" " + mCurrent.txt_code + ": " + mCurrent.txt_name));
        DrawLegIcon(*mUi->repIMG, mCurrent.txt_code);
        // A replacement has to suit both the leg it replaces and the one before it, so both
        // terminators take part.
        exclusion = ReplacementExclusion(TerminatorOfNumber(mCurrent.spare), TerminatorOfNumber(mPrevious.spare));
        setWindowTitle(QString::fromStdString("Замена манёвра " + mCurrent.txt_code));
    }
    mUi->_GB1->setVisible(mMode == Replace);
    mUi->legList->clear();
    for (const std::string& entry : FillLegList(DM->LegTypes, exclusion))
        mUi->legList->addItem(QString::fromStdString(entry));
    mUi->_pcLEG->setCurrentWidget(mUi->_selectLeg);
    // Pressing OK with no row selected counts as leaving, just like cancelling.
    const bool chosen = ui::showModal(*this) == ui::mrOk && mUi->legList->currentItem() != nullptr;
    // The caption is restored before the result is checked, because the same button serves the
    // editing step and the next use of the dialog.
    mUi->_btnOK->setText("Сохранить");
    if (!chosen) return false;
    // Relies on each entry starting with its two-letter code: after trimming, " CF ..." gives
    // "CF".
    const std::string code = dbcore::trimmed(mUi->legList->currentItem()->text().toStdString()).substr(0, 2);
    // The leg at the cursor will precede the new one, so it becomes the previous leg before
    // mCurrent is overwritten. Skipping this would base the new leg's defaults on the wrong
    // neighbour.
    if (mMode == Add) mPrevious = mCurrent;
    mCurrent = {DomainId(code, DM->LegTypes), PathTerminatorCode(code), code, DomainName(db::Variant(DomainId(code, DM->LegTypes)), DM->LegTypes)};
    return true;
}

// Returns true when the leg was saved. False covers a cancelled choice, a terminator without a
// page and a cancelled edit; in the first two cases the row has not been opened yet.
bool TfrmLegParam::EditLeg(int mode) {
    mMode = mode;
    db::TPSQLTable& legs = DM->PROC_LEQ;
    // The detail boxes are hidden while the window acts as chooser. _gb2 comes back below for the
    // editing step, whereas _gb3 is shown in Edit mode alone.
    mUi->_gb2->setVisible(mode == Edit);
    mUi->_gb3->setVisible(mode == Edit);
    GetLegType(true);
    GetLegType(false);
    DrawLegIcon(*mUi->Img1, mCurrent.txt_code);
    if (mode == Edit) {
        setWindowTitle(QString::fromStdString("Редактирование манёвра " + mCurrent.txt_code));
    } else if (!chooseTerminator()) {
        return false;
    }
    QWidget* page = LegPage(mCurrent.txt_code);
    if (!page) return false;
    mUi->_code_type_view->setText(QString::fromStdString(mCurrent.txt_name));
    DrawLegIcon(*mUi->Img1, mCurrent.txt_code);
    mUi->_gb2->setVisible(true);
    // A cancelled insert can leave the cursor elsewhere, so the starting row is remembered.
    const db::TBookmark start = legs.Bookmark();
    NewLegPlacement placement;
    if (mode == Edit) {
        chooseSegmentOption();
        legs.Edit();
    } else if (mode == Add) {
        std::vector<int> seqnrs;
        mLegIds.clear();
        // RecNo counts from 1 and the vectors from 0: with the cursor on row 3 this is 2, and
        // seqnrs[2] is that leg's number.
        const int cursor = legs.RecNo() - 1;
        // One pass fills both vectors, so mLegIds[i] is the leg whose number is seqnrs[i].
        // renumberLegs() depends on this pairing.
        for (legs.First(); !legs.Eof(); legs.Next()) {
            seqnrs.push_back(FieldAsInteger(legs.FieldByName("seqnr").Value(), 0));
            mLegIds.push_back(legs.FieldByName("id").Value());
        }
        // The pass leaves the cursor at the end. It goes back to the leg the user stood on before
        // the insert, except in an empty procedure, which has no such row.
        if (!seqnrs.empty()) legs.setRecNo(cursor + 1);
        placement = PlaceNewLeg(seqnrs, cursor);
        startRow(placement);
    } else {
        legs.Edit();
        // The row keeps its other values for the user to reuse; those the new terminator has no
        // place for are cleared on saving.
        legs.FieldByName("code_type").setAsInteger(mCurrent.id);
    }
    mUi->_pcLEG->setCurrentWidget(page);
    // Runs after startRow(), since the defaults are written into the row just inserted.
    if (mode == Add) SetNewLegDefaults();
    const bool saved = ui::showModal(*this) == ui::mrOk;
    // SetNewLegDefaults() may have locked the course type. The lock belongs to this one leg, so it
    // is lifted whether the leg is saved or not.
    SetFieldEnabled("code_type_course", true);
    if (!saved) {
        legs.Cancel();
        // The bookmark is checked first because there may be no row to return to, as in a
        // procedure that had no legs.
        if (legs.BookmarkValid(start)) legs.GotoBookmark(start);
        return false;
    }
    saveLeg(placement);
    return true;
}

// Opens the new row with its terminator and its place in the order, and leaves it unposted for the
// user to complete.
void TfrmLegParam::startRow(const NewLegPlacement& placement) {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    legs.Insert();
    legs.FieldByName("code_type").setAsInteger(mCurrent.id);
    legs.FieldByName("seqnr").setAsInteger(placement.seqnr);
}

// Posts the leg; a new leg whose seqnr was taken renumbers the procedure's legs in the same
// transaction, so that a failure writes neither.
void TfrmLegParam::saveLeg(const NewLegPlacement& placement) {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    // An edited or replaced row may still hold values from its former terminator or segment
    // option. Clearing changes just the open row, so it can be done ahead of the transaction.
    if (mMode != Add) ClearUnusedLegFields();
    RunInTransaction(DM->DB, [&] {
        // Existing legs move first, so the number meant for the new leg is free by the time it is
        // posted.
        if (mMode == Add) renumberLegs(placement);
        legs.Post();
    }, {&legs});
    // The id is noted after posting and before the refresh, which rereads the table. Locate() then
    // puts the cursor back on the saved leg, even when its row number has changed.
    const db::Variant id = legs.FieldByName("id").Value();
    SetDatasetMode(legs, dmRefresh, "id");
    legs.Locate("id", id);
}

// Pairs the i-th new number with the i-th id collected by EditLeg(). With {1, 2, 4} the third leg
// moves to 4 and leaves 3 for the new one. An empty list runs no update.
void TfrmLegParam::renumberLegs(const NewLegPlacement& placement) {
    db::TPSQLQuery& query = DM->FQuery2;
    query.setSql("UPDATE procedure_leg SET seqnr=:seqnr WHERE id=:id");
    for (std::size_t i = 0; i < placement.renumbered.size() && i < mLegIds.size(); ++i) {
        query.ParamByName("seqnr").setValue(db::Variant(static_cast<long long>(placement.renumbered[i])));
        query.ParamByName("id").setValue(mLegIds[i]);
        query.ExecSQL();
    }
    // The query object belongs to the data module and is shared, so it is handed back without a
    // statement.
    query.clearSql();
}

void TfrmLegParam::SetNewLegDefaults() {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    const NewLegDefaults defaults =
        ::SetNewLegDefaults(TerminatorOfNumber(mCurrent.spare), TerminatorOfNumber(mPrevious.spare), mKind);
    for (const LegDefault& assignment : defaults.assignments)
        legs.FieldByName(assignment.column).setValue(defaultId(assignment));
    // The defaults also decide whether the course type is fixed for this terminator. EditLeg()
    // lifts the lock after the dialog closes.
    SetFieldEnabled("code_type_course", !defaults.courseTypeLocked);
}

// A code missing from its list stores null, never the list's -1.
db::Variant TfrmLegParam::defaultId(const LegDefault& assignment) const {
    // A default with no code is a null, so assigning it blanks the column.
    if (assignment.code.empty()) return {};
    if (assignment.source == LegDefaultSource::Database)
        return QueryDomainId(DM->FQuery, assignment.domain, assignment.code);
    // Three sources have lists already loaded in the data module; a source that is neither phase
    // codes nor horizontal units ends up at the vertical ones.
    const TZevuDomain& list = assignment.source == LegDefaultSource::PhaseCodes ? DM->PhaseCodes
                              : assignment.source == LegDefaultSource::UomDistHorz ? DM->UomDistHorz
                                                                                   : DM->UomDistVer;
    const int id = DomainId(assignment.code, list);
    return id == -1 ? db::Variant() : db::Variant(static_cast<long long>(id));
}

// Empties the columns that the current terminator and segment option do not use, so that values
// hidden from the user are not stored with the leg.
void TfrmLegParam::ClearUnusedLegFields() {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    const std::vector<std::string> columns =
        ::ClearUnusedLegFields(TerminatorOfNumber(mCurrent.spare), radialOptionInForce());
    if (columns.empty()) return;
    // Fields can be cleared in an open row only; a row already being edited stays in that state.
    if (legs.State() == db::dsBrowse) legs.Edit();
    for (const std::string& column : columns) legs.FieldByName(column).Clear();
}

bool TfrmLegParam::radialOptionInForce() const {
    // Tag 4 is the radial button of the VI page and tag 2 that of CI. Terminators other than VI
    // read the CI button.
    const int tag = mCurrent.txt_code == "VI" ? 4 : 2;
    const auto it = mSegmentOptions.find(tag);
    return it != mSegmentOptions.end() && it->second->isChecked();
}

// An edited CI or VI leg shows its segment by the point when it has one, else by the radial.
void TfrmLegParam::chooseSegmentOption() {
    const db::TPSQLTable& legs = DM->PROC_LEQ;
    // A closed or empty dataset counts as "by point", which is also the state the constructor
    // starts with.
    const bool byPoint = !legs.Active() || legs.IsEmpty() || !legs.FieldByName("point").IsNull();
    // Both pages are set, because the method does not look at which terminator is about to be
    // shown.
    for (int pointTag : {1, 3}) {
        QRadioButton* option = mSegmentOptions.at(byPoint ? pointTag : pointTag + 1);
        option->setChecked(true);
        // Called directly because setChecked() emits no signal when the button is already on, and
        // the visible editors would then not be brought into line.
        OnChangeSegmentParam(byPoint ? pointTag : pointTag + 1);
    }
}

// Decodes the tag: 3 is VI by point, 2 is CI by radial. The unused editor is hidden but keeps its
// value, which ClearUnusedLegFields() deals with on saving.
void TfrmLegParam::OnChangeSegmentParam(int tag) {
    const std::string code = tag <= 2 ? "CI" : "VI";
    const bool byPoint = tag % 2 == 1;
    QWidget* page = LegPage(code);
    auto* form = page->findChild<QWidget*>(QString::fromStdString("point_" + code));
    auto* radial = page->findChild<QWidget*>(QString::fromStdString("val_theta_" + code));
    for (auto [editor, visible] : {std::pair{form, byPoint}, std::pair{radial, !byPoint}}) {
        if (!editor) continue;
        editor->setVisible(visible);
        auto* layout = qobject_cast<QFormLayout*>(editor->parentWidget()->layout());
        // Hiding an editor does not hide its caption in the form layout, so the label is switched
        // along with it.
        if (QWidget* label = layout ? layout->labelForField(editor) : nullptr) label->setVisible(visible);
    }
}

// Fills the look-up's column from the point picker. The column tells the picker which of two modes
// to use: 1 for a route point, 0 for the base aid.
void TfrmLegParam::_SelectAdHpRoutePoint(dbctrls::TDBLookupComboboxEh& lookup) {
    if (!frmSelectPoint) return;
    db::TPSQLTable& legs = DM->PROC_LEQ;
    const std::string column = lookup.DataField();
    // The stored id is passed in as the starting selection and replaced by the chosen one.
    db::Variant id = legs.FieldByName(column).Value();
    if (!frmSelectPoint->SelectPoint(DM->CurrentRegion, column == "point" ? 1 : 0, DM->_GEO_BORDER, id)) return;
    if (id.isNull()) return;   // an empty list chooses nothing: the leg keeps its point
    // While the editor step is shown the row is already open for editing or inserting; this covers
    // a row still in browse state.
    if (legs.State() == db::dsBrowse) legs.Edit();
    legs.FieldByName(column).setValue(id);
}

void TfrmLegParam::legListClick() {
    // There is no current item after the list is cleared. The empty code then makes DrawLegIcon()
    // blank the picture.
    const QListWidgetItem* item = mUi->legList->currentItem();
    DrawLegIcon(*mUi->repIMG, item ? item->text().left(2).toStdString() : std::string());
}

bool TfrmLegParam::DrawLegIcon(QLabel& image, const std::string& code) {
    // The old picture is removed first, so an unknown or too short code leaves the label blank
    // instead of showing another leg's icon.
    image.clear();
    const int index = code.size() >= 2 ? LegIconOrder(code) : -1;
    if (index < 0) return false;
    image.setPixmap(QPixmap::fromImage(ProcList().Draw(index)));
    return true;
}

void TfrmLegParam::Button1Click() {
    // The help topic depends on the mode and on mCurrent, which in the chooser step is still the
    // leg at the cursor, not the highlighted entry. Without the help window the button does
    // nothing.
    if (fCHM) fCHM->ShowTopic(LegHelpTopic(mMode, TerminatorOfNumber(mCurrent.spare)));
}
