#pragma once
// The spatial hash's storage: grid cell -> the objects touching it, in an
// open-addressed table (cells are looked up several times per body per step,
// so this avoids a node-based map's pointer chasing). Cells are never
// removed; an emptied cell keeps its slot for the next object to pass by.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rw::physics {

template <class T> class CellTable {
public:
    static uint64_t key(int x, int y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }

    const std::vector<T*>* find(int x, int y) const {
        if (slots_.empty()) {
            return nullptr;
        }
        uint64_t k = key(x, y);
        for (size_t i = index_of(k);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.list == kEmpty) {
                return nullptr;
            }
            if (s.key == k) {
                return &lists_[s.list];
            }
        }
    }
    std::vector<T*>* find(int x, int y) {
        return const_cast<std::vector<T*>*>(static_cast<const CellTable*>(this)->find(x, y));
    }

    std::vector<T*>& get(int x, int y) {
        if ((lists_.size() + 1) * 2 > slots_.size()) {
            grow();
        }
        uint64_t k = key(x, y);
        for (size_t i = index_of(k);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (s.list == kEmpty) {
                s.key = k;
                s.list = static_cast<uint32_t>(lists_.size());
                lists_.emplace_back();
                return lists_.back();
            }
            if (s.key == k) {
                return lists_[s.list];
            }
        }
    }

    size_t cell_count() const { return lists_.size(); }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint64_t key = 0;
        uint32_t list = kEmpty;
    };

    size_t index_of(uint64_t k) const {
        k ^= k >> 31;
        k *= 0x9e3779b97f4a7c15ull;
        k ^= k >> 29;
        return static_cast<size_t>(k) & (slots_.size() - 1);
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (s.list == kEmpty) {
                continue;
            }
            size_t i = index_of(s.key);
            while (slots_[i].list != kEmpty) {
                i = (i + 1) & (slots_.size() - 1);
            }
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::vector<T*>> lists_;
};

} // namespace rw::physics
