#pragma once
// A backdrop panel that sizes itself around its children, keeping them
// inside its style's content margins. It stops the pointer.

#include "engine/ui/container.h"
#include "engine/ui/panel_style.h"

namespace rw {

class PanelContainer : public WithPanelStyle<Container> {
public:
    explicit PanelContainer(std::string name = {});
    const char* type_name() const override { return "PanelContainer"; }

    Vec2 get_minimum_size() const override {
        return largest_child_minimum() + style().margin_size();
    }

protected:
    void _sort_children() override;
};

} // namespace rw
