#pragma once
// The touch controls as the action names know them (MobileControls
// implements it): which actions have a button of their own, what each button
// reads, and whether the controls are on screen now.

#include <array>
#include <string_view>

namespace rewild {

class TouchButtons {
public:
    // The name the controls carry in a scene.
    static constexpr const char* NODE_NAME = "MobileControls";
    // A finger resting outside the controls holds this action.
    static constexpr const char* PEEK_ERA = "peek_era";

    struct ActionButton {
        std::string_view action;
        std::string_view label; // drawn as it stands, in every language
    };
    // Drawing and hit-test order.
    static constexpr std::array<ActionButton, 3> ACTION_BUTTONS{
        {{"jump", "Jump"}, {"switch_time", "Time"}, {"interact", "Clean"}}};

    virtual ~TouchButtons() = default;
    virtual bool is_active() const = 0;
};

} // namespace rewild
