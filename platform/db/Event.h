#pragma once
// Event handlers that can be set, read back, replaced and compared, as the forms and the journal
// do with the handlers of datasets and fields (save a handler, install another, put it back).

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace db {

// A handler is empty, a method of an object (equal to another made from the same object and
// method), or a function object (equal only to copies of itself).
template <class... Args>
class Event {
public:
    Event() = default;
    Event(std::nullptr_t) {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Event> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                 std::is_invocable_r_v<void, F&, Args...>)
    Event(F fn) : mFn(std::move(fn)), mToken(std::make_shared<const char>(0)) {}

    template <class Obj>
    Event(Obj* object, void (Obj::*method)(Args...))
        : mFn([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); }),
          mObject(object), mMethodType(&typeid(method)) {
        static_assert(sizeof(method) <= sizeof(mMethod), "member function pointer larger than expected");
        std::memcpy(mMethod.data(), &method, sizeof(method));
    }

    explicit operator bool() const { return static_cast<bool>(mFn); }
    void operator()(Args... args) const {
        if (mFn) mFn(std::forward<Args>(args)...);
    }

    friend bool operator==(const Event& a, const Event& b) {
        if (!a.mFn || !b.mFn) return !a.mFn && !b.mFn;
        if (a.mToken || b.mToken) return a.mToken == b.mToken;
        return a.mObject == b.mObject && *a.mMethodType == *b.mMethodType && a.mMethod == b.mMethod;
    }

private:
    std::function<void(Args...)> mFn;
    std::shared_ptr<const char> mToken;          // identity of a function object handler
    const void* mObject = nullptr;               // identity of a method handler: object, type, bytes
    const std::type_info* mMethodType = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> mMethod{};
};

} // namespace db
