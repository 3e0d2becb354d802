#!/bin/sh
# Installs the Debian packages Rewild needs to build, test and play, if any are
# missing, plus any packages named on the command line (CI asks for clang).
# Quiet when everything is already there. The last line's packages serve the
# install tests: the desktop files' validators, the .deb's dependencies and a
# virtual display to start the installed game on.
#
# `tools/setup.sh --web` installs what the web page needs instead: Debian's
# emscripten, the browser its tests drive, and a source entry so the
# libraries it links can be built from Debian's source packages.
set -eu

if [ "${1:-}" = "--web" ]; then
    shift
    exec "$(dirname "$0")/web/setup.sh" "$@"
fi

PACKAGES="cmake ninja-build g++ pkg-config ccache \
libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libvorbis-dev libogg-dev \
nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libebur128-dev \
fonts-dejavu-core \
desktop-file-utils appstream dpkg-dev xvfb xauth x11-utils $*"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "Please run as root: apt-get install -y$missing"
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends $missing >/dev/null 2>&1; then
    $SUDO apt-get update -qq >/dev/null 2>&1 || true
    $SUDO apt-get install -y --no-install-recommends $missing >/dev/null || {
        echo "Could not install packages. Run: apt-get install -y$missing"
        exit 1
    }
fi
