#pragma once
// Keeps each child at its minimum size in its middle.

#include "engine/ui/container.h"

namespace rw {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {}) : Container(std::move(name)) {}
    const char* type_name() const override { return "CenterContainer"; }

    Vec2 get_minimum_size() const override { return largest_child_minimum(); }

protected:
    void _sort_children() override;
};

} // namespace rw
