#pragma once
// Property animation. A tween is a list of steps; each step is a group of
// tweeners that run side by side, and the tween moves to the next step when
// all of them are done, carrying the leftover time of the frame into it.
//
//   auto* t = node->create_tween();
//   t->tween_property(sprite, &Sprite::modulate, &Sprite::set_modulate, Color{1, 1, 1, 0}, 0.5);
//   t->parallel()->tween_property(...);   // joins the previous step
//   t->tween_interval(0.2);
//   t->tween_callback([] { ... });
//
// Rules the game relies on:
// - A tween belongs to the node that created it and dies with it.
// - It first advances at the next frame; a property tweener reads its start
//   value when it first advances, so a value set right after creating the
//   tween is where it begins.
// - All running tweens advance every frame, after the per-frame callbacks, in
//   the order they were created: on a shared property the newest one decides
//   the value while it runs, and an older, longer one goes on to its own end.
// - A tween is freed when it finishes or is killed; keep a NodeRef<Tween>
//   across frames, never the raw pointer.

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/easing.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace rw {

class Node;
class SceneTree;

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, Vec2> ||
    std::same_as<T, Color>;

class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

protected:
    Tweener() = default;
    friend class Tween;
    // The tweener's step begins (again, on a new loop).
    virtual void start() { elapsed_ = 0.0; }
    // Advances by `delta`. Returns true while still running; when done, sets
    // `delta` to the part of it that was not needed.
    virtual bool step(double& delta) = 0;

    double elapsed_ = 0.0;
};

// Moves a property from its start value to a final value.
class PropertyTweener : public Tweener {
public:
    PropertyTweener& set_trans(TransitionType trans) {
        trans_ = trans;
        return *this;
    }
    PropertyTweener& set_ease(EaseType ease) {
        ease_ = ease;
        return *this;
    }
    // Waits this long (within its step) before moving.
    PropertyTweener& set_delay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    // Starts from `value` instead of the property's value.
    template <TweenValue T> PropertyTweener& from(T value);
    // The final value is an offset from the start value.
    PropertyTweener& as_relative() {
        channel_->relative = true;
        return *this;
    }

    struct Channel {
        virtual ~Channel() = default;
        virtual bool target_alive() const = 0;
        virtual void capture() = 0;
        virtual void apply(double weight) = 0;
        bool relative = false;
        bool has_from = false;
    };
    template <TweenValue T> struct TypedChannel;

    PropertyTweener(std::unique_ptr<Channel> channel, double duration, TransitionType trans,
                    EaseType ease)
        : channel_(std::move(channel)), duration_(duration), trans_(trans), ease_(ease) {}

protected:
    void start() override;
    bool step(double& delta) override;

private:
    std::unique_ptr<Channel> channel_;
    double duration_;
    double delay_ = 0.0;
    TransitionType trans_;
    EaseType ease_;
    bool captured_ = false;
};

template <TweenValue T> struct PropertyTweener::TypedChannel : PropertyTweener::Channel {
    std::function<T()> get;
    std::function<void(const T&)> set;
    std::weak_ptr<const void> guard;
    bool guarded = false;
    T start{}, target{}, from_value{};

    bool target_alive() const override { return !guarded || !guard.expired(); }
    void capture() override { start = has_from ? from_value : get(); }
    void apply(double weight) override {
        T end = relative ? start + target : target;
        if constexpr (std::same_as<T, double>) {
            set(start + (end - start) * weight);
        } else {
            set(start + (end - start) * static_cast<float>(weight));
        }
    }
};

template <TweenValue T> PropertyTweener& PropertyTweener::from(T value) {
    if (auto* typed = dynamic_cast<TypedChannel<T>*>(channel_.get())) {
        typed->from_value = value;
        typed->has_from = true;
    } else {
        log::error("Tween: from() value has another type than the property");
    }
    return *this;
}

// Lets time pass within a step.
class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds) : duration_(seconds) {}

protected:
    bool step(double& delta) override;

private:
    double duration_;
};

// Calls a function when its step reaches it (after an optional delay).
class CallbackTweener : public Tweener {
public:
    CallbackTweener(std::function<void()> fn, const Object* guard)
        : fn_(std::move(fn)), guarded_(guard != nullptr) {
        if (guard) {
            guard_ = guard->life();
        }
    }
    CallbackTweener& set_delay(double seconds) {
        delay_ = seconds;
        return *this;
    }

protected:
    bool step(double& delta) override;

private:
    std::function<void()> fn_;
    std::weak_ptr<const void> guard_;
    bool guarded_;
    double delay_ = 0.0;
};

