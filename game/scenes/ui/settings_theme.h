#pragma once
// The settings panel's denser look: the default theme with lower widgets and
// slightly smaller texts, so that every setting and the seven key rows fit on
// one 720 px screen with room for one more row.

#include <memory>

namespace rw {
struct Theme;
}

namespace rewild {

std::shared_ptr<const rw::Theme> settings_theme();

} // namespace rewild
