/*
 * Shows a dataset as a table that keeps no copy of the records: the model reads a cell by making
 * its row the active record for the length of the read. Dataset events arrive through Link and
 * either rebuild the table or move its current row, while a row chosen in the table moves the
 * dataset through rowChosen. mSyncing is raised while the grid moves its own selection, so that
 * the two directions do not feed each other. Rows count from 0 and RecNo from 1, with RecNo 0
 * meaning no current record. Pick lists translate between stored keys and shown texts on both
 * reading and writing.
 */
#include "DBGridEh.h"

#include "FieldDataLink.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace dbctrls {

namespace {

// KeyList and PickList pair up by position, and the shorter one sets the limit. With keys 1 and 2
// and texts Open and Closed, an integer 2 shows as Closed; a value without a key shows its
// ordinary display text.
std::string pickText(const TColumnEh& c, const db::TField& f) {
    if (c.KeyList.empty()) return f.DisplayText();
    const db::Variant value = f.Value();
    for (std::size_t i = 0; i < c.KeyList.size() && i < c.PickList.size(); ++i)
        if (db::Variant(c.KeyList[i]) == value || c.KeyList[i] == f.AsTrimmed()) return c.PickList[i];
    return f.DisplayText();
}

// The reverse of pickText: Closed becomes 2. If a text occurs twice the first key is taken, and a
// text without a key is stored as it is.
std::string storedText(const TColumnEh& c, const std::string& shown) {
    for (std::size_t i = 0; i < c.PickList.size() && i < c.KeyList.size(); ++i)
        if (c.PickList[i] == shown) return c.KeyList[i];
    return shown;
}

} // namespace

class TDBGridEh::Link : public db::TDataLink {
public:
    explicit Link(TDBGridEh& grid) : mGrid(grid) {}
protected:
    void activeChanged() override { mGrid.rebuild(); }
    void dataSetChanged() override { mGrid.rebuild(); }
    // A scroll changes only the current row, so the model is not reset and the column widths and
    // scroll position are left alone.
    void dataSetScrolled() override { mGrid.followDataSet(); }
    void recordChanged(db::TField*) override;
    // Entering or leaving edit state can change how the current row looks, so it is repainted like
    // a changed record.
    void editingChanged() override { recordChanged(nullptr); }
private:
    TDBGridEh& mGrid;
};

class TDBGridEh::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGridEh& grid) : QAbstractTableModel(&grid), mGrid(grid) {}

    db::TDataSet* dataSet() const { return mGrid.mLink->Active() ? mGrid.mLink->DataSet() : nullptr; }
    // A reset also drops the view's current index; rebuild takes care of restoring it.
    void reset() { beginResetModel(); endResetModel(); }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        db::TDataSet* ds = dataSet();
        return parent.isValid() || !ds ? 0 : ds->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(mGrid.mColumns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        db::TDataSet* ds = dataSet();
        db::TField* f = mGrid.columnField(index.column());
        // columnField copes with a bad column by itself, but the access to mColumns below does
        // not, so the index must be checked first.
        if (!ds || !index.isValid()) return {};
        const TColumnEh& c = mGrid.mColumns[std::size_t(index.column())];
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.Alignment);
        // From here on the field reads from the asked row and not from the dataset's current one,
        // for as long as this object lives.
        const db::TDataSet::ActiveRecord at(*ds, index.row());
        if (role == Qt::DisplayRole) return f ? QString::fromStdString(pickText(c, *f)) : QString();
        // A keyed column gives its pick text for editing too, because the combo box editor finds
        // its entry by text.
        if (role == Qt::EditRole) return f ? QString::fromStdString(c.KeyList.empty() ? f->Text() : pickText(c, *f)) : QString();
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) && mGrid.OnGetCellParams) {
            // The handler runs separately for background, foreground and font, so it should depend
            // only on the cell and not on being called once. A colour left invalid keeps the
            // default, whereas the font is always taken and starts as the grid's own.
            CellParams p{c, index.row(), index.row() == ds->RecNo() - 1, QColor(), QColor(), mGrid.font()};
            mGrid.OnGetCellParams(p);
            if (role == Qt::BackgroundRole && p.background.isValid()) return p.background;
            if (role == Qt::ForegroundRole && p.foreground.isValid()) return p.foreground;
            if (role == Qt::FontRole) return p.font;
        }
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        db::TDataSet* ds = dataSet();
        db::TField* f = mGrid.columnField(index.column());
        if (role != Qt::EditRole || !ds || !f) return false;
        const TColumnEh& c = mGrid.mColumns[std::size_t(index.column())];
        return runReported(&mGrid, [&] {
            // Edit and setText work on the dataset's current record, so the dataset has to move to
            // the edited row first. An error in any of these steps is reported and not thrown into
            // Qt.
            if (ds->RecNo() - 1 != index.row()) ds->setRecNo(index.row() + 1);
            if (!mGrid.mLink->Edit()) return;
            f->setText(storedText(c, value.toString().toStdString()));
        });
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        db::TDataSet* ds = dataSet();
        db::TField* f = mGrid.columnField(index.column());
        // Editing needs the consent of grid, column, field, data source and dataset together.
        // Testing ds first also guards the later DataSource() access, since a dataset is returned
        // only for an active link.
        if (!ds || !f || mGrid.ReadOnly || mGrid.mColumns[std::size_t(index.column())].ReadOnly || f->ReadOnly ||
            f->FieldKind() != db::fkData || !mGrid.mLink->DataSource()->AutoEdit || !ds->CanModify())
            return flags;
        return flags | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount()) return {};
        const TColumnEh& c = mGrid.mColumns[std::size_t(section)];
        std::string title = c.Title;
        // The column's own title wins, then the field's label, then the field name. A bar splits
        // the title into lines, so "Price|net" takes two.
        if (title.empty()) {
            db::TField* f = mGrid.columnField(section);
            title = f && !f->DisplayLabel.empty() ? f->DisplayLabel : c.FieldName;
        }
        return QString::fromStdString(title).replace('|', '\n');
    }

