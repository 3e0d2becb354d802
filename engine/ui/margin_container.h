#pragma once
// Keeps its children `margin` pixels in from each of its edges.

#include "engine/ui/container.h"

namespace rw {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {}) : Container(std::move(name)) {}
    const char* type_name() const override { return "MarginContainer"; }

    float margin(Side side) const { return margins_[int(side)]; }
    void set_margin(Side side, float pixels);
    void set_margin_all(float pixels);

    Vec2 get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    float margins_[4] = {0, 0, 0, 0};
};

} // namespace rw
