#pragma once
// The level's view of its restoration director (the child `EcoPolishDirector`
// the level creates when ready): it is set up with the level's pieces once and
// told the era on every world-state update. A director node that does not
// implement this is left alone. `player` is the robot; when it carries a
// camera (CameraHolder), the director shakes that camera.

namespace rw {
class CanvasModulate;
class Node;
class Node2D;
} // namespace rw

namespace rewild {

class LevelDirector {
public:
    virtual ~LevelDirector() = default;
    virtual void setup(rw::Node* level, rw::Node2D* world, rw::Node2D* player,
                       rw::CanvasModulate* canvas_modulate) = 0;
    virtual void set_future_state(bool is_future) = 0;
};

} // namespace rewild
