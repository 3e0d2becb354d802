#!/bin/sh
# Builds the C libraries the web page links (zlib, libpng, freetype, libogg,
# libvorbis, SDL2, SDL2_ttf, SDL2_image) for WebAssembly from Debian's source
# packages, into build/web-deps/prefix. Each library is built once: its stamp
# file keeps a second run quick. Everything is built with -pthread, since a
# page with threads links only objects that share memory.
set -eu
cd "$(dirname "$0")/../.."
root="$(pwd)/build/web-deps"
src="$root/src"
prefix="$root/prefix"
jobs="$(nproc)"
# A changed recipe (this file) builds everything again.
recipe="$(sha1sum tools/web/deps.sh | cut -c1-16)"
if [ "$(cat "$root/recipe" 2>/dev/null)" != "$recipe" ]; then
    rm -rf "$prefix" "$root"/*.stamp
    for d in "$src"/*/; do
        [ -d "$d" ] && rm -rf "$d"
    done
    mkdir -p "$root"
    echo "$recipe" >"$root/recipe"
fi
mkdir -p "$src" "$prefix/include" "$prefix/lib/pkgconfig"

# emcc's optimiser (binaryen's JS passes) and Debian's Node need these.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
flags="-O2 -pthread"
export CFLAGS="$flags" CXXFLAGS="$flags"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"

# Unpacks Debian's source package $1 under src/ and prints its folder.
unpack() {
    if ! ls -d "$src/$1"-[0-9]*/ >/dev/null 2>&1; then
        (cd "$src" && apt-get source -qq "$1" >/dev/null 2>&1) || {
            echo "apt-get source $1 failed: tools/setup.sh web adds the deb-src entry it needs" >&2
            exit 1
        }
    fi
    ls -d "$src/$1"-[0-9]*/ | head -n 1
}

# Runs "$@" for library $1 unless its stamp is there; the log keeps the output.
step() {
    name="$1"; shift
    [ -f "$root/$name.stamp" ] && return 0
    echo "web deps: building $name"
    if ! "$@" >"$root/$name.log" 2>&1; then
        echo "web deps: $name failed; the last lines of $root/$name.log:" >&2
        tail -n 30 "$root/$name.log" >&2
        exit 1
    fi
    touch "$root/$name.stamp"
}

cmake_lib() {
    dir="$1"; shift
    rm -rf "$dir/web-build"
    emcmake cmake -S "$dir" -B "$dir/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$dir/web-build" -j "$jobs"
    cmake --install "$dir/web-build"
}

autotools_lib() {
    dir="$1"; shift
    (cd "$dir" && emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static "$@" \
        && emmake make -j "$jobs" && emmake make install)
}

# zlib's own configure: Debian's source lacks a file its CMake wants.
build_zlib() {
    dir="$(unpack zlib)"
    (cd "$dir" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a \
        && emmake make install)
}
build_png() {
    cmake_lib "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
}
build_freetype() {
    cmake_lib "$(unpack freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_ogg() { autotools_lib "$(unpack libogg)"; }
build_vorbis() { autotools_lib "$(unpack libvorbis)" --disable-oggtest --with-ogg="$prefix"; }
build_sdl() {
    cmake_lib "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON \
        -DSDL_PTHREADS=ON
}
build_ttf() {
    cmake_lib "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
        -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}
build_image() {
    cmake_lib "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_LIBRARY="$prefix/lib/libpng.a" \
        -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include"
}

step zlib build_zlib
step libpng build_png
step freetype build_freetype
step libogg build_ogg
step libvorbis build_vorbis
step sdl2 build_sdl
step sdl2_ttf build_ttf
step sdl2_image build_image

# The header-only libraries come from Debian's -dev packages as on the
# desktop; copied so the wasm compiler never sees the host's /usr/include.
for dir in nlohmann fmt; do
    if [ ! -d "/usr/include/$dir" ]; then
        echo "web deps: /usr/include/$dir is missing (tools/setup.sh installs it)" >&2
        exit 1
    fi
    rm -rf "$prefix/include/$dir"
    cp -r "/usr/include/$dir" "$prefix/include/$dir"
done
