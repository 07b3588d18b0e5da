#pragma once
// The channels of a landing system with the localizer and glide-path frequency of each, computed
// from a frequency range, a channel count and a step, so that the operator can pick one channel.

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QResizeEvent;
namespace Ui { class TfrmChannelList; }

// One system type: the localizer and glide-path ranges in MHz, the step and the channel count.
struct TChannelSystem {
    double LlzFrom, LlzTo, GpFrom, GpTo;
    double Step;
    std::uint16_t Count;
};

// By the item of the type list: "другая система", "система ILS", "система ПРМГ".
inline constexpr std::array<TChannelSystem, 3> ChannelSystemTable{{
    {100, 120, 300, 320, 0.005, 5},
    {108, 112, 329, 335, 0.005, 40},
    {905.44, 932.06, 939.94, 966.56, 0.001, 40},
}};

struct TChannel {
    int Number;
    std::string Llz, Gp;   // "%.3f"
};

// The channels of a system, or the message that refuses its values.
struct TChannelTable {
    std::vector<TChannel> Channels;
    std::string Error;
};
TChannelTable CalcChannels(const TChannelSystem& system);

class TfrmChannelList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChannelList(QWidget* parent = nullptr);
    ~TfrmChannelList() override;

    // Shows the channels of the system type (1 ILS, 2 ПРМГ, any other "другая система") modally.
    int SelectChannel(int systemType);
    // The row chosen: 1 for the first channel.
    int SelectedRow() const { return mSelectedRow; }
    // A cell of the channel grid by column and row as the grid counts them (row 0 the header):
    // column 1 the localizer frequency, column 2 the glide path's.
    std::string CellText(int column, int row) const;

public slots:
    void systypeChange();
    void btnCalcClick();
    void grListSelectCell(int column, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CalcChannels();
    void ShowFrequencyEdit(QWidget* edit, double value);
    TChannelSystem systemOfEdits() const;
    void setColumnWidths(int clientWidth, int margin);

    std::unique_ptr<Ui::TfrmChannelList> mUi;
    TChannelSystem mSystem{};
    int mSelectedRow = 1;
};
