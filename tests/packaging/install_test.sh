#!/bin/sh
# Installs the game as a player gets it and starts what was installed.
#   install_test.sh validate <desktop entry> <metainfo>
#   install_test.sh install <build dir> <app id>   cmake --install, then the prefix is moved
#   install_test.sh deb <build dir> <app id>       cpack -G DEB, unpacked with dpkg -x
# Exits 77 (skipped) when a tool it needs is missing. The installed game runs
# for a few seconds under Xvfb when xvfb-run is there (with its window's class
# and icon checked when xprop is); without it the binary must still load and say that
# there is no display.
set -eu
mode=$1
skip() { echo "skipped: $1"; exit 77; }
fail() { echo "FAIL: $1"; exit 1; }

if [ "$mode" = validate ]; then
    desktop=$2 metainfo=$3
    command -v desktop-file-validate >/dev/null || skip "no desktop-file-validate"
    command -v appstreamcli >/dev/null || skip "no appstreamcli"
    desktop-file-validate "$desktop" || fail "desktop entry"
    # --no-net: the screenshots' addresses are checked for form only.
    appstreamcli validate --no-net --explain "$metainfo" || fail "metainfo"
    exit 0
fi

build=$2 id=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case "$mode" in
install)
    cmake --install "$build" --prefix "$tmp/staged" >/dev/null
    # A moved install still finds its data beside its binary.
    mv "$tmp/staged" "$tmp/moved"
    root=$tmp/moved
    ;;
deb)
    command -v cpack >/dev/null || skip "no cpack"
    command -v dpkg-deb >/dev/null || skip "no dpkg-deb"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; fail "cpack"; }
    deb=$(ls "$tmp"/pkg/*.deb)
    dpkg-deb -x "$deb" "$tmp/root"
    # The libraries the binary needs are the package's dependencies.
    if command -v dpkg-shlibdeps >/dev/null; then
        dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "no SDL in the package's Depends"
    fi
    root=$tmp/root/usr
    ;;
*) fail "unknown mode $mode" ;;
esac

for f in bin/rewild share/rewild/scenes/ui/main_menu.scene.json share/rewild/translations/kk.po \
    share/rewild/fonts/DejaVuSans.ttf share/rewild/textures/ui/icon.png \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -f "$root/$f" ] || fail "$f is not installed"
done
for size in 32 64 128 256 512; do
    [ -f "$root/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no ${size}px icon"
done
[ ! -e "$root/share/rewild/icons" ] && [ ! -e "$root/share/rewild/contact_sheet.png" ] ||
    fail "the icon sizes or the contact sheet went into the game's data"
[ -x "$root/bin/rewild" ] || fail "bin/rewild is not executable"

# The game reads nothing from the build tree: run it from elsewhere.
cd "$tmp"
export ASAN_OPTIONS=detect_leaks=0 # the display's libraries keep what they allocate
if ! command -v xvfb-run >/dev/null; then
    SDL_VIDEODRIVER=dummy "$root/bin/rewild" 2>"$tmp/err" || fail "the game failed to start"
    grep -q "no display" "$tmp/err" || { cat "$tmp/err"; fail "no 'no display' line"; }
    echo "no xvfb-run: the installed game loaded but opened no window"
    exit 0
fi
cat >"$tmp/run.sh" <<'RUN'
#!/bin/sh
# Inside the virtual display: start, look at the window, quit as a desktop would.
"$1" 2>"$2/err" &
game=$!
sleep 3
if command -v xprop >/dev/null; then
    xprop -name Rewild WM_CLASS _NET_WM_ICON >"$2/window" 2>&1 || true
fi
kill -TERM "$game"
wait "$game"
RUN
env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x720x24" sh "$tmp/run.sh" "$root/bin/rewild" "$tmp" ||
    { cat "$tmp/err"; fail "the installed game did not run and quit cleanly"; }
# A missing scene or icon is a logged line, not a crash.
if grep -q "ERROR\|no window icon" "$tmp/err"; then
    cat "$tmp/err"
    fail "the installed game logged errors"
fi
if [ -f "$tmp/window" ]; then
    grep -q "WM_CLASS.*\"$id\"" "$tmp/window" || { head -n 2 "$tmp/window"; fail "the window's class is not $id"; }
    # The game's 64-pixel icon, not the engine's drawn stand-in.
    grep -q "Icon (64 x 64)" "$tmp/window" || { head -n 2 "$tmp/window"; fail "the window has not the game's icon"; }
fi
echo "ok: the installed game ran under Xvfb"
