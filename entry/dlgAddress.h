#pragma once
// One address (contact) of an object: its type, text and remark, added or edited in the data
// module's address table.

#include <QDialog>

#include <memory>

namespace Ui { class TfrmAddress; }

class TfrmAddress : public QDialog {
    Q_OBJECT
public:
    enum Mode { amEdit = 0, amAdd = 1 };

    explicit TfrmAddress(QWidget* parent = nullptr);
    ~TfrmAddress() override;

    // Edits the current address row, or adds one for the owner; the modal result. Cancelled, an
    // added row is deleted again and an edited one left as it was.
    int EditAddress(long long ownerId, int mode);

public slots:
    void _typeChange();

private:
    void fillTypes();
    void showRow();
    void save();

    std::unique_ptr<Ui::TfrmAddress> mUi;
    bool mTypesFilled = false;
};
