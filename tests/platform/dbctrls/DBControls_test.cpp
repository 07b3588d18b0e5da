// The grid and the editors bound to one dataset (offscreen): the same row both ways, and what
// the operator changes written back through the post.
#include "DBEditors.h"
#include "DBMemo.h"
#include "DBGridEh.h"
#include "DBRadioGroup.h"
#include "DbFixture.h"
#include "EditMask.h"
#include "FormDriver.h"
#include "ScriptedSeam.h"
#include "Table.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QToolButton>
#include <QValidator>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using namespace db;
using namespace dbctrls;
using ::testing::HasSubstr;

// Puts grids, editors and navigators over live datasets and checks that they agree. What the
// operator does goes from the control into the dataset's edit state and through Post to the
// database, where scalar() reads it back; moves, filters and sorting go the other way, from the
// dataset to the controls. ControlsTest opens route for its tests and puts a scripted seam in
// place, which records message boxes and supplies answers. Qt needs its application object before
// the first widget, so SetUp calls application() before anything else.
QApplication& application() {
    // Static because QApplication keeps a reference to argc and the argv pointers for its whole
    // life.
    static int argc = 1;
    static char name[] = "dbctrls_test";
    static char* argv[] = {name, nullptr};
    // Left to the process's end: destroying it after main() crashes in the platform plug-in.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ControlsTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        application();
        DbTest::SetUp();
        // A skip inside DbTest::SetUp() only returns from that function. Without this check the
        // lines below would still run and try to open a table.
        if (IsSkipped()) return;
        route.setDatabase(&db());
        route.setTableName("route");
        route.setIndexFieldNames("id");
        route.Open();
    }
    int columnOf(const TDBGridEh& grid, const std::string& field) {
        // A grid given no columns makes its own from the dataset, so tests find a column by its
        // field and not by a fixed number.
        for (int i = 0; i < int(grid.Columns().size()); ++i)
            if (grid.Columns()[std::size_t(i)].FieldName == field) return i;
        return -1;
    }
    void openSegments(TPSQLTable& seg) {
        seg.setDatabase(&db());
        seg.setTableName("rte_seg");
        seg.setIndexFieldNames("id");
        seg.Open();
    }
    QString cell(TDBGridEh& grid, int row, const std::string& field) {
        return grid.model()->index(row, columnOf(grid, field)).data().toString();
    }

    ui::ScriptedSeam seam;
    // Members are built in this order and destroyed in reverse, so seam outlives the override that
    // uses it and route outlives its data source.
    ui::SeamOverride useSeam{seam};
    TPSQLTable route;
    TDataSource routes{&route};
};