class Tween : public Object {
public:
    // Through a getter and a setter; `guard` (optional) is the object they
    // touch: once it is freed the tweener stops touching it.
    template <TweenValue T, std::invocable Get, class Set>
    PropertyTweener& tween_property(Get get, Set set, T final_value, double duration,
                                    const Object* guard = nullptr) {
        auto ch = std::make_unique<PropertyTweener::TypedChannel<T>>();
        ch->get = [g = std::move(get)]() -> T { return static_cast<T>(g()); };
        ch->set = [s = std::move(set)](const T& v) { s(v); };
        ch->target = final_value;
        if (guard) {
            ch->guard = guard->life();
            ch->guarded = true;
        }
        return add_property(std::move(ch), duration);
    }
    // Through member functions of an object, guarded by the object's life:
    //   tween_property(node, &Node2D::position, &Node2D::set_position, Vec2{..}, 0.3)
    template <class C, class G, class S>
    requires std::is_member_function_pointer_v<G> && std::derived_from<C, Object> PropertyTweener&
    tween_property(C* obj, G getter, S setter,
                   std::decay_t<std::invoke_result_t<G, const C&>> final_value, double duration) {
        using T = std::decay_t<std::invoke_result_t<G, const C&>>;
        if (!obj) {
            log::error("Tween: tween_property on a missing object");
            return tween_method<T>([](T) {}, final_value, final_value, duration);
        }
        return tween_property<T>([obj, getter]() -> T { return std::invoke(getter, *obj); },
                                 [obj, setter](const T& v) { std::invoke(setter, *obj, v); },
                                 final_value, duration, obj);
    }
    // Calls `fn` with values going from `from` to `to`.
    template <TweenValue T, class Fn>
    PropertyTweener& tween_method(Fn fn, T from, T to, double duration,
                                  const Object* guard = nullptr) {
        auto& tw = tween_property<T>([from] { return from; }, std::move(fn), to, duration, guard);
        return tw;
    }
    IntervalTweener& tween_interval(double seconds);
    // `guard` (optional): skip the call once that object is freed.
    CallbackTweener& tween_callback(std::function<void()> fn, const Object* guard = nullptr);

    // All tweeners added from now on run side by side (true) or in sequence.
    Tween* set_parallel(bool parallel = true);
    // The next tweener joins the step of the previous one.
    Tween* parallel();
    // The next tweener starts a new step even when the tween is parallel.
    Tween* chain();
    // How many times the steps run; 0 repeats forever.
    Tween* set_loops(int loops = 0);
    // Defaults for tweeners added from now on.
    Tween* set_trans(TransitionType trans);
    Tween* set_ease(EaseType ease);
    Tween* set_speed_scale(double scale);

    // Stops for good, without `finished`; freed at the end of the tween pass.
    void kill();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool is_running() const { return alive_ && !paused_; }
    // False once finished or killed.
    bool is_valid() const { return alive_; }
    int loops_done() const { return loops_done_; }
    Node* bound_node() const { return node_.get(); }

    Signal<> finished;
    Signal<int> step_finished;
    Signal<int> loop_finished;

    // Advances by `delta` seconds (called by the tree). Returns false when done.
    bool step(double delta);

    explicit Tween(Node* bound, uint64_t created_frame);
    uint64_t created_frame() const { return created_frame_; }

private:
    PropertyTweener& add_property(std::unique_ptr<PropertyTweener::Channel> ch, double duration);
    template <class T> T& add(std::unique_ptr<T> tweener);
    void start_step();

    NodeRef<Node> node_;
    uint64_t created_frame_;
    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t current_ = 0;
    bool started_ = false;
    bool alive_ = true;
    bool paused_ = false;
    bool parallel_all_ = false;
    bool join_next_ = false;
    bool chain_next_ = false;
    int loops_ = 1;
    int loops_done_ = 0;
    double speed_ = 1.0;
    TransitionType trans_ = TransitionType::Linear;
    EaseType ease_ = EaseType::InOut;
};

} // namespace rw
