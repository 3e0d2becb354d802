/*
 * Converts loosely typed scene values into the form a setter takes, and answers questions about
 * registered node types by following base names from type to type. Conversion branches on the
 * setting's kind and gives nullopt, with a reason if the caller wants one, when the value does not
 * fit. Settings, signals and handlers share one search that stops at the nearest type declaring
 * the name, so a derived entry hides its base's. Bases are looked up by name on each query, so an
 * unregistered base simply ends the chain.
 */
#include "engine/resources/class_registry.h"

#include "engine/core/log.h"

#include <cmath>

namespace rw {

const char* setting_kind_name(SettingKind kind) {
    switch (kind) {
    case SettingKind::Bool:
        return "bool";
    case SettingKind::Int:
        return "integer";
    case SettingKind::Real:
        return "real";
    case SettingKind::Text:
        return "text";
    case SettingKind::Vec2:
        return "Vec2";
    case SettingKind::Color:
        return "Color";
    case SettingKind::Enum:
        return "enum";
    case SettingKind::NodePath:
        return "node path";
    case SettingKind::NodePathList:
        return "list of node paths";
    case SettingKind::ResourcePath:
        return "resource path";
    case SettingKind::PointList:
        return "list of points";
    case SettingKind::TextList:
        return "list of texts";
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler can warn
    // about a kind the switch leaves out.
    return "?";
}

namespace {

// Both bounds are inclusive. Callers rely on the size check before they index the list.
bool numbers(const VariantList& l, size_t min_n, size_t max_n) {
    if (l.size() < min_n || l.size() > max_n) {
        return false;
    }
    for (const Variant& v : l) {
        if (!v.is_number()) {
            return false;
        }
    }
    return true;
}

// Takes six or eight hex digits after '#', in either case. "#ff8000" gives 255, 128, 0 and alpha
// 255.
std::optional<Color> parse_hex_color(std::string_view s) {
    if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9)) {
        return std::nullopt;
    }
    int c[4] = {0, 0, 0, 255};
    // i is the position just before a digit pair, so the digits are s[i + 1] and s[i + 2]. With 7
    // characters i runs 0, 2, 4 and alpha keeps its preset 255; with 9 it also reaches 6 and fills
    // c[3].
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char h = s[i + k];
            int d = (h >= '0' && h <= '9')   ? h - '0'
                    : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                    : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                             : -1;
            if (d < 0) {
                return std::nullopt;
            }
            v = v * 16 + d;
        }
        c[i / 2] = v;
    }
    return Color::rgb8(c[0], c[1], c[2], c[3]);
}

// Returns nullopt_t so that a caller can report and fail in one return statement. A null `why`
// skips the formatting.
std::nullopt_t mismatch(const SettingInfo& info, const Variant& value, std::string* why) {
    if (why) {
        *why = fmt::format("expects {} but got {}", setting_kind_name(info.kind),
                           Variant::type_name(value.type()));
    }
    return std::nullopt;
}

} // namespace

