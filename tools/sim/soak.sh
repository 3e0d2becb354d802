#!/bin/sh
# Soak: every level under the asan preset's rewild-sim, with random input for
# N frames (the seven game actions plus cancel, pressed and released at random
# steps). Prints each run's summary tail, any sanitizer report, and the peak
# resident memory. Not part of ./test; see README.md.
#
#   tools/sim/soak.sh [FRAMES] [SEED]      default: 100000 frames, seed 1
set -eu
cd "$(dirname "$0")/../.."
FRAMES="${1:-100000}"
SEED="${2:-1}"
SIM=build/asan/bin/rewild-sim
[ -x "$SIM" ] || { echo "build the asan preset first: cmake --preset asan && cmake --build --preset asan"; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="print_stacktrace=1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for scene in $(cd build/asan/assets && find scenes/maps -name '*.scene.json' | sed 's/\.scene\.json$//' | sort); do
    # Random presses and releases, about one event every 20 steps.
    awk -v frames="$FRAMES" -v seed="$SEED" 'BEGIN {
        srand(seed); n = split("move_left move_right move_up move_down jump switch_time interact", a, " ");
        for (step = 0; step < frames; step += 1 + int(rand() * 40)) {
            act = a[1 + int(rand() * n)];
            if (rand() < 0.002) act = "ui_cancel";
            print step, (rand() < 0.55 ? "press" : "release"), act;
        }
    }' >"$work/input.txt"
    echo "== $scene: $FRAMES frames, seed $SEED"
    status=0
    /usr/bin/time -f "max RSS: %M KB, %e s" "$SIM" --scene "$scene" --frames "$FRAMES" \
        --seed "$SEED" --input "$work/input.txt" >"$work/out.txt" 2>"$work/err.txt" || status=$?
    grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY:" -A 12 "$work/err.txt" || true
    grep "max RSS" "$work/err.txt" || true
    tail -n 1 "$work/out.txt" | cut -c 1-300
    if [ "$status" -ne 0 ] || grep -qE "Sanitizer|runtime error:" "$work/err.txt"; then
        failed=1
    fi
done
exit "$failed"
