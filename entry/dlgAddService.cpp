/*
 * Edits the services of one owner together with their frequencies and call signs, using datasets
 * that belong to the shared data module. ShowServices borrows them for the length of one modal
 * run: it links the service table to the owner, opens the three sets, fills the pick lists, and
 * afterwards closes the sets and puts the scroll handler back. Moving focus between the areas of
 * the dialog posts pending edits, and scrolling through services refreshes the radar fields.
 * Controls are bound and fixed lists loaded once, while units and service types are reloaded on
 * each call because they depend on the owner and the filter.
 */
#include "dlgAddService.h"

#include "ui_dlgAddService.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "uDataModule.h"

namespace {

constexpr const char* kCallSignLanguages = ":RU :EN :UK ";

} // namespace

TfrmService::TfrmService(QWidget* parent) : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmService>()) {
    mUi->setupUi(this);
    mUi->DBNav0->setVisibleButtons({dbctrls::TDBNavigator::nbInsert, dbctrls::TDBNavigator::nbDelete,
                                    dbctrls::TDBNavigator::nbPost, dbctrls::TDBNavigator::nbCancel});
    mUi->DBNav1->setVisibleButtons({dbctrls::TDBNavigator::nbInsert, dbctrls::TDBNavigator::nbDelete,
                                    dbctrls::TDBNavigator::nbPost, dbctrls::TDBNavigator::nbRefresh});
    mUi->DBNav2->setVisibleButtons({dbctrls::TDBNavigator::nbInsert, dbctrls::TDBNavigator::nbDelete,
                                    dbctrls::TDBNavigator::nbEdit, dbctrls::TDBNavigator::nbPost,
                                    dbctrls::TDBNavigator::nbCancel, dbctrls::TDBNavigator::nbRefresh});
    mUi->_servList->setColumns({GridColumn("code_type", "Вид услуги")});
    mUi->_gdfreq->setColumns({GridColumn("val_freq_trans", "Частота"), GridColumn("uom_freq", "Единицы")});
    mUi->_dgCallSign->setColumns({GridColumn("code_lang", "Язык"), GridColumn("txt_call_sign", "Позывной")});
    // The grid pointer is captured by value because the loop variable is gone by the time a
    // double-click arrives.
    for (dbctrls::TDBGridEh* grid : {mUi->_servList, mUi->_gdfreq, mUi->_dgCallSign})
        grid->OnDblClick = [this, grid] { runGuarded([this, grid] { _groControlClick(*grid); }); };
    // The query starts without a database or SQL; its two fields are declared here so that the
    // look-up control can name them as key and list field. bind and openUnits supply the rest.
    Units.addField("id", db::fkData, db::ftInteger);
    Units.addField("txt_name", db::fkData, db::ftString);
    mUi->_srv_unit->setListSource(&_Units);
    mUi->_srv_unit->setKeyField("id");
    mUi->_srv_unit->setListField("txt_name");

    OnFocusLeaving(*mUi->Panel3, [this] { Panel3Exit(); });
    OnFocusLeaving(*mUi->GroupBox1, [this] { GroupBox1Exit(); });
    OnFocusEntering(*mUi->_dgCallSign, [this] { _dgCallSignEnter(); });
    // Ticking the box does not move to another row, so the scroll handler alone would leave the
    // position fields in their old state.
    connect(mUi->IsRadar, &QCheckBox::clicked, this, [this] { runGuarded([this] { showRadarPosition(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TfrmService::~TfrmService() = default;

QPushButton* TfrmService::UndoButton() const { return mUi->btnUndo; }
QPushButton* TfrmService::RedoButton() const { return mUi->btnRedo; }

// The controls are bound on first use: the data module's datasets exist only once it does.
void TfrmService::bind() {
    if (mBound) return;
    mUi->_servList->setDataSource(&DM->_i_service);
    mUi->DBNav0->setDataSource(&DM->_i_service);
    // The first element spells out the pair type; the braced ones after it rely on that, and the
    // base-class pointer lets different control types share the loop.
    for (auto& [control, field] : {std::pair<dbctrls::FieldControl*, const char*>{mUi->_srv_type, "code_type"},
                                   {mUi->_srv_unit, "unit"}, {mUi->_srv_src, "code_source"},
                                   {mUi->IsRadar, "code_radar"}, {mUi->_radar_lat, "geo_lat"},
                                   {mUi->_radar_long, "geo_long"}, {mUi->_srv_rmk, "txt_rmk"}}) {
        control->setDataSource(&DM->_i_service);
        control->setDataField(field);
    }
    AttachHemisphereMenu(*mUi->_radar_lat, true);
    AttachHemisphereMenu(*mUi->_radar_long, false);
    mUi->_gdfreq->setDataSource(&DM->_i_frecuency);
    mUi->DBNav1->setDataSource(&DM->_i_frecuency);
    mUi->_dgCallSign->setDataSource(&DM->_i_callsign);
    mUi->DBNav2->setDataSource(&DM->_i_callsign);
    Units.setDatabase(&DM->DB);
    mBound = true;
}

int TfrmService::ShowServices(db::TDataSource& owner, const std::string& typeFilter, int kind) {
    // Without a data module or an owner dataset there is nothing to link to, and the call reports
    // a cancel.
    if (!DM || !owner.DataSet()) return ui::mrCancel;
    bind();
    const db::TDataSetNotifyEvent savedScroll = DM->i_service.AfterScroll;
    // Restores the previous scroll handler on every way out, exceptions included, so the shared
    // table does not keep calling into this dialog. It holds a reference, so savedScroll must be
    // declared before it and outlive it.
    struct ScrollReaction {
        const db::TDataSetNotifyEvent& saved;
        ~ScrollReaction() { DM->i_service.AfterScroll = saved; }
    } restoreScroll{savedScroll};
    const CallerMasterScope scope(DM->i_service, owner, {&DM->i_callsign, &DM->i_frequency, &DM->i_service, &Units});
    db::TDataSet& ownerRows = *owner.DataSet();
    // An owner that is not open gives a null id; for an aerodrome the comparison in openUnits then
    // matches no unit.
    const db::Variant ownerId = ownerRows.Active() ? ownerRows.FieldByName("id").Value() : db::Variant();
    openUnits(ownerRows, ownerId, kind);

    DM->i_service.AfterScroll = {this, &TfrmService::serviceAfterScroll};
    DM->i_service.Open();
    DM->i_frequency.Open();
    DM->i_callsign.Open();
    loadTypeLists(typeFilter);
    loadFixedLists();
    // Repeated here because anything that ran during Open came before loadFixedLists, and on the
    // first call the checkbox had no ValueChecked to compare with yet.
    showRadarPosition();

    const int result = ui::showModal(*this);

    SetDatasetMode(DM->i_service, dmClose);
    SetDatasetMode(DM->i_frequency, dmClose);
    SetDatasetMode(DM->i_callsign, dmClose);
    return result;
}

// The units of the owner's region (the current region for an owner without one); an aerodrome's
// also its own.
void TfrmService::openUnits(db::TDataSet& owner, const db::Variant& ownerId, int kind) {
    Units.Close();
    // In SQL a null compared with 'N' is not true, so units without a valid mark are left out
    // along with those marked 'N'.
    std::string sql = "SELECT id, txt_name FROM unit WHERE border = :brd AND valid <> 'N'";
    if (kind == skAerodrome) sql += " AND adhp = :adhp";
    Units.setSql(sql);
    // FindField returns null when the owner has no such column, so a missing border and a null one
    // both fall back to the current region.
    const db::TField* border = owner.Active() ? owner.FindField("border") : nullptr;
    if (border && !border->IsNull()) Units.ParamByName("brd").setValue(border->Value());
    else Units.ParamByName("brd").setAsInteger(DM->CurrentRegion);
    // The parameter exists only in the longer statement, so this condition must stay the same as
    // the one that appends it.
    if (kind == skAerodrome) Units.ParamByName("adhp").setValue(ownerId);
    Units.Open();
    if (!Units.IsEmpty()) Units.Last();
}

void TfrmService::loadTypeLists(const std::string& typeFilter) {
    std::vector<std::string> names, ids, codes;
    // Fills mTypes as well as the names for the edit control; the grid call below reads mTypes and
    // therefore has to come second.
    DomainToStrings(DM->FQuery, "CODE_TYPE_SER", mTypes, typeFilter, names, ids);
    mUi->_srv_type->setItems(names);
    mUi->_srv_type->setKeyItems(ids);
    // The same types again, but as codes: the narrow grid column shows the code while the edit
    // control shows the full name. Ids serve as keys in both.
    DomainEntriesToStrings(mTypes, typeFilter, true, codes, ids);
    dbctrls::TColumnEh& type = mUi->_servList->column(0);
    type.PickList = codes;
    type.KeyList = ids;
    mUi->_servList->columnsChanged();
}

void TfrmService::loadFixedLists() {
    if (mListsLoaded) return;
    // The field holds the id of the Y or N entry rather than the letter, so the checkbox must
    // compare and write ids. showRadarPosition uses the same ValueChecked.
    mUi->IsRadar->ValueChecked = db::Variant(DomainId("Y", DM->YesNoCodes));
    mUi->IsRadar->ValueUnchecked = db::Variant(DomainId("N", DM->YesNoCodes));
    std::vector<std::string> codes, ids;
    DomainCodesToStrings(DM->FQuery, "code_source_ser", mSources, "", codes, ids);
    mUi->_srv_src->setItems(codes);
    mUi->_srv_src->setKeyItems(ids);
    DomainCodesToStrings(DM->FQuery, "UOM_FREQ", mFrequencyUnits, "", codes, ids);
    // Column positions follow the setColumns calls in the constructor: 1 is uom_freq here, and 0
    // is code_lang in the call sign grid below. Reordering columns there means changing these
    // indexes.
    dbctrls::TColumnEh& unit = mUi->_gdfreq->column(1);
    unit.PickList = codes;
    unit.KeyList = ids;
    mUi->_gdfreq->columnsChanged();
    DomainCodesToStrings(DM->FQuery, "CODE_LANG", mLanguages, kCallSignLanguages, codes, ids);
    dbctrls::TColumnEh& language = mUi->_dgCallSign->column(0);
    language.PickList = codes;
    language.KeyList = ids;
    mUi->_dgCallSign->columnsChanged();
    // Set last, so a load that throws halfway is done again on the next call.
    mListsLoaded = true;
}

void TfrmService::serviceAfterScroll(db::TDataSet&) { showRadarPosition(); }

// The radar position can be edited only for a service with a radar.
void TfrmService::showRadarPosition() {
    // A closed table and a null code_radar both count as no radar. The tests run in this order so
    // that the field is read only from an open table.
    const bool radar = DM && DM->i_service.Active() && !DM->i_service.FieldByName("code_radar").IsNull() &&
                       DM->i_service.FieldByName("code_radar").Value() == mUi->IsRadar->ValueChecked;
    mUi->_radar_lat->setEnabled(radar);
    mUi->_radar_long->setEnabled(radar);
}

void TfrmService::Panel3Exit() {
    // Stores a changed service when focus leaves its panel, before the user goes on to its
    // frequencies.
    runGuarded([] { PostPendingEdit(DM->i_service); });
}

void TfrmService::GroupBox1Exit() {
    runGuarded([] { PostPendingEdit(DM->i_frequency); });
}

void TfrmService::_dgCallSignEnter() {
    // Call signs belong to a frequency, so a frequency still being edited is posted before the
    // user starts on them.
    runGuarded([] { PostPendingEdit(DM->i_frequency); });
}

void TfrmService::_groControlClick(dbctrls::TDBGridEh& grid) { ShowRowHistory(grid); }
