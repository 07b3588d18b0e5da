#pragma once
// The control of a form by its object name, for tests that drive forms directly.

#include <QWidget>

#include <stdexcept>
#include <string>

namespace formtest {

template <class T>
T& child(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(name);
    if (!w) throw std::runtime_error(std::string("no control ") + name);
    return *w;
}

} // namespace formtest
