#!/bin/sh
# Builds the web page into build/web/bin (index.html, rewild.js, .wasm,
# .data): the web toolchain and browser from Debian, the wasm libraries from
# Debian's sources (once, cached in build/web-deps), the art and sound with
# the desktop build's generators, then the page. tools/web/serve.sh serves it.
set -eu
cd "$(dirname "$0")/../.."
tools/setup.sh web
tools/web/deps.sh
# The generators run on this machine: the desktop debug build's assets.
cmake --preset dev >/dev/null
cmake --build --preset dev --target rewild_assets
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
cmake --preset web >/dev/null
cmake --build --preset web
echo "The page is in build/web/bin; tools/web/serve.sh serves it on localhost."
