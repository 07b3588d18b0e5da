#pragma once
// A dialog that is also a window of its own, so that WM_INPUTSTATE notices reach it: the notice goes
// to WMInputState, which does nothing unless the dialog follows the input state.

#include "Windows.h"
#include "uTransJournal.h"

#include <QDialog>

#include <string>

class TInputStateDialog : public QDialog, public win::Window {
    Q_OBJECT
public:
    using QDialog::QDialog;

    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_INPUTSTATE) WMInputState(wParam, lParam);
        return 0;
    }
    QWidget* widget() const override { return const_cast<TInputStateDialog*>(this); }
    std::string className() const override { return metaObject()->className(); }
    virtual void WMInputState(WPARAM /*code*/, LPARAM /*state*/) {}
};