TEST_F(ControlsTest, GridAndEditorShowTheSameRowAndWriteBackThroughPost) {
    TDBGridEh grid;
    grid.setDataSource(&routes);
    TDBEditEh edit;
    edit.setDataSource(&routes);
    edit.setDataField("txt_desig");
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(edit.text(), "A1");

    // Grid rows count from 0 and record numbers from 1, so row 2 is record 3.
    grid.setCurrentIndex(grid.model()->index(2, 0));          // the operator picks a row in the grid
    EXPECT_EQ(route.RecNo(), 3);
    EXPECT_EQ(edit.text(), "Р31");

    // The first key is enough to put the dataset into edit; no Edit() call is made. The letter
    // goes to the end of "Р31".
    QTest::keyClicks(&edit, "X");                              // types into the editor
    EXPECT_EQ(route.State(), dsEdit);
    route.Post();
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 3"), "Р31X");
    EXPECT_EQ(cell(grid, 2, "txt_desig"), "Р31X");

    const QModelIndex b = grid.model()->index(1, columnOf(grid, "txt_desig"));
    ASSERT_TRUE(grid.model()->flags(b) & Qt::ItemIsEditable);
    // Writing to a cell outside the current row has to move the dataset to that row first,
    // otherwise the value would land in record 3.
    grid.model()->setData(b, "B23");                          // edits a cell of another row
    EXPECT_EQ(route.RecNo(), 2);
    EXPECT_EQ(route.State(), dsEdit);
    EXPECT_EQ(edit.text(), "B23");
    route.Last();                                              // leaving the row posts it
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(edit.text(), "G4");
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 2"), "B23");
    // Errors are shown as message boxes, so an empty list means none of the steps above reported
    // one.
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(ControlsTest, RefusedValueIsReportedAndTheRowStaysInEdit) {
    TPSQLTable seg;
    openSegments(seg);
    TDataSource segs(&seg);
    TDBEditEh edit;
    edit.setDataSource(&segs);
    edit.setDataField("seqnr");
    edit.selectAll();
    QTest::keyClicks(&edit, "first");
    // Return hands the text to the field. The failed conversion surfaces as a message box with the
    // error icon, not as an exception out of the key event.
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_THAT(seam.boxes()[0].box.text, HasSubstr("'first' is not a valid integer value"));
    EXPECT_EQ(seg.State(), dsEdit);
    EXPECT_EQ(edit.text(), "first");                           // the operator can correct it
    EXPECT_EQ(scalar("SELECT seqnr FROM rte_seg WHERE id = 1"), "1");
}

TEST_F(ControlsTest, ComboLookupCheckBoxAndDateEditorsWriteTheirFields) {
    TPSQLTable seg;
    openSegments(seg);
    TDataSource segs(&seg);

    TDBLookupComboboxEh routeBox;
    routeBox.setListSource(&routes);
    routeBox.setKeyField("id");
    routeBox.setListField("txt_desig");
    routeBox.setDataSource(&segs);
    routeBox.setDataField("route");
    ASSERT_EQ(routeBox.count(), 4);
    EXPECT_EQ(routeBox.currentText(), "A1");
    int changes = 0;
    routeBox.OnChange = [&] { ++changes; };
    routeBox.setCurrentIndex(3);
    // Qt emits activated only for a choice by the user, so the test sends it after setting the
    // index. The editor then writes id 4, and OnChange must count one change for both steps.
    emit routeBox.activated(3);
    EXPECT_EQ(seg.FieldByName("route").AsInteger(), 4);
    EXPECT_EQ(changes, 1);

    TDBComboBoxEh valid;
    valid.setItems({"да", "нет"});
    // Matched with the items by position: index 1 shows "нет" and stores "N".
    valid.setKeyItems({"Y", "N"});
    valid.setDataSource(&segs);
    valid.setDataField("valid");
    EXPECT_EQ(valid.currentText(), "да");
    valid.setCurrentIndex(1);
    emit valid.activated(1);
    seg.Post();
    EXPECT_EQ(scalar("SELECT route || valid FROM rte_seg WHERE id = 1"), "4N");
    seg.Next();
    EXPECT_EQ(routeBox.currentText(), "A1");
    EXPECT_EQ(valid.currentText(), "да");

    TPSQLTable note;
    note.setDatabase(&db());
    note.setTableName("note");
    note.Open();
    TDataSource notes(&note);
    TDBCheckBoxEh done;
    done.setDataSource(&notes);
    done.setDataField("done");
    TDBDateTimeEditEh created;
    created.setDataSource(&notes);
    created.setDataField("created");
    note.Append();
    note.FieldByName("text").setAsString("n");
    note.Post();                                               // the server's defaults come back
    EXPECT_FALSE(done.isChecked());
    EXPECT_EQ(created.text(), "15.01.2024");
    done.click();
    created.setValue(Variant::fromDateTime(encodeDate(2025, 6, 30)));
    note.Post();
    EXPECT_EQ(scalar("SELECT done || ' ' || created FROM note"), "true 2025-06-30");
}

TEST_F(ControlsTest, TitleClickSortsAndCellParamsColourRows) {
    TDBGridEh grid;
    TColumnEh id, desig;
    id.FieldName = "id";
    // A bar in a title becomes a line break in the header.
    id.Title = "Код|номер";
    desig.FieldName = "txt_desig";
    desig.Title = "Маршрут";
    desig.TitleButton = true;
    grid.setColumns({id, desig});
    grid.setDataSource(&routes);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Код\nномер");
    grid.OnGetCellParams = [](CellParams& p) {
        if (p.column.FieldName == "txt_desig" && p.row == 2) p.background = QColor(0xFF, 0xFF, 0xBB);
    };
    EXPECT_EQ(grid.model()->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xBB));
    // A cell the hook leaves alone must give an invalid variant, which lets the view use its own
    // background.
    EXPECT_FALSE(grid.model()->index(1, 1).data(Qt::BackgroundRole).isValid());

    emit grid.horizontalHeader()->sectionClicked(0);         // not a title button: no sort
    EXPECT_EQ(route.SortFieldNames(), "");
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(route.SortFieldNames(), "txt_desig");
    // A second click on the same title turns the order round. "Р31" then comes first, since
    // Cyrillic sorts after Latin.
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(route.SortFieldNames(), "txt_desig DESC");
    EXPECT_EQ(cell(grid, 0, "txt_desig"), "Р31");
    // Sorting can move the current record to another place, so the grid's current row has to
    // follow the dataset there.
    EXPECT_EQ(grid.currentIndex().row(), route.RecNo() - 1);

    std::string clicked;
    grid.OnTitleClick = [&](TColumnEh& c) { clicked = c.FieldName; };
    // The hook is told even about a title that is no button.
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(clicked, "id");
}

