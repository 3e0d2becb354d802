#pragma once
// What scene files may name: a registered type gives a factory, the settings a
// scene may set, the signals a scene may connect from and the handlers it may
// connect to. A type inherits its base's settings, signals and handlers.
//
// Registration lives next to each class, in its own .cpp, as a static
// `register_type(ClassRegistry&)`; each module has a
// `register_<module>_types(ClassRegistry&)` that the app calls at start (no
// static initialisers: static libraries would drop them). For example:
//
//   void Sprite2D::register_type(ClassRegistry& r) {
//       r.add<Sprite2D>("Sprite2D", "Node2D")
//           .resource("texture", &Sprite2D::set_texture_path)
//           .setting("centered", &Sprite2D::set_centered)
//           .enum_setting("filter", {"nearest", "linear"}, &Sprite2D::set_filter)
//           .node_path("target", &Sprite2D::set_target)
//           .signal("frame_changed", &Sprite2D::frame_changed)
//           .handler("_on_timeout", &Sprite2D::_on_timeout);
//   }
//
// The kind of a setting follows its setter's parameter: bool, any integer,
// float/double, std::string (text), Vec2, Color, std::vector<Vec2> (a list of
// points), std::vector<std::string> (a list of texts). Node paths are resolved
// after the whole scene is instanced, relative to the node being set, and may
// use %Name. Resource paths reach the setter as text; the class loads them.
//
// A handler receives the signal's arguments (same types, after removing
// references and const), or none at all.
//
// A class may also hand over its scene contract (engine/scene/scene_contract.h):
// the children it needs and the groups it joins. The instancer checks every
// node it builds against the contracts of its type and of its base types.

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_contract.h"
#include "engine/scene/scene_tree.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace rw {

enum class SettingKind {
    Bool,
    Int,
    Real,
    Text,
    Vec2,
    Color,
    Enum,
    NodePath,
    NodePathList,
    ResourcePath,
    PointList,
    TextList
};
const char* setting_kind_name(SettingKind kind);

struct SettingInfo {
    std::string name;
    SettingKind kind = SettingKind::Text;
    std::vector<std::string> enum_names; // Enum: the index is what the setter gets
    // Value kinds. The value has been converted already (see convert_setting).
    std::function<void(Node&, const Variant&)> set_value;
    // NodePath: false when the node is not of the class the setter wants.
    std::function<bool(Node&, Node*)> set_node;
    // NodePathList: every path that resolved, in order.
    std::function<void(Node&, const std::vector<Node*>&)> set_nodes;
};

// Converts a value from a scene file (or a map's custom property) to the form
// the setter takes: Bool -> bool; Int -> integer (a real with no fraction is
// accepted); Real -> real; Text, ResourcePath, NodePath -> text; Vec2 from
// [x, y] or {"x": .., "y": ..}; Color from [r, g, b(, a)], "#rrggbb(aa)" or a
// Color; Enum from one of its names -> its index; NodePathList and TextList
// from a list of texts; PointList from a list of points, each as a Vec2 is
// given -> a list of Vec2. nullopt with `why` when the value does not fit.
std::optional<Variant> convert_setting(const SettingInfo& info, const Variant& value,
                                       std::string* why);

struct HandlerInfo {
    std::string name;
    std::type_index args = typeid(std::tuple<>); // std::tuple of the decayed parameter types
    size_t arity = 0;
    // A std::function<void(decayed params...)> bound to `target`, in a std::any.
    std::function<std::any(Node& target)> bind;
};

struct SignalInfo {
    std::string name;
    std::type_index args = typeid(std::tuple<>);
    // Connects the handler, bound to `to`, to this signal of `from`. The
    // connection lives as long as both nodes. false with `why` on a mismatch.
    std::function<bool(Node& from, Node& to, const HandlerInfo& handler, std::string* why)> connect;
};

struct ClassInfo {
    std::string name;
    std::string base;
    std::function<std::unique_ptr<Node>()> factory; // empty for abstract types
    std::map<std::string, SettingInfo, std::less<>> settings;
    std::map<std::string, SignalInfo, std::less<>> signals;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::shared_ptr<const SceneContract> contract; // none for most engine types
};

