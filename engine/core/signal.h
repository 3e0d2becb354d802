#pragma once
// Typed signals. A listener is either an (object, member function) pair, whose
// identity allows "connect once" through is_connected, or a callable bound to
// an owner object. Listeners whose object is freed are dropped. Emission is
// synchronous and iterates over a copy, so listeners may connect, disconnect
// or free things while a signal is emitted.

#include "engine/core/object.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace rw {

enum ConnectFlags : unsigned { kConnectDefault = 0, kConnectOneShot = 1 };

template <class... Args> class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Connects obj->method. Returns false (and connects nothing) when the same
    // pair is already connected.
    template <class T, class Ret, class... MArgs>
    bool connect(T* obj, Ret (T::*method)(MArgs...), unsigned flags = kConnectDefault) {
        static_assert(sizeof(method) <= kKeySize);
        Key key = make_key(obj, method);
        if (find(key)) {
            return false;
        }
        auto slot = std::make_shared<Slot>();
        slot->key = key;
        slot->life = static_cast<const Object*>(obj)->life();
        slot->one_shot = (flags & kConnectOneShot) != 0;
        slot->fn = [obj, method](Args... args) { (obj->*method)(args...); };
        slots_.push_back(std::move(slot));
        return true;
    }

    template <class T, class Ret, class... MArgs>
    bool is_connected(const T* obj, Ret (T::*method)(MArgs...)) const {
        return find(make_key(obj, method)) != nullptr;
    }

    template <class T, class Ret, class... MArgs>
    bool disconnect(const T* obj, Ret (T::*method)(MArgs...)) {
        return remove(make_key(obj, method));
    }

    // A callable that lives as long as `owner` (nullptr: until disconnected).
    // Returns a connection id for disconnect_id.
    uint64_t connect_fn(const Object* owner, std::function<void(Args...)> fn,
                        unsigned flags = kConnectDefault) {
        auto slot = std::make_shared<Slot>();
        slot->key.id = next_fn_id_++;
        slot->key.is_fn = true;
        slot->has_owner = owner != nullptr;
        if (owner) {
            slot->life = owner->life();
        }
        slot->one_shot = (flags & kConnectOneShot) != 0;
        slot->fn = std::move(fn);
        uint64_t id = slot->key.id;
        slots_.push_back(std::move(slot));
        return id;
    }

    bool disconnect_id(uint64_t id) {
        Key key;
        key.id = id;
        key.is_fn = true;
        return remove(key);
    }

    void disconnect_all() {
        for (auto& s : slots_) {
            s->connected = false;
        }
        slots_.clear();
    }

    size_t connection_count() const {
        size_t n = 0;
        for (const auto& s : slots_) {
            n += s->alive() ? 1 : 0;
        }
        return n;
    }

    void emit(Args... args) {
        prune();
        auto copy = slots_;
        for (auto& s : copy) {
            if (!s->connected || !s->alive()) {
                continue;
            }
            if (s->one_shot) {
                remove(s->key);
            }
            s->fn(args...);
        }
    }
    void operator()(Args... args) { emit(args...); }

private:
    static constexpr size_t kKeySize = 16;
    struct Key {
        uint64_t id = 0;        // object id, or connection id for callables
        bool is_fn = false;
        unsigned char member[kKeySize] = {};
        bool operator==(const Key& o) const {
            return id == o.id && is_fn == o.is_fn && std::memcmp(member, o.member, kKeySize) == 0;
        }
    };
    struct Slot {
        Key key;
        std::weak_ptr<const void> life;
        bool has_owner = true;
        bool one_shot = false;
        bool connected = true;
        std::function<void(Args...)> fn;
        bool alive() const { return connected && (!has_owner || !life.expired()); }
    };

    template <class T, class M> static Key make_key(const T* obj, M method) {
        Key k;
        k.id = static_cast<const Object*>(obj)->object_id();
        std::memcpy(k.member, &method, sizeof(method));
        return k;
    }

    Slot* find(const Key& key) const {
        for (const auto& s : slots_) {
            if (s->key == key && s->alive()) {
                return s.get();
            }
        }
        return nullptr;
    }

    bool remove(const Key& key) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->key == key) {
                (*it)->connected = false;
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }

    void prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive(); });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    uint64_t next_fn_id_ = 1;
};

} // namespace rw
