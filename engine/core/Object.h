#pragma once
// Base of everything the scene owns, and Ref<T>: the only way code holds on to a scene object or
// component across frames. A Ref compares equal to empty once its target has been destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; the object clears `target` when it dies.
struct Handle {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the run, increasing in creation order.
    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<detail::Handle>& handle() const { return handle_; }

private:
    uint64_t id_;
    std::shared_ptr<detail::Handle> handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) handle_ = static_cast<const Object*>(target)->handle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr once it has been destroyed (or was never set).
    T* get() const {
        if (!handle_ || !handle_->target) return nullptr;
        return static_cast<T*>(handle_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { handle_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<detail::Handle> handle_;
};

/// Tries a dynamic cast of a Ref's target.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
