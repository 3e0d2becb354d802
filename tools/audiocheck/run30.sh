#!/bin/sh
# Renders the 30 s scripted run of the first level with the game's own mix
# and prints its loudness: integrated (LUFS), loudest 400 ms and true peak.
# With --stems it renders the run again with only some of the sounds in the
# audio folder (the effects, the music, the ambience, the drone) and prints
# each one's loudness, the drone's and the music's over the stretch where the
# charge is low and the music ducked.
#
#   tools/audiocheck/run30.sh [--stems] [build folder]   (default build/dev)
#   KEEP=DIR keeps the rendered WAV files in DIR.
set -eu
cd "$(dirname "$0")/../.."
stems=""
if [ "${1:-}" = "--stems" ]; then
    stems=1
    shift
fi
build="$(realpath "${1:-build/dev}")"
out="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] && cp "$out"/*.wav "$KEEP"/; rm -rf "$out"' EXIT
# Seconds of the run when the charge is low enough to duck the music.
ducked="--from 11 --to 12.8"

# Renders the run from the build-like folder $1 (bin/ and assets/) into $2.wav.
render() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$1/bin/rewild-sim" --frames 1800 \
        --scene scenes/maps/tutorial/TutorialLevel --input tools/audiocheck/run30.input \
        --audio-out "$out/$2.wav" >"$out/$2.json"
}

# A copy of the build named $1 whose audio folder holds only the listed
# files and folders (relative to audio/).
only() {
    dir="$out/$1"
    shift
    mkdir -p "$dir/bin" "$dir/assets/audio/layers"
    cp "$build/bin/rewild-sim" "$dir/bin/"
    for entry in "$build/assets"/*; do
        [ "$(basename "$entry")" = audio ] || ln -s "$entry" "$dir/assets/"
    done
    for part in "$@"; do
        cp -r "$build/assets/audio/$part" "$dir/assets/audio/$part"
    done
    echo "$dir"
}

render "$build" run30
"$build/bin/audiocheck" "$out/run30.wav" | sed "s|$out/||"
if [ -n "$stems" ]; then
    render "$(only fx sfx)" effects
    render "$(only mu layers/music_calm.ogg layers/future_dark.ogg)" music
    render "$(only am layers/swamp_forest.ogg layers/industrial_machines.ogg)" ambience
    render "$(only dr layers/low_charge_drone.ogg)" drone
    for stem in effects music ambience; do
        "$build/bin/audiocheck" "$out/$stem.wav" | sed "s|$out/||"
    done
    echo "while ducked:"
    for stem in music drone; do
        # shellcheck disable=SC2086
        "$build/bin/audiocheck" $ducked "$out/$stem.wav" | sed "s|$out/||"
    done
fi
