#pragma once
// A prop whose body the robot breaks by standing on it. The robot treats the
// bodies in the group groups::kPastBoxes as boxes (it may not jump off them and
// pushes them sideways); landing on one calls destroy_box_effect on the
// box's parent when the parent has this interface.

namespace rewild {

class BreakableProp {
public:
    virtual ~BreakableProp() = default;
    // Starts the break; callers do not wait for it.
    virtual void destroy_box_effect() = 0;
};

} // namespace rewild