// A case that cannot use the value breaks out of the switch to the shared mismatch report at the
// end; values already in the right form are copied unchanged.
std::optional<Variant> convert_setting(const SettingInfo& info, const Variant& value,
                                       std::string* why) {
    switch (info.kind) {
    case SettingKind::Bool:
        if (value.is_bool()) {
            return std::optional<Variant>(std::in_place, value);
        }
        break;
    case SettingKind::Int:
        if (value.is_int()) {
            return std::optional<Variant>(std::in_place, value);
        }
        if (value.is_real()) {
            double d = value.as_real();
            // 3.0 becomes 3, while 3.5, NaN and the infinities are refused. The magnitude limit
            // stays below the int64_t maximum (about 9.22e18), because casting a real outside that
            // range is undefined.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
                return Variant(static_cast<int64_t>(d));
            }
        }
        break;
    case SettingKind::Real:
        if (value.is_number()) {
            return Variant(value.as_real());
        }
        break;
    case SettingKind::Text:
    case SettingKind::ResourcePath:
    case SettingKind::NodePath:
        if (value.is_text()) {
            return std::optional<Variant>(std::in_place, value);
        }
        break;
    case SettingKind::Vec2:
        if (value.is_vec2()) {
            return std::optional<Variant>(std::in_place, value);
        }
        if (value.is_list() && numbers(value.as_list(), 2, 2)) {
            const VariantList& l = value.as_list();
            return Variant(Vec2(float(l[0].as_real()), float(l[1].as_real())));
        }
        if (value.is_dict()) {
            const Dictionary& d = value.as_dict();
            const Variant* x = d.find("x");
            const Variant* y = d.find("y");
            // The size test refuses extra keys: {"x": 1, "y": 2, "z": 3} is a mismatch, not a
            // point with z dropped.
            if (d.size() == 2 && x && y && x->is_number() && y->is_number()) {
                return Variant(Vec2(float(x->as_real()), float(y->as_real())));
            }
        }
        break;
    case SettingKind::Color:
        if (value.is_color()) {
            return std::optional<Variant>(std::in_place, value);
        }
        if (value.is_list() && numbers(value.as_list(), 3, 4)) {
            const VariantList& l = value.as_list();
            // List components are passed on unscaled and unclamped, so [1, 0.5, 0] becomes
            // Color(1, 0.5, 0, 1). Only the hex form counts in 0 to 255.
            float a = l.size() == 4 ? float(l[3].as_real()) : 1.0f;
            return Variant(
                Color(float(l[0].as_real()), float(l[1].as_real()), float(l[2].as_real()), a));
        }
        if (value.is_text()) {
            if (auto c = parse_hex_color(value.as_text())) {
                return Variant(*c);
            }
        }
        break;
    case SettingKind::Enum:
        if (value.is_text()) {
            const std::string name = value.as_text();
            // The match is exact, including case, and the result is the position: with {"nearest",
            // "linear"}, "linear" gives 1. An index given as a number is refused.
            for (size_t i = 0; i < info.enum_names.size(); ++i) {
                if (info.enum_names[i] == name) {
                    return Variant(static_cast<int64_t>(i));
                }
            }
            // The type was right but the name was not, so this lists the accepted names instead of
            // using the general mismatch text.
            if (why) {
                std::string names;
                for (const auto& n : info.enum_names) {
                    names += (names.empty() ? "" : ", ") + n;
                }
                *why = fmt::format("'{}' is not one of: {}", name, names);
            }
            return std::nullopt;
        }
        break;
    case SettingKind::PointList:
        if (value.is_list()) {
            // Each element goes through the Vec2 rules, so [[1, 2], {"x": 3, "y": 4}] gives two
            // points. One bad element fails the whole list, reported against the list; an empty
            // list is accepted.
            SettingInfo point;
            point.kind = SettingKind::Vec2;
            VariantList out;
            for (const Variant& v : value.as_list()) {
                std::optional<Variant> p = convert_setting(point, v, nullptr);
                if (!p) {
                    return mismatch(info, value, why);
                }
                out.push_back(std::move(*p));
            }
            return Variant(std::move(out));
        }
        break;
    case SettingKind::NodePathList:
    case SettingKind::TextList:
        if (value.is_list()) {
            for (const Variant& v : value.as_list()) {
                if (!v.is_text()) {
                    return mismatch(info, value, why);
                }
            }
            return std::optional<Variant>(std::in_place, value);
        }
        break;
    }
    return mismatch(info, value, why);
}

// Only warns; the entry stays registered either way. `add` calls this before the builder adds any
// settings.
void ClassRegistry::check_registration(const ClassInfo& info) const {
    if (!info.base.empty() && !find(info.base)) {
        log::warning("Class '{}' is registered before its base '{}'", info.name, info.base);
    }
    if (info.factory) {
        // Builds a real node just to ask its type name and destroys it at the end of the block, so
        // T's constructor and destructor run during registration.
        auto probe = info.factory();
        if (std::string_view(probe->type_name()) != info.name) {
            log::warning("Class registered as '{}' reports its type as '{}'", info.name,
                         probe->type_name());
        }
    }
}

