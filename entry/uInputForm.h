#pragma once
// The general entry form: one modeless window with five pages (points and navaids, routes,
// airspaces, aerodromes, obstacles), each a list with its filter, the editors of the current row and
// a bottom bar with the journal's undo and redo. Opening a page opens its datasets and registers its
// tables with the journal; closing the form posts what is pending, closes them again and runs the
// page's clean-up of rows that no longer fit their owner.
//
// The frame handles every page; the contents of the points page are built here too. The other pages
// add theirs through TInputPageHooks and through the controls the code-list and notice tables name.

#include "DataSet.h"
#include "ImageList.h"
#include "InputPages.h"
#include "InputStateDialog.h"
#include "Query.h"
#include "uQveUtils.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QCloseEvent;
class QPainter;
class QRect;
class TSourceInfo;
class TfrmNewCity;
class TTaskContext;
namespace Ui { class TfrmInput; }
namespace db { class TDataSource; }
namespace dbctrls { class FieldControl; class TDBGridEh; class TDBLookupComboboxEh; }

// What a page adds to the frame. The points page fills its own; each other page's unit fills its
// hooks when its controls are built.
struct TInputPageHooks {
    std::function<void()> Prepare;   // after the page's datasets are open, before the journal is attached
    std::function<void()> AddRow;    // the page's new row with its defaults (the add button)
    std::function<void()> CleanUp;   // the page's statements after closing; one transaction, see FormClose
};

class TfrmInput : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget* parent = nullptr);
    ~TfrmInput() override;

    // Prepares the form for the page 0..4; the caller shows it.
    void OpenInputPage(TTaskContext* task, int page);
    int Page() const;
    TInputPageHooks& PageHooks(int page) { return mHooks.at(std::size_t(page)); }

    void UpdatePageButtons();
    // After each poll of the journal: the service lists of pages 2 and 3 follow.
    void OnJournalPoll();
    void WMInputState(WPARAM code, LPARAM state) override;

    // The point-type icon of ImgList near the cell's top left corner; nothing for an unknown type.
    void DrawPointTypeIcon(QPainter& painter, const QRect& cell, int pointType) const;
    const ui::ImageList& ImgList() const { return mImgList; }
    // The kept code-list values that pages 1 to 4 use.
    const TZevuDomain& KeptList(const std::string& domain) const;
    std::int32_t UnreportedPointId() const { return mRepAtcN; }
    std::int32_t ArcVertexId(bool clockwise) const { return clockwise ? mCwaId : mCcaId; }
    // The CATALOG id of a direction code's image (9, 10, 11), -1 when none.
    int DirectionImage(std::int32_t directionId) const;

