#!/bin/sh
# Renames every identifier the naming rule (.clang-tidy, docs/architecture.md
# "Names") flags, across engine/, game/, tools/, tests/ and bench/, then
# rebuilds the dev and clang presets. Repeatable: on code that keeps the rule
# it changes nothing. Run it on a clean tree and commit its result alone.
#
#   tools/names/apply.sh            rename and rebuild
#   tools/names/apply.sh --no-build rename only
#
# clang-tidy (tools/names/tidy.sh) reads a compile database of the clang
# preset with the benchmarks and fuzz harnesses switched on, and the files
# with web-only code again as the page compiles them. The rest is done here:
# headers reached through the engine's include link get one fix each, the
# Markdown gets the same renames (tools/names/fixes.py), and the lines touched
# are formatted.
# String literals are never changed: scene files bind by string, and log texts
# and settings keys stay exact.
set -eu
no_build=no
[ "${1:-}" = "--no-build" ] && no_build=yes
cd "$(dirname "$0")/../.."
root="$PWD"
build=build/names
jobs="$(nproc)"
out="$build/rename"

if ! git diff --quiet HEAD -- engine game tools tests bench docs README.md; then
    echo "tools/names/apply.sh: commit or stash your changes first (it formats what it touches)" >&2
    exit 1
fi

start="$(date +%s)"
rm -rf "$out"
mkdir -p "$out"
: >"$out/renames.tsv"

# Renames that would meet a name already there (a private helper `_foo()`
# beside a public `foo()`) get another name first.
sh tools/names/collisions.sh

# A rename in a header can reveal another (a base class's name seen anew), so
# passes repeat until one finds nothing to fix.
pass=1
while [ "$pass" -le 4 ]; do
    dir="$out/pass$pass"
    mkdir -p "$dir/raw"
    tools/names/tidy.sh "$build" "$jobs" "$dir/tidy.log" "$dir/raw/fixes"
    if grep -q " error: " "$dir/tidy.log"; then
        grep " error: " "$dir/tidy.log" | sort -u | head -20 >&2
        echo "tools/names/apply.sh: clang-tidy could not parse the sources (see $dir/tidy.log)" >&2
        exit 1
    fi
    set -- $(find "$dir/raw" -name '*.yaml' -size +0)
    [ $# -gt 0 ] || break
    python3 tools/names/fixes.py prepare "$dir/fixes.yaml" "$root" "$build" "$dir/renames.tsv" "$@"
    [ -s "$dir/renames.tsv" ] || break
    cat "$dir/renames.tsv" >>"$out/renames.tsv"
    echo "pass $pass: $(wc -l <"$dir/renames.tsv") names"
    # Only the merged file: the raw ones hold the same fixes again.
    mkdir -p "$dir/apply"
    mv "$dir/fixes.yaml" "$dir/apply/"
    clang-apply-replacements "$dir/apply"
    pass=$((pass + 1))
done

# Web-only code, where emscripten is not installed to parse it as the page
# does (names that cannot mean anything else only), and the Markdown.
python3 tools/names/fixes.py inactive "$out/renames.tsv" \
    $(grep -rl "__EMSCRIPTEN__" engine game tools tests bench --include='*.cpp' --include='*.h' --include='*.cc')
python3 tools/names/fixes.py docs "$out/renames.tsv" README.md $(find docs -name '*.md' ! -name architecture.md)
python3 tools/names/fixes.py map "$out/renames.tsv" docs/architecture.md

# Only the lines the renames touched.
git diff -U0 --no-color -- engine game tools tests bench | clang-format-diff -p1 -i \
    -regex '.*\.(cpp|h|cc)'

echo "renamed, by kind:"
cut -f1,2 "$out/renames.tsv" | sort -u | cut -f1 | sort | uniq -c | sort -rn
echo "files changed: $(git diff --name-only | wc -l)"
grep -h "web-only" "$out"/pass*/tidy.log | sort -u || true
echo "renaming took $(($(date +%s) - start)) s"

[ "$no_build" = yes ] && exit 0
for preset in dev clang; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done
echo "renamed and rebuilt in $(($(date +%s) - start)) s"