TEST_F(ControlsTest, FooterCountsTheShownRowsAndEscapeCancelsTheEdit) {
    TDBGridEh grid;
    TColumnEh title, desig;
    title.FieldName = "id";
    title.FooterText = "ВСЕГО: ";
    desig.FieldName = "txt_desig";
    desig.FooterCount = true;
    grid.setColumns({title, desig});
    grid.setDataSource(&routes);
    grid.setFooterVisible(true);
    EXPECT_EQ(grid.footerText(0), "ВСЕГО: ");
    EXPECT_EQ(grid.footerText(1), "4");
    // The footer counts shown rows: the filter hides "Р31" and leaves three.
    route.setFilter("valid = 'Y'");
    route.setFiltered(true);
    EXPECT_EQ(grid.footerText(1), "3");

    grid.model()->setData(grid.model()->index(0, 1), "A2");
    ASSERT_EQ(route.State(), dsEdit);
    // Escape on the grid cancels the edit of the whole row, so A1 must come back from the dataset.
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(route.State(), dsBrowse);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "A1");
}

TEST_F(ControlsTest, EditButtonsRunTheirHandlerOrShowTheirMenu) {
    TDBLookupComboboxEh region;
    region.setDropDownVisible(false);
    int picks = 0;
    region.Buttons().add(EditButtonStyle::Ellipsis, [&] { ++picks; });
    region.Buttons().at(0)->click();
    EXPECT_EQ(picks, 1);

    QMenu hemisphere;
    hemisphere.addAction("Ю.Ш.");
    hemisphere.addAction("С.Ш.");
    TDBEditEh lat;
    lat.Buttons().add(EditButtonStyle::DropDown, {}, &hemisphere);
    EXPECT_EQ(lat.Buttons().at(0)->menu(), &hemisphere);
    // The margin keeps typed text from running under the button.
    EXPECT_GT(lat.textMargins().right(), 0);
}

TEST_F(ControlsTest, ControlsFollowASwitchedDataSetAndAClose) {
    TPSQLTable other;
    other.setDatabase(&db());
    other.setTableName("\"CATALOG\"");
    other.setIndexFieldNames("id");
    other.Open();
    TDBGridEh grid;
    grid.setDataSource(&routes);
    TDBEditEh edit;
    edit.setDataSource(&routes);
    edit.setDataField("id");
    EXPECT_EQ(edit.text(), "1");
    // The controls stay bound to the data source and follow it to the other table. Both tables
    // have four rows, so it is the cell and the editor's 10 that prove the switch.
    routes.setDataSet(&other);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(cell(grid, 0, "txt_name"), "метр");
    EXPECT_EQ(edit.text(), "10");
    other.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(edit.text(), "");
}

