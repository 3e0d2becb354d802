#pragma once
// The HUD's texts and numbers: translation by key through the tree `from` is
// in (the one place the HUD reaches the translation service; outside a tree
// the key itself), percentages rounded for display and the restoration
// milestones.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {
class Node;
}

namespace rewild {

std::string hud_text(const rw::Node& from, std::string_view key);
std::string hud_text(const rw::Node& from, std::string_view key, int64_t arg);
std::string hud_text(const rw::Node& from, std::string_view key, std::string_view arg);

// To the nearest whole number, halves away from zero (12.5 -> 13, -12.5 -> -13).
int64_t round_percent(double percent);

// The notice key of the lowest threshold (25, 50, 75 %) that a report from
// `previous` to `current` rises past, or nullptr when it crosses none.
const char* restoration_milestone(double previous, double current);

} // namespace rewild
