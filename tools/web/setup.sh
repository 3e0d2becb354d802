#!/bin/sh
# The web build's packages (tools/setup.sh web): the desktop set, then
# emscripten, Chromium for the browser tests, dpkg-dev for `apt-get source`,
# and a deb-src entry mirroring the system's Debian entry. Quiet when all
# is there.
set -eu
here="$(dirname "$0")"
# Node and npm run the tests; machines that have them from elsewhere keep them.
node_packages=""
command -v npm >/dev/null 2>&1 || node_packages="nodejs npm"
"$here/../setup.sh" test emscripten chromium dpkg-dev $node_packages "$@"

src_list=/etc/apt/sources.list.d/rewild-web-src.sources
if [ ! -f "$src_list" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -eq 0 ]; then
        SUDO=""
    elif command -v sudo >/dev/null 2>&1; then
        SUDO="sudo"
    else
        echo "Please run as root: the web build needs a deb-src entry in $src_list"
        exit 1
    fi
    . /etc/os-release
    echo "Adding Debian's source packages ($VERSION_CODENAME) to apt"
    $SUDO tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO apt-get update -qq >/dev/null
fi