private:
    TDBGridEh& mGrid;
};

void TDBGridEh::Link::recordChanged(db::TField*) {
    db::TDataSet* ds = DataSet();
    if (!ds || !mGrid.mModel) return;
    // The changed field is not looked at: the whole current row is repainted, as other columns and
    // the cell colours may depend on it.
    if (ds->RecordCount() != mGrid.mModel->rowCount()) mGrid.rebuild();
    else if (ds->RecNo() > 0) mGrid.mModel->rowChanged(ds->RecNo() - 1);
}

// Pick lists as combo boxes, and the form's drawing over a cell.
class TDBGridEh::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGridEh& grid) : QStyledItemDelegate(&grid), mGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TColumnEh& c = mGrid.mColumns[std::size_t(index.column())];
        // A pick list takes precedence, so a column with both a pick list and buttons gets the
        // combo box without buttons.
        if (c.PickList.empty() && !c.EditButtons.empty()) return buttonEditor(parent, c, index);
        if (c.PickList.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const auto& item : c.PickList) box->addItem(QString::fromStdString(item));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(index.data(Qt::EditRole).toString());
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The shown text is handed over, and setData turns it into the key; converting it here as
        // well would translate twice.
        if (auto* box = qobject_cast<QComboBox*>(editor)) model->setData(index, box->currentText(), Qt::EditRole);
        else QStyledItemDelegate::setModelData(editor, model, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        db::TDataSet* ds = mGrid.mModel->dataSet();
        if (!mGrid.OnDrawColumnCell || !ds) return;
        // The handler may read any field of the dataset and gets the values of the painted row.
        // Save and restore keep its pens and fonts from leaking into the next cells.
        const db::TDataSet::ActiveRecord at(*ds, index.row());
        painter->save();
        mGrid.OnDrawColumnCell(*painter, option.rect, mGrid.mColumns[std::size_t(index.column())],
                               index.row() == ds->RecNo() - 1);
        painter->restore();
    }

private:
    QWidget* buttonEditor(QWidget* parent, const TColumnEh& c, const QModelIndex& index) const {
        auto* editor = new QLineEdit(parent);
        // Grid and field name together tell the editors apart: Orders and PRICE give Orders_PRICE.
        editor->setObjectName(mGrid.objectName() + "_" + QString::fromStdString(c.FieldName));
        auto* buttons = new EditButtons(*editor);
        // The persistent index follows its cell when rows move and turns invalid on a model reset,
        // and the QPointer turns null when the editor is deleted. Both can happen during a click,
        // so both are tested before the text is refreshed.
        const QPersistentModelIndex cell(index);
        for (const TColumnEditButton& b : c.EditButtons) {
            std::function<void()> click;
            if (b.OnClick)
                click = [fn = b.OnClick, shown = QPointer<QLineEdit>(editor), cell] {
                    fn();   // may close the editor (a dialog takes the focus)
                    // The handler may have changed the field, so the open editor takes the new
                    // value; otherwise closing it would write the old text back.
                    if (shown && cell.isValid()) shown->setText(cell.data(Qt::EditRole).toString());
                };
            buttons->add(b.Style, std::move(click), b.Menu);
        }
        return editor;
    }

    TDBGridEh& mGrid;
};

