#pragma once
// TDBGridEh: a table view over a data source's dataset. Rows are the dataset's shown rows, the
// current row follows the dataset's both ways, a cell edited writes its field (the dataset goes
// into edit state; leaving the row posts). Columns name fields, with titles ("A|B" for two
// levels), widths, pick lists with keys, and a title click that sorts where the column allows
// it; hooks let a form colour cells and draw over them.

#include "DataSet.h"
#include "EditButtons.h"

#include <QColor>
#include <QFont>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPainter;

namespace dbctrls {

// A button inside the cell editor of a column: an ellipsis that runs OnClick, or a drop-down that
// opens Menu. The editor is named <grid>_<field>, its buttons <grid>_<field>_button0 ...; after
// OnClick the editor shows the cell's value again, so a value the handler set is what it holds.
struct TColumnEditButton {
    EditButtonStyle Style = EditButtonStyle::Ellipsis;
    std::function<void()> OnClick;
    QMenu* Menu = nullptr;
};

struct TColumnEh {
    std::string FieldName;
    std::string Title;                   // empty: the field's display label or name
    int Width = 0;                       // pixels; 0 leaves the view's width
    bool Visible = true;
    bool ReadOnly = false;
    bool TitleButton = false;            // a title click sorts by this column (without OnTitleClick)
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<std::string> PickList;   // texts offered and shown
    std::vector<std::string> KeyList;    // the values stored for them, in the same order
    std::string FooterText;              // shown in the footer row
    bool FooterCount = false;            // the footer shows how many shown rows have a value here
    std::vector<TColumnEditButton> EditButtons;   // in the cell editor, left to right
};

// What OnGetCellParams may change for one cell; the row is readable through the dataset's fields.
struct CellParams {
    const TColumnEh& column;
    int row;                             // 0-based among the dataset's shown rows
    bool selected;                       // the current row
    QColor background;                   // invalid: the view's own
    QColor foreground;
    QFont font;
};

class TDBGridEh : public QTableView {
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    db::TDataSource* DataSource() const;
    void setDataSource(db::TDataSource* source);

    // Without columns of its own the grid shows every visible field of the dataset.
    const std::vector<TColumnEh>& Columns() const { return mColumns; }
    void setColumns(std::vector<TColumnEh> columns);
    TColumnEh& column(int index);        // change, then call columnsChanged()
    void columnsChanged();
    db::TField* columnField(int index) const;

    int SelectedIndex() const;           // the current column
    void setSelectedIndex(int index);
    db::TField* SelectedField() const;
    int TopRow() const;                  // 0-based row shown at the top
    void setTopRow(int row);
    bool ReadOnly = false;

    // One footer row under the rows (the output lists' "ВСЕГО: " and row count).
    void setFooterVisible(bool visible);
    bool FooterVisible() const { return mFooterVisible; }
    void setFooterColor(const QColor& color);
    std::string footerText(int column) const;

    std::function<void(TColumnEh&)> OnTitleClick;
    std::function<void(CellParams&)> OnGetCellParams;
    // Called after the cell was drawn; the row is readable through the dataset's fields.
    std::function<void(QPainter&, const QRect&, const TColumnEh&, bool selected)> OnDrawColumnCell;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Model;
    class Link;
    class Delegate;
    class Footer;
    friend class Model;
    friend class Link;
    friend class Delegate;

    void rebuild();
    void followDataSet();
    void rowChosen(int row);
    void titleClicked(int section);
    void applyWidths();
    void placeFooter();

    std::unique_ptr<Link> mLink;
    Model* mModel = nullptr;
    std::vector<TColumnEh> mColumns;
    bool mDefaultColumns = true;
    bool mSyncing = false;
    bool mFooterVisible = false;
    Footer* mFooter = nullptr;
};

} // namespace dbctrls
