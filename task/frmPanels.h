#pragma once
// The tool panel: the hidden form whose toolbar describes the commands, and the button table built
// from it that the host's panel, the panel queries and the command dispatcher work from.

#include "ImageList.h"
#include "uSharedForms.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QToolBar;
class QAction;
class TGevTask;
namespace Ui { class TfrmPanel; }

inline constexpr int kCommandBase = 0x6A00;
inline constexpr std::size_t kMaxNameLength = 260;

struct TTaskButton {
    std::int32_t HostId = 0;          // the host's id; the identifier for a hidden button; 0 for none
    std::int32_t CommandIdent = 0;    // 0x6A00 + tag; -1 for a separator
    std::int32_t ImageIndex = 0;      // -1 for a separator
    std::uint8_t Enabled = 0;
    std::uint8_t Flag = 0;            // always 0
    std::uint8_t Locked = 0;
    std::string NameRu;               // the tool button's hint
    std::string NameEn;               // the tool button's caption
    std::uint8_t Visible = 0;
};

struct TTaskPanel {
    std::int32_t PanelId = 0;
    std::string TitleRu;
    std::string TitleEn;
    std::vector<TTaskButton> Buttons;
    std::uint8_t LargeButtons = 0;
};

extern TTaskPanel TaskPanel;

// Appends one entry per tool button of the toolbar, in order, after copying the titles.
void BuildTaskPanel(const QToolBar& toolbar, TTaskPanel& table, const std::string& titleRu, const std::string& titleEn);

struct FoundTaskButton {
    int index;
    TTaskButton entry;    // a copy; all zeros (host id 0) when nothing matched
};
// The first entry with the identifier; `index` stays as given when none matches.
FoundTaskButton FindTaskButton(const TTaskPanel& table, int ident, int index = -1);

// Empties the table: every field zero, so that the next task builds it again.
void ClearTaskPanel(TTaskPanel& table);

// Sends every entry's image anew in the small (1) or large (0) size.
void SetButtonSize(TGevTask* task, int small);

class TfrmPanel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPanel(QWidget* parent = nullptr);
    ~TfrmPanel() override;

    QToolBar* gev28x28() const;
    const ui::ImageList& Img28x28() const { return mImg28x28; }
    const ui::ImageList& Img40x32() const { return mImg40x32; }
    QMenu* PopupMenu() const { return mPopupMenu; }
    QAction* LargeButtonsItem() const { return mLargeButtonsItem; }

public slots:
    void ChangeButtonSizeClick();

private:
    std::unique_ptr<Ui::TfrmPanel> mUi;
    ui::ImageList mImg28x28{28, 28};
    ui::ImageList mImg40x32{40, 32};
    QMenu* mPopupMenu = nullptr;
    QAction* mLargeButtonsItem = nullptr;
};
