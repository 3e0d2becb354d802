#!/bin/sh
# Renames the rule's plain fix would get wrong: it would meet a name already
# in scope (a private helper `_hud()` beside the local `hud` that holds its
# result, `_start_death()` beside the public `start_death()`), or shadow one.
# Run from the repository root before clang-tidy; each line names its file,
# and a line whose name is gone does nothing.
set -eu

# file old new: whole words, code and comments alike.
rename() {
    [ -f "$1" ] && grep -qw -- "$2" "$1" || return 0
    sed -i "s/\\b$2\\b/$3/g" "$1"
}
# The same, in a class's header and source.
rename_pair() {
    rename "$1.h" "$2" "$3"
    rename "$1.cpp" "$2" "$3"
}

rename_pair game/scenes/maps/level_base _hud find_hud
rename_pair game/datas/audio/audio_manager _server find_server
rename_pair game/scenes/ui/main_menu _resources find_resources
rename_pair game/scenes/ui/ending_screen _look current_look
rename_pair game/scenes/maps/era_peek _current_layer current_tile_layer
rename_pair game/datas/audio/audio_catalogue _lower_paths lowercase_paths
rename_pair game/systems/presentation/eco_polish_director _shake_camera shake_level_camera
rename_pair game/scenes/player/player _start_death begin_death

# The effects' picture sizes, which the inner `w` and `h` would shadow.
rename engine/render/screen_effects.h H img_h
for f in engine/render/screen_effects_glitch.cpp engine/render/screen_effects_tunnel.cpp; do
    rename "$f" W img_w
    rename "$f" H img_h
    rename "$f" BW blocks_w
    rename "$f" BH blocks_h
done
# A blend mode's tag in a lambda, beside the parameter `m` (the templates'
# own `M` stays).
for f in engine/render/software_renderer_blit.cpp engine/render/software_renderer_triangle.cpp; do
    sed -i 's/(auto M)/(auto mode_tag)/; s/decltype(M)/decltype(mode_tag)/g' "$f"
done
