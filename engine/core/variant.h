#pragma once
// A dynamically typed value for data that crosses file formats and records:
// scene settings, config values, save records, event options.

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace rw {

class Variant;
using VariantList = std::vector<Variant>;

// Dictionary with text keys that keeps insertion order (save records are
// written back in the order their keys were first set).
class Dictionary {
public:
    bool has(const std::string& key) const;
    const Variant* find(const std::string& key) const;
    Variant* find(const std::string& key);
    // Returns `fallback` when the key is absent.
    Variant get(const std::string& key, const Variant& fallback) const;
    void set(const std::string& key, Variant value);
    bool erase(const std::string& key);
    void clear();
    // Out of line: Variant is incomplete here, which clang's library refuses.
    size_t size() const;
    bool empty() const;
    std::vector<std::string> keys() const;

    using Entry = std::pair<std::string, Variant>;
    // Defined below Variant: the entries need it complete.
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const Dictionary& o) const;

private:
    // Position of `key` in entries_, or entries_.size() when absent.
    size_t position(const std::string& key) const;
    void reindex();

    std::vector<Entry> entries_;
    // Key -> position, kept beside the order once the dictionary outgrows a
    // short scan, so that filling one from a file is linear.
    std::unordered_map<std::string, size_t> index_;
};

class Variant {
public:
    enum class Type { Nil, Bool, Int, Real, Text, Vec2, Color, List, Dict };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(static_cast<int64_t>(i)) {}
    // int64_t is `long` on 64-bit Linux and `long long` on wasm32: naming
    // both keeps every integer width unambiguous on either.
    Variant(long i) : v_(static_cast<int64_t>(i)) {}
    Variant(long long i) : v_(static_cast<int64_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(float f) : v_(static_cast<double>(f)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(Vec2 v) : v_(v) {}
    Variant(Color c) : v_(c) {}
    Variant(VariantList l) : v_(std::make_shared<VariantList>(std::move(l))) {}
    Variant(Dictionary d) : v_(std::make_shared<Dictionary>(std::move(d))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_int() const { return type() == Type::Int; }
    bool is_real() const { return type() == Type::Real; }
    bool is_number() const { return is_int() || is_real(); }
    bool is_text() const { return type() == Type::Text; }
    bool is_vec2() const { return type() == Type::Vec2; }
    bool is_color() const { return type() == Type::Color; }
    bool is_list() const { return type() == Type::List; }
    bool is_dict() const { return type() == Type::Dict; }

    // Lenient readers: a number reads as either kind; anything else gives the fallback.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    double as_real(double fallback = 0.0) const;
    std::string as_text(const std::string& fallback = {}) const;
    Vec2 as_vec2(Vec2 fallback = {}) const;
    Color as_color(Color fallback = {}) const;
    const VariantList& as_list() const;
    const Dictionary& as_dict() const;
    // Mutable access; converts the value to an empty list/dictionary first if needed.
    VariantList& list();
    Dictionary& dict();

    // Strict readers for callers that must tell types apart.
    std::optional<int64_t> get_int() const;
    std::optional<double> get_real() const;
    std::optional<std::string> get_text() const;

    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

    // Short human-readable form for logs.
    std::string to_string() const;
    static const char* type_name(Type t);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Color,
                 std::shared_ptr<VariantList>, std::shared_ptr<Dictionary>>
        v_;
};

inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return entries_.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return entries_.end();
}

} // namespace rw
