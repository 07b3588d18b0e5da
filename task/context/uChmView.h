#pragma once
// The program's help: topics "idn_" and a number of the compiled help file, shown one at a time.

#include "Windows.h"
#include "uSharedForms.h"

#include <QObject>

#include <string>

class TAssignChm : public QObject {
    Q_OBJECT
public:
    explicit TAssignChm(HWND owner = nullptr);
    ~TAssignChm() override;

    void SetFile(const std::string& path);
    // Closes the window it opened before, then opens the topic ("" opens the file's start page).
    void ShowTopic(const std::string& topic);
    void Close();
    std::string HelpWindowClass() const;

    const std::string& BaseAddress() const { return mBaseAddress; }
    HWND HelpWindow() const { return mHelpWindow; }
    bool IsOpen() const { return mOpen; }

private:
    HWND mOwner;
    HWND mHelpWindow = nullptr;
    bool mOpen = false;
    std::string mWindowClass;
    std::string mBaseAddress;
};

// The help address of a topic of the given help file, as ShowTopic builds it.
std::string HelpTopicAddress(const std::string& baseAddress, const std::string& topic);
