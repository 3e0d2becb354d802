#pragma once
// A backdrop panel (rounded corners, border); its children are placed by
// their anchors inside it. It stops the pointer.

#include "engine/ui/control.h"
#include "engine/ui/panel_style.h"

namespace rw {

class Panel : public WithPanelStyle<Control> {
public:
    explicit Panel(std::string name = {}) : WithPanelStyle<Control>(std::move(name)) {}
    const char* type_name() const override { return "Panel"; }
};

} // namespace rw
