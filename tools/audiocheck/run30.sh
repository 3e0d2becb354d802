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
. "$(dirname "$0")/common.sh"
# Seconds of the run when the charge is low enough to duck the music.
ducked="--from 11 --to 12.8"

# Renders the run from the build-like folder $1 (bin/ and assets/) into $2.wav.
render() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$1/bin/rewild-sim" --frames 1800 \
        --scene scenes/maps/tutorial/TutorialLevel --input tools/audiocheck/run30.input \
        --audio-out "$out/$2.wav" >"$out/$2.json"
}

render "$build" run30
measure "$out/run30.wav"
if [ -n "$stems" ]; then
    render "$(only fx '^\./sfx/')" effects
    render "$(only mu 'music_calm|future_dark')" music
    render "$(only am 'swamp_forest|industrial_machines')" ambience
    render "$(only dr 'low_charge_drone')" drone
    for stem in effects music ambience; do
        measure "$out/$stem.wav"
    done
    echo "while ducked:"
    for stem in music drone; do
        # shellcheck disable=SC2086
        measure $ducked "$out/$stem.wav"
    done
fi