class TDBGridEh::Footer : public QWidget {
public:
    explicit Footer(TDBGridEh& grid) : QWidget(&grid), mGrid(grid) { setAutoFillBackground(true); }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QHeaderView* header = mGrid.horizontalHeader();
        for (int i = 0; i < int(mGrid.mColumns.size()); ++i) {
            if (mGrid.isColumnHidden(i)) continue;
            // Positions come from the header, so the cells stay under their columns when these are
            // resized, moved or scrolled sideways.
            const QRect cell(header->sectionViewportPosition(i), 0, header->sectionSize(i), height());
            // A rectangle drawn with a one-pixel pen reaches one pixel past its right and bottom
            // edges, hence the shrinking.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdString(mGrid.footerText(i)));
        }
    }
private:
    TDBGridEh& mGrid;
};

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), mLink(std::make_unique<Link>(*this)) {
    mModel = new Model(*this);
    setModel(mModel);
    setItemDelegate(new Delegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(true);   // no empty strip right of the last column
    // setModel installs a new selection model, so this connection must come after it. Later resets
    // keep the same model and with it the connection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current.row()); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGridEh::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { if (mFooter) mFooter->update(); });
}

void TDBGridEh::setFooterVisible(bool visible) {
    mFooterVisible = visible;
    if (visible && !mFooter) mFooter = new Footer(*this);
    if (mFooter) mFooter->setVisible(visible);
    placeFooter();
}

void TDBGridEh::setFooterColor(const QColor& color) {
    // The footer is created here as well, so a colour may be chosen before the footer is first
    // made visible.
    if (!mFooter) mFooter = new Footer(*this);
    QPalette p = mFooter->palette();
    p.setColor(QPalette::Window, color);
    mFooter->setPalette(p);
}

std::string TDBGridEh::footerText(int column) const {
    if (column < 0 || column >= int(mColumns.size())) return {};
    const TColumnEh& c = mColumns[std::size_t(column)];
    if (!c.FooterCount) return c.FooterText;
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    db::TField* f = columnField(column);
    // Counts the rows where the field is not null: five rows with two nulls give 3. Without an
    // active dataset or a matching field the result is 0. The walk covers all rows and is repeated
    // at each repaint of the footer.
    int count = 0;
    if (ds && f)
        for (int row = 0; row < ds->RecordCount(); ++row) {
            const db::TDataSet::ActiveRecord at(*ds, row);
            if (!f->IsNull()) ++count;
        }
    return std::to_string(count);
}

void TDBGridEh::placeFooter() {
    const int h = mFooterVisible ? fontMetrics().height() + 6 : 0;
    // The table's own margins hold its column titles at the top; the footer takes the bottom.
    const QMargins margins = viewportMargins();
    // New margins lay the viewport out again, which can lead back here through resizeEvent; the
    // comparison ends that circle.
    if (margins.bottom() != h) setViewportMargins(margins.left(), margins.top(), margins.right(), h);
    if (mFooter && mFooterVisible) {
        const QRect v = viewport()->geometry();
        // bottom() is the last pixel row inside the viewport: with top 20 and height 100 it is
        // 119, so the footer starts at 120.
        mFooter->setGeometry(v.left(), v.bottom() + 1, v.width(), h);
        mFooter->update();
    }
}

void TDBGridEh::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFooter();
}

void TDBGridEh::updateGeometries() {
    QTableView::updateGeometries();   // sets the margins of the headers, the bottom one to 0
    placeFooter();
}

void TDBGridEh::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Footer cells depend only on the horizontal position, so vertical scrolling needs no repaint.
    if (mFooter && dx != 0) mFooter->update();
}