namespace detail {
template <class V> constexpr SettingKind setting_kind_of() {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, bool>) {
        return SettingKind::Bool;
    } else if constexpr (std::is_integral_v<D>) {
        return SettingKind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
        return SettingKind::Real;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return SettingKind::Text;
    } else if constexpr (std::is_same_v<D, Vec2>) {
        return SettingKind::Vec2;
    } else if constexpr (std::is_same_v<D, Color>) {
        return SettingKind::Color;
    } else if constexpr (std::is_same_v<D, std::vector<Vec2>>) {
        return SettingKind::PointList;
    } else if constexpr (std::is_same_v<D, std::vector<std::string>>) {
        return SettingKind::TextList;
    } else {
        static_assert(sizeof(D) == 0, "unsupported setting type");
    }
}
// Logs one line: a setting or signal of one class was used on a node of
// another kind (a canvas setting on a physics body, say).
void report_wrong_kind(const Node& node, std::string_view member);
// Node as the class that declares a member; nodes are cast at run time
// because Node is a virtual base of the 2D canvas kinds.
template <class U> U* node_as(Node& n, std::string_view member) {
    U* self = dynamic_cast<U*>(&n);
    if (!self) {
        report_wrong_kind(n, member);
    }
    return self;
}
template <class V> V variant_as(const Variant& v) {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, bool>) {
        return v.as_bool();
    } else if constexpr (std::is_integral_v<D>) {
        return static_cast<D>(v.as_int());
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(v.as_real());
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v.as_text();
    } else if constexpr (std::is_same_v<D, Vec2>) {
        return v.as_vec2();
    } else if constexpr (std::is_same_v<D, Color>) {
        return v.as_color();
    } else if constexpr (std::is_same_v<D, std::vector<Vec2>>) {
        D out;
        for (const Variant& p : v.as_list()) {
            out.push_back(p.as_vec2());
        }
        return out;
    } else if constexpr (std::is_same_v<D, std::vector<std::string>>) {
        D out;
        for (const Variant& t : v.as_list()) {
            out.push_back(t.as_text());
        }
        return out;
    }
}
} // namespace detail

// Fluent registration of one class; see the example at the top.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class U, class R, class V>
    ClassBuilder& setting(std::string name, R (U::*setter)(V)) {
        static_assert(std::is_base_of_v<U, T>);
        SettingInfo s;
        s.name = name;
        s.kind = detail::setting_kind_of<V>();
        s.set_value = [setter, name](Node& n, const Variant& v) {
            if (U* self = detail::node_as<U>(n, name)) {
                (self->*setter)(detail::variant_as<std::decay_t<V>>(v));
            }
        };
        return add_setting(std::move(s));
    }
    // A setting through any callable fn(T&, V).
    template <class V, class F> ClassBuilder& setting_fn(std::string name, F fn) {
        SettingInfo s;
        s.name = name;
        s.kind = detail::setting_kind_of<V>();
        s.set_value = [fn, name](Node& n, const Variant& v) {
            if (T* self = detail::node_as<T>(n, name)) {
                fn(*self, detail::variant_as<std::decay_t<V>>(v));
            }
        };
        return add_setting(std::move(s));
    }
    // Scene files name the value; the setter gets its index (int or enum).
    template <class U, class R, class E>
    ClassBuilder& enum_setting(std::string name, std::vector<std::string> names,
                               R (U::*setter)(E)) {
        static_assert(std::is_base_of_v<U, T>);
        SettingInfo s;
        s.name = name;
        s.kind = SettingKind::Enum;
        s.enum_names = std::move(names);
        s.set_value = [setter, name](Node& n, const Variant& v) {
            if (U* self = detail::node_as<U>(n, name)) {
                (self->*setter)(static_cast<std::decay_t<E>>(v.as_int()));
            }
        };
        return add_setting(std::move(s));
    }
    template <class U, class R, class S>
    ClassBuilder& resource(std::string name, R (U::*setter)(S)) {
        static_assert(std::is_base_of_v<U, T>);
        SettingInfo s;
        s.name = name;
        s.kind = SettingKind::ResourcePath;
        s.set_value = [setter, name](Node& n, const Variant& v) {
            if (U* self = detail::node_as<U>(n, name)) {
                (self->*setter)(v.as_text());
            }
        };
        return add_setting(std::move(s));
    }
    // The setter takes P* for some node class P; a node of another class is an error.
    template <class U, class R, class P>
    ClassBuilder& node_path(std::string name, R (U::*setter)(P*)) {
        static_assert(std::is_base_of_v<U, T> && std::is_base_of_v<Node, P>);
        SettingInfo s;
        s.name = name;
        s.kind = SettingKind::NodePath;
        s.set_node = [setter, name](Node& n, Node* target) {
            P* typed = dynamic_cast<P*>(target);
            if (target && !typed) {
                return false;
            }
            U* self = detail::node_as<U>(n, name);
            if (self) {
                (self->*setter)(typed);
            }
            return self != nullptr;
        };
        return add_setting(std::move(s));
    }
    template <class U, class R, class L>
    ClassBuilder& node_paths(std::string name, R (U::*setter)(L)) {
        static_assert(std::is_base_of_v<U, T>);
        SettingInfo s;
        s.name = name;
        s.kind = SettingKind::NodePathList;
        s.set_nodes = [setter, name](Node& n, const std::vector<Node*>& targets) {
            if (U* self = detail::node_as<U>(n, name)) {
                (self->*setter)(targets);
            }
        };
        return add_setting(std::move(s));
    }

    template <class U, class... A> ClassBuilder& signal(std::string name, Signal<A...> U::*member) {
        static_assert(std::is_base_of_v<U, T>);
        SignalInfo s;
        s.name = name;
        s.args = typeid(std::tuple<std::decay_t<A>...>);
        s.connect = [member, name](Node& from, Node& to, const HandlerInfo& h, std::string* why) {
            U* self = detail::node_as<U>(from, name);
            if (!self) {
                return false;
            }
            Signal<A...>& sig = self->*member;
            std::any bound = h.bind(to);
            if (h.arity == 0) {
                auto* f = std::any_cast<std::function<void()>>(&bound);
                if (!f) {
                    return false;
                }
                sig.connect_fn(&to, [fn = *f](A...) { fn(); });
                return true;
            }
            using Fn = std::function<void(std::decay_t<A>...)>;
            auto* f = std::any_cast<Fn>(&bound);
            if (!f || h.args != std::type_index(typeid(std::tuple<std::decay_t<A>...>))) {
                if (why) {
                    *why = "handler '" + h.name + "' does not take the arguments of signal '" +
                           name + "'";
                }
                return false;
            }
            sig.connect_fn(&to, [fn = *f](A... args) { fn(args...); });
            return true;
        };
        info_.signals[s.name] = std::move(s);
        return *this;
    }

    template <class U, class R, class... A>
    ClassBuilder& handler(std::string name, R (U::*method)(A...)) {
        static_assert(std::is_base_of_v<U, T>);
        HandlerInfo h;
        h.name = name;
        h.args = typeid(std::tuple<std::decay_t<A>...>);
        h.arity = sizeof...(A);
        h.bind = [method](Node& target) -> std::any {
            U* self = dynamic_cast<U*>(&target);
            if (!self) {
                return {};
            }
            return std::function<void(std::decay_t<A>...)>(
                [self, method](std::decay_t<A>... args) { (self->*method)(args...); });
        };
        info_.handlers[h.name] = std::move(h);
        return *this;
    }

    // The children and groups the class needs of its scene.
    ClassBuilder& contract(const SceneContract& contract) {
        info_.contract = std::make_shared<const SceneContract>(contract);
        return *this;
    }

    ClassInfo& info() { return info_; }

