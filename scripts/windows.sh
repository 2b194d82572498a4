#!/usr/bin/env bash
# Builds Kes, Lumo and Yaxo for 64-bit Windows with Debian's MinGW-w64, into a folder that can be copied to a
# Windows machine as it is (the programs, their data files and the help book).
#   scripts/windows.sh [output folder]        (default: build-windows/Kes)
# zlib, libpng, expat and wxWidgets are built for Windows once, from Debian's source packages, into a cache
# folder outside the project (KES_WINDOWS_CACHE, default ~/.cache/kes-windows); later runs reuse it.
# The programs are linked statically (wxWidgets, zlib, libpng, expat and the MinGW runtime all allow it), so
# the folder needs no DLL.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$(realpath -m "${1:-build-windows/Kes}")
CACHE=$(realpath -m "${KES_WINDOWS_CACHE:-$HOME/.cache/kes-windows}")
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
HOST=x86_64-w64-mingw32
PREFIX=$CACHE/prefix
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# The compilers and tools, from Debian's packages (only what is missing).
scripts/install-packages.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    dpkg-dev cmake ninja-build ccache make pkg-config

# The source packages: a deb-src entry for the same Debian archive as the binary packages, when there is none.
fetch_sources() {
    mkdir -p "$CACHE/src"
    local need=()
    for pkg in zlib libpng1.6 expat wxwidgets3.2; do
        if ! ls -d "$CACHE/src/$pkg"_*.dsc >/dev/null 2>&1; then
            need+=("$pkg")
        fi
    done
    [ ${#need[@]} -eq 0 ] && return
    if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding a deb-src entry for Debian's archive"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | $SUDO tee /etc/apt/sources.list.d/kes-deb-src.sources >/dev/null
        else
            sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list \
                | $SUDO tee /etc/apt/sources.list.d/kes-deb-src.list >/dev/null
        fi
        $SUDO apt-get update -qq
    fi
    (cd "$CACHE/src" && apt-get source -qq "${need[@]}")
}

# The one folder of an unpacked source package (its name begins with the source package's name).
source_dir() {
    find "$CACHE/src" -maxdepth 1 -type d -name "$1-*" | head -n 1
}

cross_cmake() {
    # A library with a CMake build, static, into the prefix.
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/MinGW-w64.cmake" -DKES_WINDOWS_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" "$@"
    cmake --build "$build" -j "$JOBS"
    cmake --install "$build"
}

build_libraries() {
    mkdir -p "$PREFIX" "$CACHE/build"
    if [ ! -f "$CACHE/build/zlib.done" ]; then
        echo "== zlib for Windows"
        rm -rf "$CACHE/build/zlib"
        cp -a "$(source_dir zlib)" "$CACHE/build/zlib"
        (cd "$CACHE/build/zlib" &&
            CHOST=$HOST CC=$HOST-gcc-posix AR=$HOST-ar RANLIB=$HOST-ranlib CFLAGS=-O2 \
                ./configure --static --prefix="$PREFIX" >/dev/null &&
            make -j "$JOBS" libz.a >/dev/null &&
            make install >/dev/null)
        touch "$CACHE/build/zlib.done"
    fi
    if [ ! -f "$CACHE/build/libpng.done" ]; then
        echo "== libpng for Windows"
        cross_cmake "$(source_dir libpng1.6)" "$CACHE/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
            -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Wno-dev >/dev/null
        touch "$CACHE/build/libpng.done"
    fi
    if [ ! -f "$CACHE/build/expat.done" ]; then
        echo "== expat for Windows"
        cross_cmake "$(source_dir expat)/expat" "$CACHE/build/expat" -DEXPAT_SHARED_LIBS=OFF \
            -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
            -DEXPAT_DTD=OFF >/dev/null
        touch "$CACHE/build/expat.done"
    fi
    if [ ! -f "$CACHE/build/wx.done" ]; then
        echo "== wxWidgets for Windows (the longest step: once)"
        rm -rf "$CACHE/build/wx"
        mkdir -p "$CACHE/build/wx"
        (cd "$CACHE/build/wx" &&
            PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" \
            CC=$HOST-gcc-posix CXX=$HOST-g++-posix CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" \
                "$(source_dir wxwidgets3.2)/configure" --host=$HOST --build="$(gcc -dumpmachine)" \
                --prefix="$PREFIX" --with-msw --disable-shared --disable-debug_flag \
                --with-zlib=sys --with-libpng=sys --with-expat=sys --with-regex=builtin \
                --without-libjpeg --without-libtiff --without-opengl --without-liblzma \
                --disable-webview --disable-mediactrl --disable-stc --disable-precomp-headers >configure.log &&
            make -j "$JOBS" >make.log 2>&1 &&
            make install >install.log 2>&1)
        touch "$CACHE/build/wx.done"
    fi
}

fetch_sources
build_libraries
[ "${KES_WINDOWS_LIBRARIES_ONLY:-}" = 1 ] && exit 0

echo "== Kes, Lumo and Yaxo for Windows"
BUILD=$ROOT/build-windows/build
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/MinGW-w64.cmake" -DKES_WINDOWS_PREFIX="$PREFIX" \
    -DwxWidgets_CONFIG_EXECUTABLE="$PREFIX/bin/wx-config" -DKES_TESTS=OFF -DKES_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS" --target kes lumo yaxo kes_data

rm -rf "$OUT"
mkdir -p "$OUT"
cp "$BUILD"/bin/kes.exe "$BUILD"/bin/lumo.exe "$BUILD"/bin/yaxo.exe "$OUT"/
cp -r "$ROOT"/resources/data/. "$OUT"/
rm -f "$OUT"/.keep
$HOST-strip "$OUT"/*.exe
echo "The programs are in $OUT: copy the folder to a Windows machine and start kes.exe, lumo.exe or yaxo.exe."
