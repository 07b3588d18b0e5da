#pragma once
// Handlers that the event loop runs must not let an exception pass: a failing operation (a database
// error above all) ends there and is shown to the operator, as the framework's default handler does.

#include "Seam.h"
#include "uTaskContext.h"

#include <exception>

template <class F>
void runGuarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        ui::messageBox(nullptr, e.what(), ProductTitle.Ru, ui::Icon::Error);
    }
}