TEST_F(ControlsTest, MemoWritesItsFieldAndTheNavigatorFollowsTheState) {
    ASSERT_FALSE(route.IsEmpty());
    // Read before anything changes, since the test later overwrites the name and deletes the row.
    const std::string id = route.FieldByName("id").AsString();
    const std::string designator = route.FieldByName("txt_desig").AsString();
    const std::string rows = scalar("SELECT count(*) FROM route");
    TDataSource source(&route);
    TDBMemo memo;
    memo.setDataSource(&source);
    memo.setDataField("txt_desig");
    TDBNavigator navigator;
    navigator.setDataSource(&source);
    EXPECT_EQ(memo.toPlainText().toStdString(), designator);
    EXPECT_FALSE(navigator.button(TDBNavigator::nbPost)->isEnabled());
    EXPECT_TRUE(navigator.button(TDBNavigator::nbDelete)->isEnabled());

    memo.setPlainText("Две\nстроки");   // as typed: the row goes into edit
    EXPECT_EQ(route.State(), dsEdit);
    EXPECT_TRUE(navigator.button(TDBNavigator::nbPost)->isEnabled());
    EXPECT_FALSE(navigator.button(TDBNavigator::nbInsert)->isEnabled());
    navigator.button(TDBNavigator::nbPost)->trigger();
    EXPECT_EQ(route.State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = " + id), "Две\nстроки");

    // This answer serves one question only: the first delete is called off and the row count
    // stays, the next one goes through.
    seam.answerNext(ui::Answer::Cancel);
    navigator.button(TDBNavigator::nbDelete)->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM route"), rows);
    navigator.button(TDBNavigator::nbDelete)->trigger();   // unanswered: the default, OK
    EXPECT_EQ(scalar("SELECT count(*) FROM route WHERE id = " + id), "0");
}

TEST_F(ControlsTest, RadioGroupShowsAndWritesTheStoredValue) {
    TDBRadioGroup group;
    group.setObjectName("grpValid");
    group.setItems({"Действует", "Отменён"});
    // Paired with the items by position, so the button "Отменён" stands for a stored "N".
    group.setValues({"Y", "N"});
    group.setColumns(2);
    group.setDataSource(&routes);
    group.setDataField("valid");
    int changes = 0;
    group.OnChange = [&] { ++changes; };
    EXPECT_EQ(group.ItemIndex(), 0);                      // route A1, valid 'Y'
    route.setRecNo(3);
    EXPECT_EQ(group.ItemIndex(), 1);                      // Р31, 'N'

    // The button's name is the group's object name plus its index. Moving to record 3 above
    // changed the checked button without counting: changes is 1 after this click alone.
    group.findChild<QRadioButton*>("grpValid_item0")->click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(route.State(), dsEdit);
    route.Post();
    EXPECT_EQ(scalar("SELECT valid FROM route WHERE id = 3"), "Y");

    route.Edit();
    route.FieldByName("valid").setAsString("X");         // a value no button stands for
    EXPECT_EQ(group.ItemIndex(), -1);
    route.Cancel();

    TPSQLTable notes;
    notes.setDatabase(&db());
    notes.setTableName("note");
    notes.Open();
    TDataSource noteSource(&notes);
    TDBRadioGroup byText;
    byText.setItems({"первая", "вторая"});                 // without values the text is stored
    byText.setDataSource(&noteSource);
    byText.setDataField("text");
    notes.Insert();
    EXPECT_EQ(byText.ItemIndex(), -1);                    // null checks nothing
    byText.item(1)->click();
    notes.Post();
    EXPECT_EQ(notes.FieldByName("text").AsString(), "вторая");
}

TEST_F(ControlsTest, NavigatorMovesByItsChosenButtonsAndTellsItsHook) {
    QWidget form;
    auto* navigator = new TDBNavigator(&form);
    navigator->setObjectName("navRoutes");
    navigator->setDataSource(&routes);
    navigator->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                  TDBNavigator::nbLast, TDBNavigator::nbInsert});
    // The hook reads this tag from its sender, so one hook could tell several navigators apart.
    navigator->Tag = 7;
    std::vector<std::pair<int, TDBNavigator::Button>> clicks;
    navigator->OnClick = [&](TDBNavigator& sender, TDBNavigator::Button b) { clicks.push_back({sender.Tag, b}); };
    EXPECT_FALSE(navigator->button(TDBNavigator::nbPost)->isVisible());
    EXPECT_FALSE(navigator->button(TDBNavigator::nbPrior)->isEnabled());   // on the first row

    const auto press = [&](const char* name) { ui::clickControl(form, name); };
    // The presses lead to records 4, 3, 1 and 2, each by a button found under the navigator's
    // name.
    press("navRoutes_last");
    EXPECT_EQ(route.RecNo(), 4);
    EXPECT_FALSE(navigator->button(TDBNavigator::nbNext)->isEnabled());
    press("navRoutes_prior");
    EXPECT_EQ(route.RecNo(), 3);
    press("navRoutes_first");
    press("navRoutes_next");
    EXPECT_EQ(route.RecNo(), 2);
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0], std::make_pair(7, TDBNavigator::nbLast));
    EXPECT_EQ(clicks[3], std::make_pair(7, TDBNavigator::nbNext));
}

