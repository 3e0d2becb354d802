#pragma once
// The object type behind our JSON: keys keep their order, as in nlohmann's
// ordered_map, but lookups go through a hash index once an object has more
// than a few keys, so reading a file of 80,000 keys is linear, not
// quadratic. Every mutation nlohmann makes goes through the members below;
// a const lookup never touches the index, it falls back to a scan when the
// index does not match the entries (safe to read from several threads).

#include <nlohmann/ordered_map.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace rw::json {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::key_type;
    using typename Base::size_type;
    using typename Base::value_type;

    // Objects up to this size are scanned; the index costs more than it saves.
    static constexpr size_type kIndexFrom = 16;

    IndexedMap() = default;
    explicit IndexedMap(const Allocator& alloc) : Base(alloc) {}
    template <class It>
    IndexedMap(It first, It last, const Allocator& alloc = Allocator()) : Base(first, last, alloc) {
        reindex();
    }
    IndexedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Base(init, alloc) {
        reindex();
    }

    template <class K> iterator find(const K& key) {
        return this->begin() + static_cast<std::ptrdiff_t>(position(key));
    }
    template <class K> const_iterator find(const K& key) const {
        return this->begin() + static_cast<std::ptrdiff_t>(position(key));
    }
    template <class K> size_type count(const K& key) const {
        return position(key) < this->size() ? 1 : 0;
    }

    template <class K> std::pair<iterator, bool> emplace(K&& key, T&& value) {
        if (size_type at = position(key); at < this->size()) {
            return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        }
        Base::Container::emplace_back(std::forward<K>(key), std::move(value));
        note_appended();
        return {std::prev(this->end()), true};
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        return emplace(value.first, T(value.second));
    }
    template <class It> void insert(It first, It last) {
        for (; first != last; ++first) {
            insert(*first);
        }
    }

    template <class K> T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K> const T& operator[](const K& key) const { return at(key); }
    template <class K> T& at(const K& key) {
        size_type p = position(key);
        if (p >= this->size()) {
            JSON_THROW(std::out_of_range("key not found"));
        }
        return (this->begin() + static_cast<std::ptrdiff_t>(p))->second;
    }
    template <class K> const T& at(const K& key) const {
        size_type p = position(key);
        if (p >= this->size()) {
            JSON_THROW(std::out_of_range("key not found"));
        }
        return (this->begin() + static_cast<std::ptrdiff_t>(p))->second;
    }

    template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
    size_type erase(const K& key) {
        size_type p = position(key);
        if (p >= this->size()) {
            return 0;
        }
        erase(this->begin() + static_cast<std::ptrdiff_t>(p));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        auto offset = std::distance(this->begin(), first);
        Base::erase(first, last);
        reindex();
        return this->begin() + offset;
    }
    void clear() noexcept {
        Base::Container::clear();
        index_.clear();
    }

private:
    // Position of `key`, or size() when absent.
    template <class K> size_type position(const K& key) const {
        std::string_view k(key);
        if (index_.size() == this->size() && this->size() > kIndexFrom) {
            auto hit = index_.find(std::string(k));
            return hit == index_.end() ? this->size() : hit->second;
        }
        size_type i = 0;
        for (auto it = this->begin(); it != this->end(); ++it, ++i) {
            if (std::string_view(it->first) == k) {
                return i;
            }
        }
        return this->size();
    }
    void note_appended() {
        if (this->size() <= kIndexFrom) {
            return;
        }
        if (index_.size() + 1 == this->size()) {
            index_.emplace(std::prev(this->end())->first, this->size() - 1);
        } else {
            reindex();
        }
    }
    void reindex() {
        index_.clear();
        if (this->size() <= kIndexFrom) {
            return;
        }
        size_type i = 0;
        for (auto it = this->begin(); it != this->end(); ++it, ++i) {
            index_.emplace(it->first, i);
        }
    }

    std::unordered_map<std::string, size_type> index_;
};

} // namespace rw::json
