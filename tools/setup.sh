#!/bin/sh
# Installs the Debian packages Rewild needs, if any are missing, and says
# what it runs. `tools/setup.sh play` (what ./play runs) installs what
# building and playing the game needs; `tools/setup.sh test` (./test) adds
# what the tests need: GoogleTest, Google Benchmark, and the install tests'
# desktop-file validators, .deb tools and virtual display. Further package
# names on the command line are installed too (CI asks for clang).
# `tools/setup.sh web` installs what the web page needs (tools/web/setup.sh).
# Quiet when everything is there.
set -eu

mode="${1:-test}"
case "$mode" in
    web) shift; exec "$(dirname "$0")/web/setup.sh" "$@" ;;
    play | test) shift ;;
    *) mode=test ;;
esac

PLAY="cmake ninja-build g++ pkg-config ccache \
libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libvorbis-dev libogg-dev \
nlohmann-json3-dev libfmt-dev libebur128-dev fonts-dejavu-core"
TEST="libgtest-dev libgmock-dev googletest libbenchmark-dev \
desktop-file-utils appstream dpkg-dev xvfb xauth x11-utils"

PACKAGES="$PLAY $*"
[ "$mode" = test ] && PACKAGES="$PLAY $TEST $*"

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "tools/setup.sh: not a Debian system, so nothing is installed; if the build fails, install the equivalents of: $PACKAGES"
    exit 0
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "tools/setup.sh: missing packages; as root, run: apt-get install -y$missing"
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
echo "+ ${SUDO:+$SUDO }apt-get install -y --no-install-recommends$missing"
# A fresh machine may not have read the package lists yet: then the first
# try fails quietly and the second, after an update, says why it fails.
if ! $SUDO apt-get install -y -q --no-install-recommends $missing >/dev/null 2>&1; then
    echo "+ ${SUDO:+$SUDO }apt-get update"
    $SUDO apt-get update -q >/dev/null || true
    $SUDO apt-get install -y -q --no-install-recommends $missing >/dev/null || {
        echo "tools/setup.sh: could not install:$missing (apt-get's messages are above)"
        exit 1
    }
fi
