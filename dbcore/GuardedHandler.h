#pragma once
// Handlers that the event loop runs must not let an exception pass: a failing operation (a database
// error above all) ends there and is shown to the operator, as the framework's default handler does;
// a connection the server dropped ends the session.

#include "Seam.h"
#include "uConnect.h"
#include "uTaskContext.h"

#include <exception>

template <class F>
void runGuarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        if (!CloseLostSession(e.what())) ui::messageBox(nullptr, e.what(), ProductTitle.Ru, ui::Icon::Error);
    }
}
