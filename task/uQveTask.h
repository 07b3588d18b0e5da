#pragma once
// The program's task: one object per document the host starts the task on; all of them share one set
// of forms, one data module, one journal and one tool panel, which the first task creates and the last
// task frees.

#include "T3dPoint.h"
#include "gevcore.h"
#include "uTaskContext.h"

#include <cstdint>
#include <string>

class QWidget;
namespace ui { class ImageList; }
struct TTaskButton;

extern std::string HelpFilePath;

class TQveGevTask : public TTaskContext {
public:
    TQveGevTask();
    ~TQveGevTask() override;

    void Create(GevHostValue host, const TTaskParams* params, void* data) override;

    // The command dispatcher behind the panel's buttons.
    std::intptr_t GetAction(int ident, int mode) override;
    int GetButtonInfo(TButtonInfo& info) override;
    void SetFocus(std::intptr_t focus) override;
    void ChangeData() override;
    std::string GetTaskName() override;
    void PanelClosed(int panel) override;
    int PanelRightUp(int panel, const std::int32_t* point) override;

    // What the task context asks of the program's task.
    void LockCommands(int flag) override;
    void SaveSettings() override;
    void UpdateCommandStates(int state) override;
    void ExitTask();
    void PrepareSettings(int reload);
    // Creates the object or settlement picking action; its host action handle, 0 when refused.
    std::intptr_t StartPickingAction(int ident);

    // Scroll the map window so that the point (kind 2 picture, 4 geodetic, 8 WGS 84 with height, any
    // other plane), the middle of an object's frame, or an object of a site lies in its middle.
    bool CenterMapPoint(const T3dPoint& point, int kind);
    bool CenterObjectFrame(HOBJ object);
    bool CenterMapObject(HSITE site, long number) override;
    HSITE OutputSiteIdent(int kind) override;
    HSITE FillSiteCombo(QComboBox& combo, int kind, int mode) override;
    std::unique_ptr<TArincListWriter> CreateArincWriter() override;

    int CreateHostPanel(int small);
    void AddButton(int panel, const ui::ImageList* images, TTaskButton& entry);
    void PlaceHostPanel(int panel, int placement);

    static int InstanceCount();

private:
    void shutDownShared();

    bool mCounted = false;
};

// What the status line shows of the open session: the user (or exclusive mode) and the database;
// empty while not connected.
std::string SessionText();

// Answers true and makes the task current when it is not null.
bool SetCurrentTask(TQveGevTask* task);

// Formats both product titles with the version once; later calls leave them.
void FormatProductTitles();

// The start-up of CreateGevTask: the new task's host task handle, or 0 when it was not set up.
GevHostTask CreateQveTask(GevHostValue host, const TTaskParams* params, void* data);

// Mode 1 creates the shared objects (once); mode 0 frees every form, in the fixed order.
void SetupTaskForms(HWND owner, int mode);
