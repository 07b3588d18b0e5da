#include "uInputProc.h"

#include "ui_uInputProc.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Query.h"
#include "Seam.h"
#include "Table.h"
#include "dlgSelectPoint.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uLegParam.h"
#include "uSharedForms.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QTabBar>

#include <cmath>

namespace {

constexpr const char* kLegCopy =
    "INSERT INTO procedure_leg (id, route, point, base_nav, seqnr, code_phase, code_type, val_course, "
    "code_type_course, code_dir_turn, code_turn_valid, code_descr_dist_ver, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle, "
    "val_speed_limit, uom_speed, code_speed_ref, val_dist, val_dur, uom_dur, val_theta, val_rho, val_bank_angle, "
    "uom_dist_horz, code_rep_atc, code_role_fix, txt_rmk) "
    "SELECT nextval('s_child'), :newrte, point, base_nav, seqnr, code_phase, code_type, val_course, "
    "code_type_course, code_dir_turn, code_turn_valid, code_descr_dist_ver, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle, "
    "val_speed_limit, uom_speed, code_speed_ref, val_dist, val_dur, uom_dur, val_theta, val_rho, val_bank_angle, "
    "uom_dist_horz, code_rep_atc, code_role_fix, txt_rmk FROM procedure_leg WHERE route=:oldrte AND "
    "COALESCE(valid, 'Y')<>'N'";

bool hasRows(const db::TDataSet* dataSet) { return dataSet && dataSet->Active() && !dataSet->IsEmpty(); }

}  // namespace

TfrmInputAdRoute::TfrmInputAdRoute(QWidget* parent)
    : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmInputAdRoute>()),
      mLegDialog(std::make_unique<TfrmLegParam>(this)) {
    mUi->setupUi(this);
    defineGrids();
    connectControls();
}

TfrmInputAdRoute::~TfrmInputAdRoute() = default;

void TfrmInputAdRoute::defineGrids() {
    mUi->vADHP->setColumns({GridColumn("code_icao", "Код ИКАО"), GridColumn("txt_name", "Аэродром")});
    mUi->_DIR->setColumns({GridColumn("txt_desig", "Курс"), GridColumn("val_mag_brg", "МПУ")});
    const std::pair<dbctrls::TDBGridEh*, const char*> grids[] = {
        {mUi->_grSID, "Точка выхода"}, {mUi->_grSTAR, "Точка входа"}, {mUi->_grIAP, "Точка IAF"},
        {mUi->_grHold, "Точка ожидания"}};
    for (const auto& [grid, title] : grids) {
        dbctrls::TColumnEh point = GridColumn("trans_point", title);
        point.EditButtons.push_back({dbctrls::EditButtonStyle::Ellipsis,
                                     [this] { runGuarded([this] { OnSelectRoutePoint(); }); }, nullptr});
        grid->setColumns({GridColumn("txt_desig", "Маршрут"), point});
        grid->OnGetCellParams = [grid](dbctrls::CellParams& cell) { DrawModeRow(*grid, cell); };
        grid->OnDblClick = [this, grid] { runGuarded([this, grid] { _groControlClick(*grid); }); };
    }
    mUi->_u_proc->setColumns({GridColumn("seqnr", "№"), GridColumn("code_phase", "Фаза"),
                              GridColumn("_code_type_view", "Описание манёвра"), GridColumn("_point", "Точка")});
    mUi->_u_proc->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->_u_proc); }); };
    mUi->gdHoldRte->setColumns({GridColumn("txt_desig", "Код"), GridColumn("trans_point", "Точка")});
    mUi->gdHoldRte->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->gdHoldRte); }); };
    mUi->edWef->setDataField("data_wef");
    mUi->edTil->setDataField("data_til");
    mUi->memoRmk->setDataField("txt_rmk");
}

// The controls work on the data module's datasets, bound on the first opening.
void TfrmInputAdRoute::bindSources() {
    if (mBound) return;
    mUi->vADHP->setDataSource(&DM->_I_ADHP);
    mUi->_DIR->setDataSource(&DM->_rwyproc);
    for (dbctrls::TDBGridEh* grid : {mUi->_grSID, mUi->_grSTAR, mUi->_grIAP, mUi->_grHold}) grid->setDataSource(&DM->_ADPROC);
    mUi->_u_proc->setDataSource(&DM->_PROC_LEQ);
    mUi->gdHoldRte->setDataSource(&DM->_I_HOLD_RTE);
    mUi->_RTENAV->setDataSource(&DM->_ADPROC);
    mUi->edWef->setDataSource(&DM->_ADPROC);
    mUi->edTil->setDataSource(&DM->_ADPROC);
    mUi->memoRmk->setDataSource(&DM->_ADPROC);
    mBound = true;
}

