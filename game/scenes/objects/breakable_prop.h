#pragma once
// A prop whose body the robot breaks by standing on it: the robot calls this
// on the parent of a body named `PastBox` that it lands on. Props without it
// are left alone.

namespace rewild {

class BreakableProp {
public:
    virtual ~BreakableProp() = default;
    // Starts the break; callers do not wait for it.
    virtual void destroy_box_effect() = 0;
};

} // namespace rewild
