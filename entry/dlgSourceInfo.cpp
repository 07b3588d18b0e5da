/*
 * Shows the sources of one object in a modal dialog. ShowSource puts the caller's id into the data
 * module's global query, opens it and I_SrcInfo for the time of the dialog, and closes both
 * afterwards. The controls are bound once, while the document-type list is read again at each
 * showing. Without a data module ShowSource returns mrCancel at once.
 */
#include "dlgSourceInfo.h"

#include "ui_dlgSourceInfo.h"

#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "Seam.h"
#include "uChmView.h"
#include "uDataModule.h"

TSourceInfo::TSourceInfo(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TSourceInfo>()) {
    mUi->setupUi(this);
    setFixedSize(size().expandedTo(sizeHint()));   // a fixed dialog, as large as its layout needs
    connect(mUi->Button3, &QPushButton::clicked, this, &TSourceInfo::Button3Click);
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TSourceInfo::~TSourceInfo() = default;

QPushButton* TSourceInfo::UndoButton() const { return mUi->btnUndo; }
QPushButton* TSourceInfo::RedoButton() const { return mUi->btnRedo; }

// The controls are bound on first use: the data module's datasets exist only once it does.
void TSourceInfo::bind() {
    if (mBound || !DM) return;
    dbctrls::TColumnEh source;
    source.FieldName = "source";
    source.Title = "Тип документа";
    mUi->_SrcList->setColumns({source});
    mUi->_SrcList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mUi->_SrcList->setDataSource(&DM->_I_SrcInfo);
    mUi->navSources->setDataSource(&DM->_I_SrcInfo);
    mUi->_srcDoc->setDataSource(&DM->_I_SrcInfo);
    mUi->_srcDoc->setDataField("source");
    mUi->memInformation->setDataSource(&DM->_I_SrcInfo);
    mUi->memInformation->setDataField("information");
    mUi->memRemark->setDataSource(&DM->_I_SrcInfo);
    mUi->memRemark->setDataField("txt_rmk");
    mBound = true;
}

int TSourceInfo::ShowSource(long long objectId, const std::string& title) {
    if (!DM) return ui::mrCancel;
    bind();
    setWindowTitle(QString::fromStdString("Источник информации " + title));

    TZevuDomain list;
    std::vector<std::string> names, ids;
    DomainToStrings(DM->FQuery, "CODE_SOURCE_INFO", list, "", names, ids);
    mUi->_srcDoc->setItems(names);
    mUi->_srcDoc->setKeyItems(ids);
    // This is the single column bind() sets, so bind() must have run. Names and ids pair by
    // position: the field holds the id, the grid shows the name at the same place.
    dbctrls::TColumnEh& column = mUi->_SrcList->column(0);
    column.PickList = names;
    column.KeyList = ids;
    mUi->_SrcList->columnsChanged();

    DM->global.ParamByName("id").setAsInteger(objectId);
    DM->global.Open();
    DM->I_SrcInfo.Open();
    const int result = ui::showModal(*this);
    SetDatasetMode(DM->I_SrcInfo, dmClose);
    DM->global.Close();
    // SrcInfo is a different dataset from the dialog's I_SrcInfo. Closing and opening makes it
    // read the rows again, and it is left open even if it was closed before.
    DM->SrcInfo.Close();
    DM->SrcInfo.Open();
    return result;
}

void TSourceInfo::Button3Click() {
    if (fCHM) fCHM->ShowTopic("idn_109");
}