private:
    ClassBuilder& add_setting(SettingInfo s) {
        info_.settings[s.name] = std::move(s);
        return *this;
    }
    ClassInfo& info_;
};

class ClassRegistry {
public:
    // The tree's registry, which the app and the game fill at start; read-only
    // afterwards, so the loader thread may read it. Tests may build their own.
    static ClassRegistry& of(SceneTree& tree) { return tree.attached<ClassRegistry>(); }

    // Registers (or re-registers) `name` with base type `base` ("" for none).
    // T must derive from Node and report `name` from type_name().
    template <class T> ClassBuilder<T> add(std::string name, std::string base = {}) {
        static_assert(std::is_base_of_v<Node, T>);
        ClassInfo& info = classes_[name];
        info = ClassInfo{};
        info.name = name;
        info.base = std::move(base);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.factory = [] { return std::unique_ptr<Node>(std::make_unique<T>()); };
        }
        check_registration(info);
        return ClassBuilder<T>(info);
    }

    // Makes the registered `name` build a T from now on, keeping its base,
    // settings, signals and handlers (T is a kind derived from the registered
    // one, e.g. a drawn physics body). false for an unknown name.
    template <class T> bool set_factory(std::string_view name) {
        static_assert(std::is_base_of_v<Node, T> && std::is_default_constructible_v<T>);
        auto it = classes_.find(name);
        if (it == classes_.end()) {
            return false;
        }
        it->second.factory = [] { return std::unique_ptr<Node>(std::make_unique<T>()); };
        return true;
    }

    const ClassInfo* find(std::string_view type) const;
    bool has(std::string_view type) const { return find(type) != nullptr; }
    // A new node of the type, or nullptr for an unknown or abstract type.
    std::unique_ptr<Node> create(std::string_view type) const;
    // Whether `type` is `base` or inherits from it.
    bool is_a(std::string_view type, std::string_view base) const;
    // Lookups through the base chain.
    const SettingInfo* find_setting(std::string_view type, std::string_view setting) const;
    const SignalInfo* find_signal(std::string_view type, std::string_view signal) const;
    const HandlerInfo* find_handler(std::string_view type, std::string_view handler) const;
    // The scene contracts of `type` and its bases, the base's first.
    std::vector<const SceneContract*> contracts(std::string_view type) const;
    std::vector<std::string> type_names() const;

private:
    void check_registration(const ClassInfo& info) const;
    std::map<std::string, ClassInfo, std::less<>> classes_;
};

// The engine's own scene-level types (Node).
void register_scene_types(ClassRegistry& registry);

} // namespace rw
