#!/bin/sh
# Renames every identifier the naming rule (.clang-tidy, docs/architecture.md
# "Names") flags, across engine/, game/, tools/, tests/ and bench/, then
# rebuilds the dev and clang presets. Repeatable: on code that keeps the rule
# it changes nothing. Run it on a clean tree and commit its result alone.
#
#   tools/names/apply.sh            rename and rebuild
#   tools/names/apply.sh --no-build rename only
#
# clang-tidy sees what one host build compiles, so its compile database comes
# from the clang preset with the benchmarks and fuzz harnesses switched on. The
# rest is done here: headers reached through the engine's include link get one
# fix each, the web page's #ifdef __EMSCRIPTEN__ code and the Markdown get the
# same renames (tools/names/fixes.py), and the lines touched are formatted.
# String literals are never changed: scene files bind by string, and log texts
# and settings keys stay exact.
set -eu
cd "$(dirname "$0")/../.."
root="$PWD"
build=build/names
jobs="$(nproc)"
out="$build/rename"
sources="$root/(engine|game|tools|tests|bench)/"

if ! git diff --quiet HEAD -- engine game tools tests bench docs README.md; then
    echo "tools/names/apply.sh: commit or stash your changes first (it formats what it touches)" >&2
    exit 1
fi

start="$(date +%s)"
cmake --preset clang -B "$build" -DREWILD_BENCH=ON -DREWILD_FUZZ=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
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
    mkdir -p "$out/pass$pass"
    run-clang-tidy -p "$build" -j "$jobs" -quiet \
        -export-fixes "$out/pass$pass/fixes.yaml" "$sources" >"$out/pass$pass/tidy.log" 2>&1 || true
    if grep -q " error: " "$out/pass$pass/tidy.log"; then
        grep " error: " "$out/pass$pass/tidy.log" | sort -u | head -20 >&2
        echo "tools/names/apply.sh: clang-tidy could not parse the sources (see $out/pass$pass/tidy.log)" >&2
        exit 1
    fi
    [ -s "$out/pass$pass/fixes.yaml" ] || break
    python3 tools/names/fixes.py prepare "$out/pass$pass/fixes.yaml" "$root" "$build" "$out/pass$pass/renames.tsv"
    [ -s "$out/pass$pass/renames.tsv" ] || break
    cat "$out/pass$pass/renames.tsv" >>"$out/renames.tsv"
    echo "pass $pass: $(wc -l <"$out/pass$pass/renames.tsv") names"
    clang-apply-replacements "$out/pass$pass"
    pass=$((pass + 1))
done

# Code only the web page compiles, and the Markdown that names code.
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
# Web-only code clang-tidy never saw: a `_helper(` left there needs a look.
for f in $(grep -rl "__EMSCRIPTEN__" engine game --include='*.cpp' --include='*.h'); do
    grep -n "[^a-z_:]_[a-z][a-z0-9_]*(" "$f" | grep -v "_on_\|__" | sed "s#^#left in web-only file $f:#" || true
done
echo "renaming took $(($(date +%s) - start)) s"

[ "${1:-}" = "--no-build" ] && exit 0
for preset in dev clang; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done
echo "renamed and rebuilt in $(($(date +%s) - start)) s"
