/*
 * Implements an insertion-ordered dictionary with text keys, and the conversions, comparison and
 * printing of a dynamically typed value. Dictionary lookups go through position(), which scans
 * small dictionaries and asks a hash index for larger ones, so code that changes entries_ must
 * keep that index in step. Variants hold lists and dictionaries through shared pointers; the
 * mutable accessors detach a private copy before handing out a reference. Comparison and printing
 * recurse through the read-only accessors.
 */
#include "engine/core/variant.h"

#include <fmt/format.h>

namespace rw {

namespace {
// Dictionaries up to this size are scanned; most scene settings are.
constexpr size_t kIndexFrom = 8;
} // namespace

size_t Dictionary::position(const std::string& key) const {
    // The index is filled only above kIndexFrom entries, so this test must agree with those in
    // set() and reindex(). With 8 entries the scan runs; with 9 the hash lookup does.
    if (entries_.size() > kIndexFrom) {
        auto hit = index_.find(key);
        return hit == index_.end() ? entries_.size() : hit->second;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key) {
            return i;
        }
    }
    return entries_.size();
}

void Dictionary::reindex() {
    index_.clear();
    if (entries_.size() > kIndexFrom) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            index_.emplace(entries_[i].first, i);
        }
    }
}

void Dictionary::clear() {
    entries_.clear();
    index_.clear();
}

size_t Dictionary::size() const { return entries_.size(); }

bool Dictionary::empty() const { return entries_.empty(); }

bool Dictionary::has(const std::string& key) const { return find(key) != nullptr; }

// The pointer refers into entries_, so adding a key or erasing one can invalidate it.
const Variant* Dictionary::find(const std::string& key) const {
    size_t i = position(key);
    return i < entries_.size() ? &entries_[i].second : nullptr;
}

Variant* Dictionary::find(const std::string& key) {
    size_t i = position(key);
    return i < entries_.size() ? &entries_[i].second : nullptr;
}

Variant Dictionary::get(const std::string& key, const Variant& fallback) const {
    const Variant* v = find(key);
    return v ? *v : fallback;
}

void Dictionary::set(const std::string& key, Variant value) {
    // An existing key keeps its place in the order; only its value is replaced.
    if (Variant* v = find(key)) {
        *v = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    // The ninth entry is the first to need the index, so all nine are indexed at once; after that
    // only the new last position is added.
    if (entries_.size() == kIndexFrom + 1) {
        reindex();
    } else if (entries_.size() > kIndexFrom) {
        index_.emplace(key, entries_.size() - 1);
    }
}

bool Dictionary::erase(const std::string& key) {
    size_t i = position(key);
    if (i >= entries_.size()) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    // Removal shifts each later entry down by one, which makes the stored positions stale. Going
    // from 9 entries to 8 leaves the index empty and returns to scanning.
    reindex();
    return true;
}

// Order counts: the same pairs inserted in a different order compare unequal.
bool Dictionary::operator==(const Dictionary& o) const { return entries_ == o.entries_; }

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) {
        out.push_back(e.first);
    }
    return out;
}

bool Variant::as_bool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<int64_t>(v_) != 0;
    case Type::Real: return std::get<double>(v_) != 0.0;
    default: return fallback;
    }
}

int64_t Variant::as_int(int64_t fallback) const {
    switch (type()) {
    case Type::Int: return std::get<int64_t>(v_);
    case Type::Real: {
        double d = std::get<double>(v_);
        // Written as a negated range test so that NaN, which fails both comparisons, also takes
        // the fallback. The bounds sit just inside the int64_t limits of about 9.223e18, because
        // casting a double beyond them is undefined. 1e19 gives the fallback; -2.7 truncates to
        // -2.
        if (!(d >= -9.2e18 && d <= 9.2e18)) {
            return fallback;
        }
        return static_cast<int64_t>(d);
    }
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    default: return fallback;
    }
}

