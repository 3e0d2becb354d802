#pragma once
// A node that carries the camera following it (the robot): the restoration
// director shakes that camera at a cleanup and at a milestone.

namespace rw {
class Camera2D;
}

namespace rewild {

class CameraHolder {
public:
    virtual ~CameraHolder() = default;
    virtual rw::Camera2D* camera() const = 0;
};

} // namespace rewild
