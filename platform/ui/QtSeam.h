#pragma once
// The seam of the running program: real Qt message boxes and dialogs.

#include "Seam.h"

namespace ui {

class QtSeam : public Seam {
public:
    Answer messageBox(QWidget* owner, const Box& box) override;
    int runModal(QDialog& form) override;
    std::optional<std::string> openFileName(QWidget* owner, const FileDialog& dialog) override;
    std::optional<std::string> saveFileName(QWidget* owner, const FileDialog& dialog) override;
    std::optional<std::string> chooseFolder(QDialog& chooser,
                                            const std::function<std::string()>& chosenFolder) override;
    void showHelp(const std::string& address) override;
};

} // namespace ui
