# Shared by the recording scripts here (sourced, not run): reads
# [--stems] [build folder], makes a scratch folder that KEEP=DIR copies the
# WAV files out of, and builds copies of the build with a reduced audio
# folder.
cd "$(dirname "$0")/../.."
stems=""
if [ "${1:-}" = "--stems" ]; then
    stems=1
    shift
fi
build="$(realpath "${1:-build/dev}")"
out="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] && cp "$out"/*.wav "$KEEP"/; rm -rf "$out"' EXIT

# only NAME PATTERN: a copy of the build named NAME whose audio folder holds
# only the files under audio/ whose paths match the extended regex PATTERN.
only() {
    dir="$out/$1"
    mkdir -p "$dir/bin" "$dir/assets/audio"
    cp "$build/bin/rewild-sim" "$dir/bin/"
    for entry in "$build/assets"/*; do
        [ "$(basename "$entry")" = audio ] || ln -s "$entry" "$dir/assets/"
    done
    (cd "$build/assets/audio" && find . -name '*.ogg' | grep -E "$2" | while read -r f; do
        mkdir -p "$dir/assets/audio/$(dirname "$f")"
        cp "$f" "$dir/assets/audio/$f"
    done)
    echo "$dir"
}

measure() {
    "$build/bin/audiocheck" "$@" | sed "s|$out/||"
}
