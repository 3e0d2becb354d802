#pragma once
// The touch controls as the action names know them (MobileControls
// implements it): which actions have a button of their own, what each button
// reads, and whether the controls are on screen.

#include <array>
#include <string_view>

namespace rw {
class Display;
class Node;
} // namespace rw

namespace rewild {

class TouchButtons {
public:
    // The name the controls carry in a scene.
    static constexpr const char* kNodeName = "MobileControls";
    // A finger resting outside the controls holds this action.
    static constexpr const char* kPeekEra = "peek_era";

    struct ActionButton {
        std::string_view action;
        std::string_view label; // drawn as it stands, in every language
    };
    // Drawing and hit-test order.
    static constexpr std::array<ActionButton, 3> kActionButtons{
        {{"jump", "Jump"}, {"switch_time", "Time"}, {"interact", "Clean"}}};

    // The touch controls under `scene`, wherever its data puts them; null
    // when it has none.
    static const TouchButtons* find_in(const rw::Node& scene);

    virtual ~TouchButtons() = default;
    virtual bool is_active() const = 0;
    // Whether they show on `display`, known before they are ready (a sign
    // further up the level asks while it gets ready itself).
    virtual bool shows_on(const rw::Display& display) const = 0;
};

} // namespace rewild
