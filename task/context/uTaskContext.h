#pragma once
// What every subsystem uses of the current task: its map document and map window wrapper (from the
// task base class), its copy of the host's parameter record, its chart kind and class, the lock of
// its panel commands and the saving of its settings; with the product title and version that every
// message box and the database version check carry. The program's task in task/ is the one
// implementation; its start-up makes it current.

#include "TaskExports.h"
#include "gevcore.h"
#include "uGevtask.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class TArincListWriter;
class QWidget;

inline constexpr std::uint8_t ProgramVersion = 68;   // shown as 6.8

struct TProductTitle {
    std::string Ru = "Подготовка документов КВЭ версия %.1f";
    std::string En = "Prepared QVE documents version %.1f";
};
extern TProductTitle ProductTitle;
// The two-letter code of the default region, read from the task settings.
extern std::string DefaultRegionCode;

class TTaskContext : public TGevTask {
public:
    // The copy of the host's parameter record taken at creation; its language decides every title
    // and name the task shows, and a pointer to it is what the maker's libraries get.
    const TTaskParams& Params() const { return mParams; }
    std::uint8_t ChartKind = 1;
    std::uint8_t ChartClass = 0;

    // Sets every panel command's lock flag; exit and the two picking commands are never locked.
    virtual void LockCommands(int flag) = 0;
    // Writes the task settings into the host settings file, in the logged-in user's section.
    virtual void SaveSettings() = 0;
    // Enables the panel's commands by the connection state (1 connected) and the user's level.
    virtual void UpdateCommandStates(int state) = 0;
    // The site stored for an output kind of the settings, or nil (a context without settings has none).
    virtual HSITE OutputSiteIdent(int) { return nullptr; }
    // Mode 1 fills the combo with the sites offered for the kind and selects the stored one; mode 0
    // stores the combo's choice for the kind. The site, or nil.
    virtual HSITE FillSiteCombo(QComboBox&, int, int) { return nullptr; }
    // Scrolls the map window to the object of the site with that key.
    virtual bool CenterMapObject(HSITE, long) { return false; }
    // The ARINC 424 writer of the output forms, which lie below its library; none without one.
    virtual std::unique_ptr<TArincListWriter> CreateArincWriter();

protected:
    TTaskParams mParams{};
};

// The current task; null when there is none.
extern TTaskContext* CurrentTask;

// The host's main window, which owns the program's message boxes; none without a task.
QWidget* HostMainWindow();
