/*
 * Runs a modal region picker over a dataset that the caller owns, for one region or, with tick
 * boxes, for several. SelectRegion borrows the dataset, installs its own filter and sort order,
 * shows the dialog and then puts the filter handler back. Ticks live in SelectedIds and not in the
 * dataset, so the grid's draw and click handlers work on that list. With several regions ticked,
 * the result goes to the data module as a list of codes and not through the id.
 */
#include "dlgRegion.h"

#include "DBGridEh.h"
#include "Seam.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uTaskContext.h"
#include "ui_dlgRegion.h"

#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

constexpr const char* kTickField = "_selected";

// Upper-cases while the text is still a QString, so letters outside ASCII are converted as well.
std::string upperText(const QString& text) { return text.trimmed().toUpper().toStdString(); }

} // namespace

TfrmSelectRegion::TfrmSelectRegion(QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::TfrmSelectRegion>()), mTickMenu(new QMenu(this)) {
    // FormCreate uses the widgets that setupUi creates, so this order is required.
    mUi->setupUi(this);
    FormCreate();
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
TfrmSelectRegion::~TfrmSelectRegion() = default;

void TfrmSelectRegion::FormCreate() {
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint &
                   ~Qt::WindowMinMaxButtonsHint);
    mHelpTopic = "idn_107";
    const auto column = [](const char* field, const char* title, int width) {
        dbctrls::TColumnEh c;
        c.FieldName = field;
        c.Title = title;
        c.Width = width;
        c.ReadOnly = true;
        return c;
    };
    // The tick column has to stay first: SelectRegion shows or hides it as column 0.
    mUi->_GRID->setColumns({column(kTickField, "В\nы\nб\nо\nр", 24), column("txt_name", "Название", 160),
                            column("txt_code", "Коды|ISO", 50), column("world_region", "Коды|ИКАО", 50),
                            column("avia_code", "Коды|Авиа", 50)});
    mUi->_GRID->ReadOnly = true;
    mUi->_GRID->OnTitleClick = [this](dbctrls::TColumnEh& column) { _GRIDTitleClick(column); };
    mUi->_GRID->OnDrawColumnCell = [this](QPainter& p, const QRect& r, const dbctrls::TColumnEh& c, bool selected) {
        OnDrawColumnCell(p, r, c, selected);
    };
    mUi->_GRID->setContextMenuPolicy(Qt::CustomContextMenu);
    QAction* reset = mTickMenu->addAction(QString::fromUtf8("Сбросить всё"));
    reset->setObjectName("N1");
    connect(reset, &QAction::triggered, this, &TfrmSelectRegion::N1Click);
    connect(mUi->_GRID, &QWidget::customContextMenuRequested, this, &TfrmSelectRegion::tickMenuRequested);
    connect(mUi->_GRID, &QAbstractItemView::clicked, this, &TfrmSelectRegion::OnCellClick);
    // The three edits share one handler, which rereads all of them on every change.
    for (QLineEdit* edit : {mUi->_fltname, mUi->_fltiso, mUi->_flticao})
        connect(edit, &QLineEdit::textChanged, this, &TfrmSelectRegion::_fltnameChange);
    connect(mUi->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(mUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mUi->Button2, &QPushButton::clicked, this, &TfrmSelectRegion::Button2Click);
}

// On OK, id receives the current row's id, or null if ticks were collected without the all-regions
// row; on Cancel it keeps its value. After a multiple choice SelectedIds stays filled for the
// caller, while a single choice clears it.
int TfrmSelectRegion::SelectRegion(db::TDataSource& source, db::Variant& id, bool multi) {
    if (DM) DM->SelectedRegions.clear();
    SelectedIds.clear();
    mUi->_GRID->column(0).Visible = multi;
    mUi->_GRID->columnsChanged();
    mUi->_GRID->setDataSource(&source);
    mDataSet = source.DataSet();
    if (!mDataSet || !mDataSet->Active()) return ui::mrCancel;   // no region list while not connected
    // Remembers the incoming id so that the dataset can be moved to a row at the end even when id
    // comes out null.
    db::Variant kept = id;
    const db::TFilterRecordEvent savedFilter = mDataSet->OnFilterRecord;
    mDataSet->OnFilterRecord = {this, &TfrmSelectRegion::FilterRecord};
    mDataSet->setFiltered(true);
    mDataSet->setSortFieldNames("txt_name");
    if (!id.isNull()) mDataSet->Locate("id", id);

    const int result = ui::showModal(*this);

    // Read before the filter and sort order are taken away, while the current row is still the one
    // the user saw.
    const db::Variant chosen = mDataSet->IsEmpty() ? db::Variant() : mDataSet->FieldByName("id").Value();
    mDataSet->setFiltered(false);
    mDataSet->setSortFieldNames({});
    mDataSet->OnFilterRecord = savedFilter;
    if (result == ui::mrOk) {
        id = chosen;
        // Runs with the filter already off, so regions ticked under an earlier filter text and
        // hidden since are collected too. Without any tick, the current row stands as the choice.
        if (multi && !SelectedIds.empty()) collectTickedRegions(id, kept);
    }
    mDataSet->Locate("id", id.isNull() ? kept : id);
    if (!multi) SelectedIds.clear();
    mUi->_GRID->setDataSource(nullptr);
    mDataSet = nullptr;
    return result;
}

// Walks the whole dataset and joins the codes of the ticked rows in dataset order. Ticked rows
// with codes UA and UB build "UA UB ", which is trimmed and becomes "UA;UB". The id stays null
// unless the all-regions row is ticked.
void TfrmSelectRegion::collectTickedRegions(db::Variant& id, db::Variant& kept) {
    id = db::Variant();
    std::string codes;
    bool allRegions = false;
    for (mDataSet->First(); !mDataSet->Eof(); mDataSet->Next()) {
        const std::int32_t region = mDataSet->FieldByName("id").AsInteger();
        if (!ticked(region)) continue;
        codes += mDataSet->FieldByName("world_region").AsTrimmed() + " ";
        allRegions = allRegions || region == AllRegionsId;
    }
    std::string joined = QString::fromStdString(codes).trimmed().toStdString();
    std::replace(joined.begin(), joined.end(), ' ', ';');
    // With id null, the caller's final Locate searches for 0 instead of the earlier region.
    kept = 0;
    // A tick on all regions overrides the others: the single id replaces both the tick list and
    // the codes.
    if (allRegions) {
        SelectedIds.clear();
        joined.clear();
        id = AllRegionsId;
    }
    if (DM) DM->SelectedRegions = joined;
}

// The name filter matches anywhere and keeps the case typed; the ISO and ICAO filters match from
// the start, so "U" accepts UA but not EU. Rows with @ in world_region are hidden whatever the
// filters say.
void TfrmSelectRegion::FilterRecord(db::TDataSet& dataSet, bool& accept) {
    const std::string region = dataSet.FieldByName("world_region").AsTrimmed();
    accept = (mNameFilter.empty() || dataSet.FieldByName("txt_name").AsString().find(mNameFilter) != std::string::npos) &&
             (mIsoFilter.empty() || dataSet.FieldByName("txt_code").AsString().rfind(mIsoFilter, 0) == 0) &&
             region.find('@') == std::string::npos && (mIcaoFilter.empty() || region.rfind(mIcaoFilter, 0) == 0);
}

void TfrmSelectRegion::_fltnameChange() {
    if (!mDataSet) return;
    // Filtering is off while the three texts change and then on again, so the rows are tested
    // against the complete new set.
    mDataSet->setFiltered(false);
    mNameFilter = mUi->_fltname->text().trimmed().toStdString();
    mIsoFilter = upperText(mUi->_fltiso->text());
    mIcaoFilter = upperText(mUi->_flticao->text());
    mDataSet->setFiltered(true);
}

void TfrmSelectRegion::Button2Click() {
    if (fCHM) fCHM->ShowTopic(mHelpTopic);
}

bool TfrmSelectRegion::isTickColumn(int column) const {
    const auto& columns = mUi->_GRID->Columns();
    return column >= 0 && std::size_t(column) < columns.size() && columns[std::size_t(column)].FieldName == kTickField;
}

bool TfrmSelectRegion::ticked(std::int32_t id) const {
    return std::find(SelectedIds.begin(), SelectedIds.end(), id) != SelectedIds.end();
}

// Toggles the dataset's current record, which has to be the clicked row by then. Removal swaps in
// the last id, so SelectedIds does not keep the order of ticking: removing 1 from 1, 2, 3 leaves
// 3, 2.
void TfrmSelectRegion::OnCellClick(const QModelIndex& index) {
    if (!isTickColumn(index.column()) || !mDataSet || mDataSet->IsEmpty()) return;
    const std::int32_t id = mDataSet->FieldByName("id").AsInteger();
    const auto it = std::find(SelectedIds.begin(), SelectedIds.end(), id);
    if (it == SelectedIds.end()) {
        SelectedIds.push_back(id);
    } else {
        // The last entry takes the place of the removed one.
        *it = SelectedIds.back();
        SelectedIds.pop_back();
    }
    // The dataset has not changed, so the repaint must be requested here.
    mUi->_GRID->viewport()->update();
}

// Takes the id from the current record, which relies on the grid having the dataset on the row
// being painted.
void TfrmSelectRegion::OnDrawColumnCell(QPainter& painter, const QRect& rect, const dbctrls::TColumnEh& column, bool) {
    if (column.FieldName != kTickField || !mDataSet || !mDataSet->Active() || mDataSet->IsEmpty()) return;
    QStyleOptionButton box;
    box.rect = rect.adjusted(2, 2, -2, -2);
    box.state = QStyle::State_Enabled | (ticked(mDataSet->FieldByName("id").AsInteger()) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
}

// The tick column is left out because its state is not kept in the dataset and gives no sort key.
void TfrmSelectRegion::_GRIDTitleClick(dbctrls::TColumnEh& column) {
    if (column.FieldName == kTickField || !mDataSet) return;
    mDataSet->setSortFieldNames(column.FieldName);
}

// The reset menu opens over the tick column only; pos is in viewport coordinates and needs
// converting for the popup.
void TfrmSelectRegion::tickMenuRequested(const QPoint& pos) {
    if (isTickColumn(mUi->_GRID->columnAt(pos.x()))) mTickMenu->popup(mUi->_GRID->viewport()->mapToGlobal(pos));
}

// Clears every tick, including those on rows the filter hides, once the user has confirmed.
void TfrmSelectRegion::N1Click() {
    if (ui::messageBox(this, "Сбросиь все флаги выбора ?", ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    SelectedIds.clear();
    mUi->_GRID->viewport()->update();
}
