#!/bin/sh
# Fails when any name in engine/, game/, tools/, tests/ or bench/ breaks the
# naming rule (.clang-tidy; docs/architecture.md "Names"). The clang job of
# .ci/run runs it; tools/names/apply.sh fixes what it reports.
set -eu
cd "$(dirname "$0")/../.."
root="$PWD"
build=build/names
jobs="${1:-$(nproc)}"
start="$(date +%s)"
log="$build/names-check.log"
mkdir -p "$build"
tools/names/tidy.sh "$build" "$jobs" "$log"
grep -h "web-only" "$log" || true
# Headers reached through the engine's include link are reported once.
problems="$(sed -r 's/\x1b\[[0-9;]*m//g' "$log" | grep -E " (warning|error): " |
    sed "s#$root/$build/engine_include/engine/#$root/engine/#; s#^$root/##" | sort -u)"
echo "naming check: $(($(date +%s) - start)) s"
if [ -n "$problems" ]; then
    echo "$problems"
    echo "naming check: $(echo "$problems" | wc -l) names break the rule; tools/names/apply.sh renames them" >&2
    exit 1
fi
echo "naming check: every name keeps the rule"
