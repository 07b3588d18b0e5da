#pragma once
// The guard of every exported C function: nothing crosses the C boundary. An exception becomes the
// function's failure value, after its text has gone to `onError` when one is given.

#include <exception>

namespace win {

using ErrorSink = void (*)(const char* what);

template <class R, class F>
R guarded(R failure, F&& body, ErrorSink onError = nullptr) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        if (onError) onError(e.what());
    } catch (...) {
        if (onError) onError("unexpected failure");
    }
    return failure;
}

template <class F>
void guardedVoid(F&& body, ErrorSink onError = nullptr) noexcept {
    guarded(0, [&] {
        body();
        return 0;
    }, onError);
}

} // namespace win
