#!/bin/sh
# Runs every libFuzzer harness of the `fuzz` preset for a fixed time each,
# seeded from the game's own files (copied to a temporary folder, so the
# repository and the build tree are never written).
#
#   tests/fuzz/run.sh [SECONDS] [HARNESS...]     default: 20 s, every harness
#
# A crash, leak, timeout or out-of-memory leaves the input in $REWILD_FUZZ_OUT
# (default build/fuzz/findings) and makes the script fail; turn such an input
# into a fixture of the ordinary tests.
set -eu
cd "$(dirname "$0")/../.."
SECONDS_EACH="${1:-20}"
[ $# -gt 0 ] && shift
BIN=build/fuzz/bin
ASSETS=build/fuzz/assets
OUT="${REWILD_FUZZ_OUT:-build/fuzz/findings}"
mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Per-user files are written with fsync; in memory that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Seeds per harness: the game's files of that kind (small ones for media).
seeds() {
    case "$1" in
    fuzz_config) ls tests/fuzz/seeds/config/* ;;
    fuzz_ledger) ls tests/fuzz/seeds/ledger/* ;;
    fuzz_save_slot) ls tests/fuzz/seeds/save/* ;;
    fuzz_continue) ls tests/fuzz/seeds/continue/* tests/fuzz/seeds/config/eco_continue.cfg ;;
    fuzz_accessibility) ls tests/fuzz/seeds/accessibility/* ;;
    fuzz_scene | fuzz_scene_changer) find "$ASSETS/scenes" -name '*.scene.json' ;;
    fuzz_tiled) find "$ASSETS/maps" "$ASSETS/textures" -name '*.tmj' -o -name '*.tsj' ;;
    fuzz_po) find "$ASSETS/translations" -name '*.po' ;;
    fuzz_ogg) find "$ASSETS/audio" -name '*.ogg' -size -48k | head -n 12 ;;
    fuzz_png) find "$ASSETS/textures" -name '*.png' -size -48k | head -n 12; ls tests/fuzz/seeds/png/* ;;
    fuzz_gamepad_database) ls tests/fuzz/seeds/gamepads/* ;;
    fuzz_sprite_frames) find "$ASSETS/textures" -name '*.frames.json' ;;
    esac
}

# Seconds one input may take. A picture decodes in milliseconds: a damaged
# one that makes the decoder wait seconds is a finding, not a slow input.
input_timeout() {
    case "$1" in
    fuzz_png) echo 2 ;;
    *) echo 10 ;;
    esac
}

if [ $# -eq 0 ]; then
    set -- $(cd "$BIN" && ls fuzz_*)
fi
failed=""
for harness in "$@"; do
    corpus=$(mktemp -d)
    for f in $(seeds "$harness"); do cp "$f" "$corpus/"; done
    echo "== $harness: ${SECONDS_EACH} s, $(ls "$corpus" | wc -l) seeds"
    # The outer timeout is a backstop only: libFuzzer stops itself first.
    if ! timeout -k 10 $((SECONDS_EACH + 120)) "$BIN/$harness" "$corpus" \
        -max_total_time="$SECONDS_EACH" -rss_limit_mb=2560 -max_len=65536 \
        -timeout="$(input_timeout "$harness")" \
        -artifact_prefix="$OUT/$harness-" -print_final_stats=1 >"$OUT/$harness.log" 2>&1; then
        failed="$failed $harness"
        tail -n 40 "$OUT/$harness.log"
    else
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$OUT/$harness.log" || true
    fi
    rm -rf "$corpus"
done
if [ -n "$failed" ]; then
    echo "fuzzing found problems in:$failed (inputs in $OUT)"
    exit 1
fi
