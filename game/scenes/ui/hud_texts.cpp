/*
 * Supplies the HUD's wording and number rules. The hud_text overloads differ only in the argument
 * they pass on to one shared translate helper, while the percentage functions work on plain
 * numbers and need no tree.
 */
#include "game/scenes/ui/hud_texts.h"

#include "engine/i18n/translation_server.h"
#include "engine/scene/node.h"

#include <array>
#include <cmath>

namespace rewild {

namespace {

template <class... A> std::string translate(const rw::Node& from, A... args) {
    if (rw::SceneTree* tree = from.tree()) {
        return rw::TranslationServer::of(*tree).translate(args...);
    }
    // Outside a tree a temporary server with nothing loaded into it answers.
    return rw::TranslationServer().translate(args...);
}

} // namespace

std::string hud_text(const rw::Node& from, std::string_view key) {
    return translate(from, key);
}

std::string hud_text(const rw::Node& from, std::string_view key, int64_t arg) {
    return translate(from, key, arg);
}

std::string hud_text(const rw::Node& from, std::string_view key, std::string_view arg) {
    return translate(from, key, arg);
}

int64_t round_percent(double percent) {
    // Infinity and NaN have no whole number to round to, so they become 0.
    if (!std::isfinite(percent)) {
        return 0;
    }
    return static_cast<int64_t>(std::llround(percent));
}

const char* restoration_milestone(double previous, double current) {
    struct Milestone {
        double threshold;
        const char* key;
    };
    static constexpr std::array<Milestone, 3> kMilestones = {{
        {25.0, "HUD_ENV_RECOVERING"},
        {50.0, "HUD_FUTURE_STABILIZED"},
        {75.0, "HUD_FUTURE_BLOOMING"},
    }};
    // Thresholds ascend and the first match wins: 20 to 60 gives the 25 notice only. Reaching 25
    // exactly counts, moving on from 25 does not, and a falling value gives none.
    for (const Milestone& m : kMilestones) {
        if (previous < m.threshold && current >= m.threshold) {
            return m.key;
        }
    }
    return nullptr;
}

} // namespace rewild