void TfrmInputAdRoute::connectControls() {
    const std::pair<QToolButton*, int> legButtons[] = {{mUi->_edtProc, TfrmLegParam::Edit},
                                                       {mUi->_insProc, TfrmLegParam::Add},
                                                       {mUi->_chgProc, TfrmLegParam::Replace}};
    for (const auto& [button, mode] : legButtons)
        connect(button, &QToolButton::clicked, this, [this, mode = mode] { runGuarded([this, mode] { OnEditLegClick(mode); }); });
    connect(mUi->_delProc, &QToolButton::clicked, this, [this] { runGuarded([this] { _delProcClick(); }); });
    connect(mUi->btnDelete, &QPushButton::clicked, this, [this] { runGuarded([this] { btnDeleteClick(); }); });
    connect(mUi->_copyRte, &QPushButton::clicked, this, [this] { runGuarded([this] { _copyRteClick(false); }); });
    connect(mUi->_cpyHoldRte, &QPushButton::clicked, this, [this] { runGuarded([this] { _copyRteClick(true); }); });
    connect(mUi->_adhpName, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->_adhpCode, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->btnUndo, &QPushButton::clicked, this, [this] { runGuarded([this] { _UNDOClick(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(mUi->Button3, &QPushButton::clicked, this, [this] { runGuarded([this] { Button3Click(); }); });
    connect(mUi->cbPublished, &QCheckBox::clicked, this, [this](bool on) { runGuarded([this, on] { setMode(on ? 'W' : 'C'); }); });
    connect(mUi->cbPlanned, &QCheckBox::clicked, this, [this](bool on) { runGuarded([this, on] { setMode(on ? 'C' : 'W'); }); });
}

db::TPSQLTable* TfrmInputAdRoute::procedureOfKind() const {
    switch (mKind) {
    case 1: return &DM->I_SID;
    case 2: return &DM->I_STAR;
    case 3: return &DM->I_IAP;
    case 4: return &DM->I_HOLD;
    default: return nullptr;
    }
}

int TfrmInputAdRoute::OpenProcedureEditor(int kind) {
    mKind = kind;
    mUi->_holdctrl->tabBar()->setVisible(kind == 4);
    mUi->_holdctrl->setCurrentIndex(0);
    if (!DM || !DM->DB.Connected()) {
        ui::messageBox(this, "Ошибка инициализации БД", ProductTitle.Ru, ui::Icon::Error, ui::Buttons::YesNo);
        return 0;
    }
    bindSources();
    mUi->_PRTE1->setCurrentIndex(kind - 1);
    if (kind == 4) {
        DM->HoldPoint.ParamByName("brd").setValue(db::Variant(static_cast<long long>(DM->CurrentRegion)));
        DM->HoldPoint.Open();
        DM->I_HOLD_RTE.Open();
    }
    SetProcedureDatasets(true);
    DM->NoticeWindow = handle();
    win::SendMessage(handle(), WM_INPUTSTATE, kind == 4 ? 12 : 8, hasRows(&DM->PROC_LEQ) ? 1 : 0);
    if (FJournal) {
        FJournal->RegisterTables(this, {&DM->PROC_LEQ, mProcedure, &DM->I_HOLD_RTE});
        FJournal->AttachUndoButtons(mUi->btnUndo, mUi->btnRedo);
    }
    _FilterChange();
    const int result = ui::showModal(*this);
    SetProcedureDatasets(false);
    if (kind == 4) {
        DM->HoldPoint.Close();
        DM->I_HOLD_RTE.Close();
        DM->I_HOLD.Close();
    }
    DM->NoticeWindow = nullptr;
    if (FJournal) FJournal->UnregisterTables();
    return result;
}

void TfrmInputAdRoute::SetProcedureDatasets(bool open) {
    if (open) {
        DM->_ADPROC.setDataSet(nullptr);
        DM->SetCoordPrecision(0);
        DM->AD_POINT.Open();
        DM->rte_pnt.Open();
        mLegDialog->PrepareLegDialog(mKind);
        std::vector<std::string> ids, names;
        LoadPhaseList(DM->PhaseCodes, ids, names, mKind);
        dbctrls::TColumnEh& phase = mUi->_u_proc->column(1);
        phase.PickList = names;
        phase.KeyList = ids;
        mUi->_u_proc->columnsChanged();
        DM->I_ADHP.Close();
        DM->I_ADHP.setReadOnly(true);
        DM->I_ADHP.Open();
        DM->I_ADHP.First();
        mProcedure = procedureOfKind();
        DM->_ADPROC.setDataSet(mProcedure);
        DM->rwyproc.Open();
        mProcedure->Open();
        mProcedure->setFiltered(false);
        mProcedure->setFiltered(true);
        DM->PROC_LEQ.Open();
        if (mKind == 4) DM->HOLD_STAR.Open();
        return;
    }
    DM->AD_POINT.Close();
    DM->rte_pnt.Close();
    SetDatasetMode(DM->PROC_LEQ, dmClose);
    if (mProcedure) {
        mProcedure->setFiltered(false);
        mProcedure->Close();
    }
    DM->_ADPROC.setDataSet(nullptr);
    if (mKind == 4) DM->HOLD_STAR.Close();
    DM->rwyproc.Close();
    DM->I_ADHP.Close();
    DM->I_ADHP.setReadOnly(false);
    DM->I_ADHP.setFiltered(false);
    mProcedure = nullptr;
}

void TfrmInputAdRoute::WMInputState(WPARAM code, LPARAM state) {
    const bool directions = hasRows(&DM->rwyproc);
    switch (code) {
    case 8: {
        const QString page = mUi->_PRTE1->currentWidget()->windowTitle();
        setWindowTitle(page + " " + QString::fromStdString(DM->I_ADHP.Active() ? DM->I_ADHP.FieldByName("txt_name").AsTrimmed() : ""));
        mUi->_panel->setEnabled(directions);
        mUi->_PRTE2->setEnabled(directions);
        mUi->_u_proc->setEnabled(hasRows(mProcedure));
        if (mProcedure && mProcedure->Active()) {
            mProcedure->setFiltered(false);
            mProcedure->setFiltered(true);
        }
        mUi->_insProc->setEnabled(mUi->_u_proc->isEnabled());
        mUi->_copyRte->setEnabled(mUi->_panel->isEnabled());
        break;
    }
    case 12:
        mUi->_insProc->setEnabled(directions);
        mUi->_u_proc->setEnabled(directions);
        mUi->_panel->setEnabled(directions);
        for (QWidget* button : {static_cast<QWidget*>(mUi->_edtProc), static_cast<QWidget*>(mUi->_delProc),
                                static_cast<QWidget*>(mUi->_chgProc)})
            button->setEnabled(state == 1);
        mUi->btnDelete->setEnabled(hasRows(mProcedure));
        mUi->_copyRte->setEnabled(hasRows(mProcedure));
        showMode();
        break;
    case 21:
        mUi->_cpyHoldRte->setEnabled(state == 1);
        break;
    default:
        break;
    }
}

void TfrmInputAdRoute::noticeLegs() {
    win::SendMessage(handle(), WM_INPUTSTATE, 12, hasRows(&DM->PROC_LEQ) ? 1 : 0);
}

void TfrmInputAdRoute::OnEditLegClick(int mode) {
    if (!hasRows(mProcedure)) return;
    if (DM->PROC_LEQ.IsEmpty()) mode = TfrmLegParam::Add;
    mLegDialog->EditLeg(mode);
    mProcedure->CheckBrowseMode();
    mUi->_u_proc->viewport()->update();
    noticeLegs();
}

void TfrmInputAdRoute::_delProcClick() {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    if (!hasRows(&legs)) return;
    const std::string text = "Удалить манёвр №" + std::to_string(legs.FieldByName("seqnr").AsInteger()) + " ?";
    if (ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    legs.Delete();
    legs.Refresh();
    noticeLegs();
}

void TfrmInputAdRoute::btnDeleteClick() {
    if (!hasRows(mProcedure)) return;
    DM->DeleteRecord(*mProcedure, mProcedure->FieldByName("txt_desig").AsTrimmed());
    noticeLegs();
}

// The transition point of the current procedure (a new one when there is none yet).
void TfrmInputAdRoute::OnSelectRoutePoint() {
    if (!mProcedure || !frmSelectPoint) return;
    if (mProcedure->IsEmpty()) mProcedure->Insert();
    db::Variant id = mProcedure->FieldByName("code_trans_id").Value();
    if (!frmSelectPoint->SelectPoint(DM->CurrentRegion, 1, DM->_GEO_BORDER, id)) return;
    if (id.isNull()) return;   // an empty list chooses nothing
    if (mProcedure->State() == db::dsBrowse) mProcedure->Edit();
    mProcedure->FieldByName("code_trans_id").setValue(id);
    mProcedure->Post();
}

// The copy and, on the aerodrome page, its live legs are written in one transaction.
void TfrmInputAdRoute::_copyRteClick(bool enRoute) {
    db::TPSQLTable* source = enRoute ? &DM->I_HOLD_RTE : mProcedure;
    if (!hasRows(source)) return;
    const std::string text = "Копировать маршрут " + source->FieldByName("txt_desig").AsTrimmed() + " ?";
    if (ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    const db::Variant oldRoute = source->FieldByName("id").Value();
    RunInTransaction(DM->DB, [&] {
        const db::Variant newRoute = CopyProcedureRecord(*source);
        if (!enRoute) copyLegs(oldRoute, newRoute);
    }, {source, &DM->PROC_LEQ});
    if (enRoute) return;
    SetDatasetMode(DM->PROC_LEQ, dmRefresh);
    noticeLegs();
}

db::Variant TfrmInputAdRoute::CopyProcedureRecord(db::TPSQLTable& source) {
    std::vector<std::pair<std::string, db::Variant>> values;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const db::TField& field = source.Fields(i);
        if (field.FieldKind() == db::fkData) values.emplace_back(field.FieldName(), field.Value());
    }
    const std::string designator = source.FieldByName("txt_desig").AsTrimmed();
    source.Insert();
    for (const auto& [name, value] : values) {
        if (name == "id") continue;
        db::TField& field = source.FieldByName(name);
        if (name == "airac") field.Clear();
        else if (name == "data_wef") field.setAsDateTime(std::floor(DM->WorkingDate));
        else if (name == "data_til") field.setAsDateTime(db::encodeDate(2999, 12, 31));
        else if (name == "txt_desig") field.setValue(db::Variant("*" + designator));
        else field.setValue(value);
    }
    source.Post();
    return source.FieldByName("id").Value();
}

void TfrmInputAdRoute::copyLegs(const db::Variant& oldRoute, const db::Variant& newRoute) {
    db::TPSQLQuery& query = DM->FQuery2;
    query.setSql(kLegCopy);
    query.ParamByName("newrte").setValue(newRoute);
    query.ParamByName("oldrte").setValue(oldRoute);
    query.ExecSQL();
    query.clearSql();
}

void TfrmInputAdRoute::_FilterChange() {
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    if (!aerodromes.Active()) aerodromes.Open();
    DM->FilterAerodromes(mUi->_adhpName->text().toUpper().toStdString(), mUi->_adhpCode->text().toUpper().toStdString());
}

void TfrmInputAdRoute::setMode(char mode) {
    if (!mProcedure || !mProcedure->Active()) return;
    if (mProcedure->IsEmpty()) return;
    if (mProcedure->State() == db::dsBrowse) mProcedure->Edit();
    mProcedure->FieldByName("mode").setValue(db::Variant(std::string(1, mode)));
    showMode();
}

void TfrmInputAdRoute::showMode() {
    const bool planned = hasRows(mProcedure) && mProcedure->FieldByName("mode").AsTrimmed() == "C";
    mUi->cbPublished->setChecked(hasRows(mProcedure) && !planned);
    mUi->cbPlanned->setChecked(planned);
}

void TfrmInputAdRoute::_UNDOClick() {
    SetDatasetMode(DM->PROC_LEQ, dmRefresh);
    if (mProcedure) SetDatasetMode(*mProcedure, dmRefresh);
}

void TfrmInputAdRoute::btnExitClick() { done(ui::mrCancel); }

void TfrmInputAdRoute::Button3Click() {
    if (!fCHM) return;
    const int topic = mKind == 4 && mUi->_holdctrl->currentIndex() == 1 ? 28 : 19 + mKind;
    fCHM->ShowTopic("idn_" + std::to_string(topic));
}

void TfrmInputAdRoute::_groControlClick(dbctrls::TDBGridEh& grid) { ShowRowHistory(grid); }