double Variant::as_real(double fallback) const {
    switch (type()) {
    case Type::Int: return static_cast<double>(std::get<int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    default: return fallback;
    }
}

std::string Variant::as_text(const std::string& fallback) const {
    if (type() == Type::Text) {
        return std::get<std::string>(v_);
    }
    return fallback;
}

Vec2 Variant::as_vec2(Vec2 fallback) const {
    return type() == Type::Vec2 ? std::get<Vec2>(v_) : fallback;
}

Color Variant::as_color(Color fallback) const {
    return type() == Type::Color ? std::get<Color>(v_) : fallback;
}

// A static empty list stands in for other types, so callers can loop over the result without
// checking the type first.
const VariantList& Variant::as_list() const {
    static const VariantList empty;
    return type() == Type::List ? *std::get<std::shared_ptr<VariantList>>(v_) : empty;
}

const Dictionary& Variant::as_dict() const {
    static const Dictionary empty;
    return type() == Type::Dict ? *std::get<std::shared_ptr<Dictionary>>(v_) : empty;
}

VariantList& Variant::list() {
    if (type() != Type::List) {
        v_ = std::make_shared<VariantList>();
    }
    auto& p = std::get<std::shared_ptr<VariantList>>(v_);
    // Nested lists inside the copy stay shared until their own list() call detaches them.
    // Detaching happens only in this call, so take a fresh reference after the Variant has been
    // copied, or a write through the old one shows in both.
    if (p.use_count() > 1) {
        p = std::make_shared<VariantList>(*p); // copy on write: values never alias
    }
    return *p;
}

Dictionary& Variant::dict() {
    if (type() != Type::Dict) {
        v_ = std::make_shared<Dictionary>();
    }
    auto& p = std::get<std::shared_ptr<Dictionary>>(v_);
    if (p.use_count() > 1) {
        p = std::make_shared<Dictionary>(*p);
    }
    return *p;
}

std::optional<int64_t> Variant::get_int() const {
    if (type() == Type::Int) {
        return std::get<int64_t>(v_);
    }
    return std::nullopt;
}

std::optional<double> Variant::get_real() const {
    if (type() == Type::Real) {
        return std::get<double>(v_);
    }
    return std::nullopt;
}

std::optional<std::string> Variant::get_text() const {
    if (type() == Type::Text) {
        return std::get<std::string>(v_);
    }
    return std::nullopt;
}

bool Variant::operator==(const Variant& o) const {
    // No numeric conversion here: int 1 and real 1.0 differ, although as_real() reads both as 1.0.
    if (type() != o.type()) {
        return false;
    }
    switch (type()) {
    // Comparing v_ directly would compare the shared pointers, so containers are compared by
    // content instead.
    case Type::List: return as_list() == o.as_list();
    case Type::Dict: return as_dict() == o.as_dict();
    default: return v_ == o.v_;
    }
}

const char* Variant::type_name(Type t) {
    switch (t) {
    case Type::Nil: return "nil";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Real: return "real";
    case Type::Text: return "text";
    case Type::Vec2: return "Vec2";
    case Type::Color: return "Color";
    case Type::List: return "list";
    case Type::Dict: return "dictionary";
    }
    return "?";
}

std::string Variant::to_string() const {
    switch (type()) {
    case Type::Nil: return "null";
    case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int64_t>(v_));
    case Type::Real: return fmt::format("{}", std::get<double>(v_));
    case Type::Text: return std::get<std::string>(v_);
    case Type::Vec2: {
        Vec2 v = std::get<Vec2>(v_);
        return fmt::format("({}, {})", v.x, v.y);
    }
    case Type::Color: {
        Color c = std::get<Color>(v_);
        return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
    case Type::List: {
        std::string s = "[";
        bool first = true;
        // Nested values recurse. Text is not quoted, so a list of the int 1 and the text 1 prints
        // as [1, 1].
        for (const auto& v : as_list()) {
            s += first ? "" : ", ";
            s += v.to_string();
            first = false;
        }
        return s + "]";
    }
    case Type::Dict: {
        std::string s = "{";
        bool first = true;
        for (const auto& [k, v] : as_dict()) {
            s += first ? "" : ", ";
            s += k + ": " + v.to_string();
            first = false;
        }
        return s + "}";
    }
    }
    return {};
}

} // namespace rw
