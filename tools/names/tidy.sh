#!/bin/sh
# clang-tidy's naming check over every host source, then again over the files
# with web-only code, compiled as the page sees them (__EMSCRIPTEN__ defined,
# emscripten's headers) where Debian's emscripten is installed.
#
#   tools/names/tidy.sh BUILD JOBS LOG [FIXES]   FIXES: export them there
#
# BUILD is configured here from the clang preset with the benchmarks and the
# fuzz harnesses switched on, so its compile database holds every source.
set -eu
build="$1" jobs="$2" log="$3" fixes="${4:-}"
root="$PWD"
cmake --preset clang -B "$build" -DREWILD_BENCH=ON -DREWILD_FUZZ=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

export_to() { [ -n "$fixes" ] && echo "-export-fixes=$fixes$1" || true; }

# The SDL probe is meant not to compile (tests/CMakeLists.txt).
run-clang-tidy -p "$build" -j "$jobs" -quiet $(export_to .host.yaml) \
    "^(?!.*_probe\.cc\$)$root/(engine|game|tools|tests|bench)/" >"$log" 2>&1 || true

web_files="$(grep -rl "__EMSCRIPTEN__" engine game tools tests bench --include='*.cpp' --include='*.cc' || true)"
emscripten=/usr/share/emscripten/system/include
if [ -n "$web_files" ] && [ -f "$emscripten/emscripten.h" ]; then
    # emscripten.h includes a version.h that emcc writes into its cache.
    mkdir -p "$build/emscripten-stub"
    : >"$build/emscripten-stub/version.h"
    run-clang-tidy -p "$build" -j "$jobs" -quiet $(export_to .web.yaml) \
        -extra-arg=-D__EMSCRIPTEN__ -extra-arg=-isystem"$emscripten" \
        -extra-arg=-isystem"$root/$build/emscripten-stub" \
        $(for f in $web_files; do printf '%s$ ' "$root/$f"; done) >>"$log" 2>&1 || true
else
    echo "names: emscripten is not installed; web-only code is checked by name only" >>"$log"
fi