TEST_F(ControlsTest, CellEditButtonsRunTheirHandlerAndShowTheValueItSet) {
    QWidget form;
    auto* grid = new TDBGridEh(&form);
    grid->setObjectName("_dgRoutes");
    TColumnEh designator;
    designator.FieldName = "txt_desig";
    int picks = 0;
    designator.EditButtons.push_back({EditButtonStyle::Ellipsis, [&] {
        ++picks;
        // The handler writes to the dataset, not to the open editor, which has to pick the new
        // value up by itself.
        route.Edit();
        route.FieldByName("txt_desig").setAsString("W5");
    }});
    QMenu menu;
    designator.EditButtons.push_back({EditButtonStyle::DropDown, {}, &menu});
    grid->setColumns({designator});
    grid->setDataSource(&routes);
    form.show();

    // Opens the cell's editor. It is named after the grid and the field, and its buttons add their
    // index, which is how they are found below.
    grid->edit(grid->model()->index(0, 0));
    auto* editor = form.findChild<QLineEdit*>("_dgRoutes_txt_desig");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "A1");
    ui::clickControl(form, "_dgRoutes_txt_desig_button0");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(editor->text(), "W5");
    auto* dropDown = form.findChild<QToolButton*>("_dgRoutes_txt_desig_button1");
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->menu(), &menu);
}

TEST_F(ControlsTest, EditorTakesTheFieldsMaskAndNumbersWhileTheOperatorEdits) {
    // Set on the dataset's field; the editor turns it into Qt's notation: L, a letter, becomes A,
    // 0, a digit, becomes 9, and > for upper case stays, giving >AA99.
    route.FieldByName("txt_desig").EditMask = ">LL00;1;_";
    QWidget form;
    auto* designator = new TDBEditEh(&form);
    designator->setDataSource(&routes);
    designator->setDataField("txt_desig");
    TPSQLTable notes;
    notes.setDatabase(&db());
    notes.setTableName("note");
    notes.Open();
    TDataSource noteSource(&notes);
    auto* amount = new TDBEditEh(&form);
    amount->setDataSource(&noteSource);
    amount->setDataField("amount");
    form.show();
    // Qt gives keyboard focus only inside an active window, and nobody activates one here.
    QApplication::setActiveWindow(&form);

    // Focus starts on the other editor, so that the designator is certain to be without it for the
    // first check.
    amount->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(designator->inputMask().isEmpty());   // the display text is shown as it is
    designator->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(designator->hasFocus());
    EXPECT_EQ(designator->inputMask().toStdString(), ">AA99;_");
    amount->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(designator->inputMask().isEmpty());
    ASSERT_NE(amount->validator(), nullptr);
    QString typed = "12.5";
    int pos = 0;
    EXPECT_EQ(amount->validator()->validate(typed, pos), QValidator::Acceptable);
    typed = "12 руб";
    EXPECT_EQ(amount->validator()->validate(typed, pos), QValidator::Invalid);
}