public slots:
    void Button1Click();
    void Button3Click();
    void _PntAddClick();
    void _addENRClick();
    void _PntDelClick();
    void _FilterChange();
    void _AltNameViewClick();
    void _editsrcClick();
    void EditServiceClick();
    void _timshClick();
    void _SelectRegion();
    void _PointTypeChange();
    // The routes page's tools and the segment's point.
    void _SegCaclClick();
    void OnCopyRouteClick();
    void _CopyClick();
    void OnSelectPoint();
    void _rte_lvlEnter();
    // The airspace page's geometry, aerodrome and coordinate files.
    void _mettypeChange();
    void OnSelectAirport();
    void BitBtn2Click();
    // The aerodrome page's settlement.
    void OnCreateCity();
    void OnEditCity();
    void OpenCityDialog(const db::Variant& cityId);
    TfrmNewCity* CityDialog() const { return mNewCity.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Runs an action whenever the rows of a data source change, open, close or scroll.
    class RowLink : public db::TDataLink {
    public:
        explicit RowLink(std::function<void()> action) : mAction(std::move(action)) {}

    protected:
        void activeChanged() override { mAction(); }
        void dataSetChanged() override { mAction(); }
        void dataSetScrolled() override { mAction(); }
        void recordChanged(db::TField*) override { mAction(); }

    private:
        std::function<void()> mAction;
    };

    void FormCreate();
    void FormClose();
    void LoadInputCodeLists();
    void OpenFiltered(db::TPSQLTable& table);
    void SetPageDatasetsMode(int mode);
    void preparePage(int page);
    void showCaption(int page);
    void showAltNameView(int page);
    void attachPageButtons();
    void attachJournalButtons(QAbstractButton* undo, QAbstractButton* redo);
    void runCleanUp(int page);
    void OnTitleClick(int page, dbctrls::TDBGridEh& grid, const std::string& field);
    void vPointDrawColumnCell(QPainter& painter, const QRect& cell, int column);
    void newPoint();
    void bindRoutesPage();
    void bindRoutesData();
    void newSegment();
    void _grteDrawColumnCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell, int column);
    bool currentSegment(std::int32_t& routeId, std::int32_t& segmentId);
    void bindSpacesPage();
    void bindSpacesData();
    void newSpace();
    void cleanUpSpaces();
    void bindAerodromesPage();
    void bindAerodromesData();
    void newAerodrome();
    void cleanUpAerodromes();
    void bindObstaclesPage();
    void bindObstaclesData();
    void newObstacle();
    void _grOnDrawCalcRow(QPainter& painter, const QRect& cell, int column);
    // Enables the named controls while the source's list has rows: the data module's notices follow
    // scrolls, and a list that opens empty scrolls nowhere.
    void enableWhileListed(db::TDataSource& source, std::vector<const char*> names);
    // The coordinate columns of a vertex grid get the hemisphere menus; a click in the grid prepares
    // the menu of the current column (_BVMouseDown).
    void attachVertexHemispheres(dbctrls::TDBGridEh& grid);
    void _BVMouseDown(dbctrls::TDBGridEh& grid);
    void cleanUpNavaids();
    void bindPointsPage();
    void bindFrame();
    void enableNamed(const std::vector<const char*>& names, bool enabled);
    // A slot that runs the handler with its failures shown.
    std::function<void()> guarded(void (TfrmInput::*handler)());
    struct FieldBinding {
        dbctrls::FieldControl* control;
        db::TDataSource* source;
        const char* field;
    };
    static void bindFields(std::initializer_list<FieldBinding> bindings);
    // A new row of a list filtered by code or name: the name filter emptied first (so that the new
    // row shows), then the row inserted in the current region with its proposed name.
    static void insertUnnamedFiltered(db::TPSQLTable& table, std::string& codeFilter, std::string& nameFilter,
                                      QLineEdit& filterEdit, const char* newName);
    // A code missing from its list (-1) leaves the field empty.
    static void setIdUnlessMissing(db::TField& field, int id);
    // The numbers typed into these fields get the data module's check and message.
    static void checkNumbers(std::initializer_list<db::TField*> fields);
    QAbstractButton* button(const char* name) const;
    dbctrls::TDBGridEh* pageGrid(int page) const;

    std::unique_ptr<Ui::TfrmInput> mUi;
    std::array<TInputPageHooks, kInputPageCount> mHooks;
    std::unique_ptr<TSourceInfo> mSourceInfo;
    std::unique_ptr<TfrmNewCity> mNewCity;
    std::unique_ptr<RowLink> mPointTypeLink, mBorderTypeLink;
    std::vector<std::unique_ptr<RowLink>> mListedLinks;
    std::unique_ptr<dbctrls::TDBGridEh> mCircleRow;   // never shown: the history of the circle row
    std::unique_ptr<db::TDataSource> mAerodromeList;   // the point's aerodrome lookup over r_adhp
    db::TPSQLQuery FQuery{nullptr, "FQuery"};
    ui::ImageList mImgList;
    ui::ImageList mNavService;   // the obstacles' light modes at 4, 5, 6
    TTaskContext* mTask = nullptr;
    bool mBound = false;
    int mDeleteTag = 0;   // of the delete button pressed: page 1 has one per segment (0) and route (1)

    std::vector<std::pair<std::string, TZevuDomain>> mKept;   // by domain
    std::int32_t mRepAtcN = -1, mCcaId = -1, mCwaId = -1;
    std::array<std::pair<std::int32_t, int>, 3> mDirectionImages{};
};
