#pragma once
// The working hours of an object: its one "TIMETABLE" row with the kind of working hours and, for
// hours by schedule, the schedule rows.

#include "DataSet.h"
#include "InputStateDialog.h"
#include "uQveUtils.h"

#include <memory>
#include <string>

class QPushButton;
namespace Ui { class TfrmTimetable; }
namespace dbctrls { class TDBGridEh; }

class TfrmTimetable : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmTimetable(QWidget* parent = nullptr);
    ~TfrmTimetable() override;

    // The working hours of the owner's current row (a header row is made when it has none); the
    // modal result.
    int ShowTimetable(db::TDataSource& owner);

    QPushButton* UndoButton() const;
    QPushButton* RedoButton() const;

public slots:
    void _code_timeChange();

private:
    void _groControlClick(dbctrls::TDBGridEh& grid);
    void bind();
    void loadLists();

    std::unique_ptr<Ui::TfrmTimetable> mUi;
    TZevuDomain mKinds;     // CODE_TYPE_TIMETABLE, kept for as long as the dialog
    TZevuDomain mDays;
    int mScheduleId = -1;   // the id of "TIMSH": working hours by schedule
    bool mBound = false;
};