// A script reaches the navigator's and an editor's buttons by their names, and a grid's row by the
// text of one of its cells.
TEST_F(ControlsTest, ScriptsReachNavigatorButtonsEditButtonsAndGridRowsByName) {
    QWidget form;
    auto* navigator = new TDBNavigator(&form);
    navigator->setObjectName("_srcNav");
    navigator->setDataSource(&routes);
    auto* region = new TDBLookupComboboxEh(&form);
    int picks = 0;
    // A first button without a handler shows that the index in the name counts from 0: button1 is
    // the second one.
    region->Buttons().add(EditButtonStyle::Ellipsis);
    region->Buttons().add(EditButtonStyle::Ellipsis, [&] { ++picks; });
    // The name is set after the buttons are added, and the buttons must still be found under it.
    region->setObjectName("_region");
    auto* grid = new TDBGridEh(&form);
    grid->setObjectName("_grid");
    grid->setDataSource(&routes);

    ui::clickControl(form, "_region_button1");
    EXPECT_EQ(picks, 1);
    ASSERT_GE(route.RecordCount(), 2);
    route.setRecNo(2);
    const std::string second = route.FieldByName("id").AsString();
    route.First();
    ui::chooseItem(form, "_grid", "id=" + second);
    EXPECT_EQ(route.RecNo(), 2);
    EXPECT_EQ(ui::controlValue(form, "_grid"), "rows " + std::to_string(route.RecordCount()) + " row 2");
    ui::clickControl(form, "_srcNav_edit");
    EXPECT_EQ(route.State(), dsEdit);
    // A script gets an error for a disabled button rather than a click without effect.
    EXPECT_THROW(ui::clickControl(form, "_srcNav_insert"), std::runtime_error);   // disabled while editing
    ui::clickControl(form, "_srcNav_cancel");
    EXPECT_EQ(route.State(), dsBrowse);
    EXPECT_THROW(ui::chooseItem(form, "_grid", "id=-1"), std::runtime_error);
}

// A second choice by a cell the current row shows keeps the row; a click reaches the chosen cell.
TEST_F(ControlsTest, ScriptsClickTheChosenCellOfAGrid) {
    QWidget form;
    auto* grid = new TDBGridEh(&form);
    grid->setObjectName("_grid");
    // This column has no field, so its cells are empty and the script names it by its title.
    TColumnEh tick, id;
    tick.Title = "Вкл";
    id.FieldName = "id";
    grid->setColumns({tick, id});
    grid->setDataSource(&routes);
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(grid, &QTableView::clicked, [&](const QModelIndex& at) { clicks.emplace_back(at.row(), at.column()); });
    ASSERT_GE(route.RecordCount(), 2);
    route.setRecNo(2);
    const std::string second = route.FieldByName("id").AsString();
    route.First();
    ui::chooseItem(form, "_grid", "id=" + second);
    // Empty text matches this column in any row. The search has to prefer the current one, or the
    // choice would jump back to the first.
    ui::chooseItem(form, "_grid", "Вкл=");
    ui::clickControl(form, "_grid");
    EXPECT_EQ(route.RecNo(), 2);
    // A single click at grid row 1, column 0: the row of the first choice with the column of the
    // second.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 0}}));
}

} // namespace
