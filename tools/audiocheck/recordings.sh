#!/bin/sh
# Records what a new player hears, with the game's own mix (rewild-sim
# --audio-out), and measures each recording with audiocheck: every level's
# replay, the main menu left alone for 60 s, and both endings for 50 s (the
# journey replays up to the ending screen, measured from its arrival).
# With --stems it records the levels again with only the footsteps, only the
# music or only the low-charge ticks in the audio folder and measures those.
#
#   tools/audiocheck/recordings.sh [--stems] [build folder]   (default build/dev)
#   KEEP=DIR keeps the WAV files in DIR.
set -eu
. "$(dirname "$0")/common.sh"
replays=tests/game/replays

# The levels: name, scene, replay, frames to the next scene.
levels="tutorial scenes/maps/tutorial/TutorialLevel tutorial_route 1383
level_1 scenes/maps/level_1/Level1 level_1_route 1814
level_2 scenes/maps/level_2/Level2 level_2_exit 1480
level_3 scenes/maps/level_3/Level3 level_3_ending 1666"
# The ending screen takes over after 6461 frames of either journey.
ending_frame=6461

# sim BUILD NAME FRAMES SCENE [INPUT]: records $out/NAME.wav.
sim() {
    input=""
    [ -n "${5:-}" ] && input="--input $5"
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$1/bin/rewild-sim" --frames "$3" --scene "$4" \
        $input --audio-out "$out/$2.wav" >/dev/null
}

echo "$levels" | while read -r name scene replay frames; do
    sim "$build" "$name" "$frames" "$scene" "$replays/$replay.input"
    measure "$out/$name.wav"
done
sim "$build" menu 3600 scenes/ui/main_menu
measure "$out/menu.wav"
for ending in good bad; do
    # The journey up to the ending screen, without the press that leaves it.
    awk -v end="$ending_frame" '$1 ~ /^[0-9]+$/ && $1 >= end { next } { print }' \
        "$replays/journey_$ending.input" >"$out/journey_$ending.input"
    sim "$build" "ending_$ending" $((ending_frame + 3000)) scenes/ui/main_menu \
        "$out/journey_$ending.input"
    measure --from "$(echo "$ending_frame / 60" | bc -l)" "$out/ending_$ending.wav"
done

if [ -n "$stems" ]; then
    steps="$(only steps 'carpet_moss|concrete')"
    music="$(only music 'music_calm|future_dark')"
    ticks="$(only ticks 'warning')"
    echo "$levels" | while read -r name scene replay frames; do
        for stem in steps music ticks; do
            eval "dir=\$$stem"
            sim "$dir" "${name}_$stem" "$frames" "$scene" "$replays/$replay.input"
            measure "$out/${name}_$stem.wav"
        done
    done
fi