const ClassInfo* ClassRegistry::find(std::string_view type) const {
    auto it = classes_.find(type);
    return it == classes_.end() ? nullptr : &it->second;
}

std::unique_ptr<Node> ClassRegistry::create(std::string_view type) const {
    const ClassInfo* info = find(type);
    if (!info || !info->factory) {
        return nullptr;
    }
    return info->factory();
}

// `type` must itself be registered, even when both names are equal. A base that is named but not
// registered is never matched.
bool ClassRegistry::is_a(std::string_view type, std::string_view base) const {
    // The depth bound guards against a registration loop (A based on B based on A).
    const ClassInfo* info = find(type);
    // Checks at most 64 entries: the type itself and up to 63 bases.
    for (int depth = 0; info && depth < 64; ++depth) {
        if (info->name == base) {
            return true;
        }
        info = info->base.empty() ? nullptr : find(info->base);
    }
    return false;
}

namespace {
// `member` selects which of ClassInfo's maps to search. The result points into the registry, and
// registering that class again clears its maps, so don't keep the pointer across that.
template <class M>
const typename M::mapped_type* find_in_chain(const ClassRegistry& reg, std::string_view type,
                                             std::string_view key, M ClassInfo::*member) {
    const ClassInfo* info = reg.find(type);
    for (int depth = 0; info && depth < 64; ++depth) {
        const M& map = info->*member;
        auto it = map.find(key);
        if (it != map.end()) {
            return &it->second;
        }
        info = info->base.empty() ? nullptr : reg.find(info->base);
    }
    return nullptr;
}
} // namespace

const SettingInfo* ClassRegistry::find_setting(std::string_view type,
                                               std::string_view setting) const {
    return find_in_chain(*this, type, setting, &ClassInfo::settings);
}

const SignalInfo* ClassRegistry::find_signal(std::string_view type, std::string_view signal) const {
    return find_in_chain(*this, type, signal, &ClassInfo::signals);
}

const HandlerInfo* ClassRegistry::find_handler(std::string_view type,
                                               std::string_view handler) const {
    return find_in_chain(*this, type, handler, &ClassInfo::handlers);
}

std::vector<const SceneContract*> ClassRegistry::contracts(std::string_view type) const {
    std::vector<const SceneContract*> out;
    const ClassInfo* info = find(type);
    for (int depth = 0; info && depth < 64; ++depth) {
        if (info->contract) {
            // The walk goes from derived to base, so inserting at the front puts the base first:
            // for C based on B based on A, out grows as C, then B C, then A B C.
            out.insert(out.begin(), info->contract.get());
        }
        info = info->base.empty() ? nullptr : find(info->base);
    }
    return out;
}

// Names come out sorted, as the map keeps them, and include types without a factory.
std::vector<std::string> ClassRegistry::type_names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : classes_) {
        out.push_back(name);
    }
    return out;
}

void register_scene_types(ClassRegistry& registry) {
    // The order of the mode names matters: the setter receives the index cast to its parameter
    // type, so "always" arrives as 3.
    registry.add<Node>("Node")
        .enum_setting("process_mode", {"inherit", "pausable", "when_paused", "always", "disabled"},
                      &Node::set_process_mode)
        .setting("process", &Node::set_process)
        .setting("physics_process", &Node::set_physics_process)
        .signal("ready", &Node::ready)
        .signal("tree_entered", &Node::tree_entered)
        .signal("tree_exiting", &Node::tree_exiting)
        .signal("tree_exited", &Node::tree_exited)
        .signal("renamed", &Node::renamed)
        .handler("queue_free", &Node::queue_free);
}

} // namespace rw

namespace rw::detail {

// Defined here rather than in the header, so the templates there can log without including the log
// header.
void report_wrong_kind(const Node& node, std::string_view member) {
    log::warning("'{}' ({}) has no '{}'", node.name(), node.type_name(), member);
}

} // namespace rw::detail
