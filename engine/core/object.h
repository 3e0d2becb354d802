#pragma once
// Base of everything that can be listened to or referred to weakly: nodes,
// timers, tweens. Each object carries a life token that dies with it, so weak
// handles and signal connections can tell that their target is gone.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace rw {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t object_id() const { return id_; }
    // Shared with every weak handle; expires when the object is destroyed.
    std::weak_ptr<const void> life() const { return life_; }

private:
    uint64_t id_;
    std::shared_ptr<const void> life_;
};

// Weak handle to an Object-derived T: reads as empty once the target is freed.
// Look it up again at each use; never keep the raw pointer across frames.
template <class T> class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(T* p) : ptr_(p) {
        if (p) {
            life_ = static_cast<const Object*>(p)->life();
        }
    }
    // Only upcasts convert implicitly; a downcast goes through ref_cast.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    NodeRef(const NodeRef<U>& o) : NodeRef(static_cast<T*>(o.get())) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

template <class T> NodeRef<T> make_ref(T* p) { return NodeRef<T>(p); }

// A checked downcast (or cross-cast): empty when the target is gone or is not a T.
template <class T, class U> NodeRef<T> ref_cast(const NodeRef<U>& o) {
    return NodeRef<T>(dynamic_cast<T*>(o.get()));
}

} // namespace rw