void TDBGridEh::keyPressEvent(QKeyEvent* event) {
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    // With a cell editor open, Escape is left to the base class, which concerns that cell alone.
    // Otherwise it cancels the pending changes of the whole record.
    if (event->key() == Qt::Key_Escape && ds && mLink->Editing() && state() != QAbstractItemView::EditingState) {
        runReported(this, [&] { ds->Cancel(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

// Defined in this file because the unique_ptr needs the complete Link type to delete it.
TDBGridEh::~TDBGridEh() = default;

db::TDataSource* TDBGridEh::DataSource() const { return mLink->DataSource(); }
void TDBGridEh::setDataSource(db::TDataSource* source) { mLink->setDataSource(source); }

void TDBGridEh::setColumns(std::vector<TColumnEh> columns) {
    mColumns = std::move(columns);
    // An empty list asks for default columns, made from the dataset's visible fields at each
    // rebuild.
    mDefaultColumns = mColumns.empty();
    rebuild();
}

// An index out of range throws. Changes made through the reference need columnsChanged to take
// effect, and default columns are generated afresh there, so only columns given to setColumns keep
// them.
TColumnEh& TDBGridEh::column(int index) { return mColumns.at(std::size_t(index)); }
void TDBGridEh::columnsChanged() { rebuild(); }

// Null covers a bad index, an inactive link and a name the dataset does not have, so callers test
// the result before use.
db::TField* TDBGridEh::columnField(int index) const {
    if (index < 0 || index >= int(mColumns.size()) || !mLink->Active()) return nullptr;
    return mLink->DataSet()->FindField(mColumns[std::size_t(index)].FieldName);
}

void TDBGridEh::rebuild() {
    if (!mModel) return;
    if (mDefaultColumns) {
        mColumns.clear();
        if (db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr)
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i).Visible) {
                    TColumnEh c;
                    c.FieldName = ds->Fields(i).FieldName();
                    mColumns.push_back(std::move(c));
                }
    }
    // Read before the reset, which clears the current index; without it the selection would jump
    // to the first column after each refresh.
    const int column = std::max(0, currentIndex().column());
    mSyncing = true;
    mModel->reset();
    for (int i = 0; i < int(mColumns.size()); ++i) setColumnHidden(i, !mColumns[std::size_t(i)].Visible);
    applyWidths();
    mSyncing = false;
    if (mFooter) mFooter->update();
    // The reset left no current row, so this selects the dataset's row again. The column follows
    // separately, and as the row stays the same then, rowChosen is not triggered.
    followDataSet();
    if (currentIndex().isValid() && column < int(mColumns.size()))
        setCurrentIndex(mModel->index(currentIndex().row(), column));
}

void TDBGridEh::applyWidths() {
    // A width of 0 leaves the size the header has given the column.
    for (int i = 0; i < int(mColumns.size()); ++i)
        if (mColumns[std::size_t(i)].Width > 0) setColumnWidth(i, mColumns[std::size_t(i)].Width);
}

void TDBGridEh::followDataSet() {
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    // An empty dataset or one without a current record leaves the selection as it is.
    if (!ds || ds->RecNo() == 0 || mModel->rowCount() == 0) return;
    const int row = ds->RecNo() - 1;
    if (currentIndex().row() == row) return;
    // Without the flag, selecting the row would call rowChosen and send the grid's own move back
    // to the dataset.
    mSyncing = true;
    setCurrentIndex(mModel->index(row, std::max(0, currentIndex().column())));
    mSyncing = false;
}

void TDBGridEh::rowChosen(int row) {
    if (mSyncing || row < 0) return;
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    if (!ds || ds->RecNo() - 1 == row) return;
    // Leaving a row posts it; a refused post keeps the dataset, and the grid, on the row.
    if (!runReported(this, [&] { ds->setRecNo(row + 1); })) followDataSet();
    // Checked even after success, because the dataset may have ended on another row than the one
    // asked for; the grid goes to where the dataset really is.
    if (ds->RecNo() - 1 != row) {
        mSyncing = true;
        setCurrentIndex(mModel->index(ds->RecNo() - 1, std::max(0, currentIndex().column())));
        mSyncing = false;
    }
}

void TDBGridEh::titleClicked(int section) {
    if (section < 0 || section >= int(mColumns.size())) return;
    TColumnEh& c = mColumns[std::size_t(section)];
    // A handler replaces the built-in sorting altogether, whether or not the column has a title
    // button.
    if (OnTitleClick) {
        OnTitleClick(c);
        return;
    }
    db::TDataSet* ds = mLink->Active() ? mLink->DataSet() : nullptr;
    if (!c.TitleButton || !ds) return;
    // Clicks alternate: NAME sorts ascending, the next click gives NAME DESC, and the one after
    // that NAME again. Another column starts ascending.
    runReported(this, [&] { ds->setSortFieldNames(ds->SortFieldNames() == c.FieldName ? c.FieldName + " DESC" : c.FieldName); });
}

int TDBGridEh::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void TDBGridEh::setSelectedIndex(int index) {
    if (index < 0 || index >= int(mColumns.size())) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // Only the column is meant to change; the flag keeps the dataset in place even when no row was
    // current and row 0 is used.
    mSyncing = true;
    setCurrentIndex(mModel->index(row, index));
    mSyncing = false;
}

db::TField* TDBGridEh::SelectedField() const { return columnField(SelectedIndex()); }

// The scroll bar counts in rows only because the constructor sets ScrollPerItem; scrolling by
// pixel would make this value meaningless as a row.
int TDBGridEh::TopRow() const { return verticalScrollBar()->value(); }
void TDBGridEh::setTopRow(int row) { verticalScrollBar()->setValue(row); }

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event) {
    // With a handler set, the base class does not see the double click, so it opens no cell
    // editor.
    if (OnDblClick) {
        OnDblClick();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace dbctrls
