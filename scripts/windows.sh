#!/usr/bin/env bash
# Builds Kes, Lumo and Yaxo for 64-bit Windows with Debian's MinGW-w64, into a folder that can be copied to a
# Windows machine as it is (the programs, their data files and the help book).
#   scripts/windows.sh [output folder]        (default: build-windows/Kes)
# zlib, libpng, expat and wxWidgets are built for Windows once, from Debian's source packages, into a cache
# folder outside the project (KES_WINDOWS_CACHE, default ~/.cache/kes-windows); later runs reuse it. To fetch the
# sources, a deb-src entry is added under /etc/apt/sources.list.d/ when there is none (it stays).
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
SRC=$CACHE/src
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# The compilers and tools, from Debian's packages (only what is missing).
scripts/install-packages.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    dpkg-dev cmake ninja-build ccache make pkg-config

# The source packages: a deb-src entry for the same Debian archive as the binary packages, when there is none.
# The entry stays (apt-get update then reads the source lists too).
add_deb_src() {
    if grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources; then
        return
    fi
    echo "Adding a deb-src entry for Debian's archive, under /etc/apt/sources.list.d/ (it stays)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | $SUDO tee /etc/apt/sources.list.d/kes-deb-src.sources >/dev/null
    else
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list \
            | $SUDO tee /etc/apt/sources.list.d/kes-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
}

# The versions of a source package that the archive lists, newest first.
source_versions() {
    local listed=() sorted=() v i
    mapfile -t listed < <(apt-cache showsrc "$1" 2>/dev/null |
        awk -v p="$1" '/^Package:/ { m = ($2 == p) } m && /^Version:/ { print $2 }' | sort -u)
    for v in "${listed[@]}"; do
        for i in "${!sorted[@]}"; do
            if dpkg --compare-versions "$v" gt "${sorted[i]}"; then
                sorted=("${sorted[@]:0:i}" "$v" "${sorted[@]:i}")
                continue 2
            fi
        done
        sorted+=("$v")
    done
    if [ ${#sorted[@]} -gt 0 ]; then
        printf '%s\n' "${sorted[@]}"
    fi
}

# Each source package is downloaded and unpacked in a folder of its own beside the cache's entry, which then
# becomes the entry ($SRC/<package>) by one rename: an interrupted or failed fetch leaves no entry, and the next
# run fetches again. When the newest version cannot be fetched (an archive that lists a version it does not
# hold), the older ones that the archive lists are tried in turn.
fetch_source() {
    local pkg=$1 tmp=$SRC/.fetch-$1 versions=() failed=() version sandbox=()
    # As root, apt downloads as root anyway (the cache is not the _apt user's): without the warning.
    if [ "$(id -u)" -eq 0 ]; then
        sandbox=(-o APT::Sandbox::User=root)
    fi
    mapfile -t versions < <(source_versions "$pkg")
    if [ ${#versions[@]} -eq 0 ]; then
        echo "$0: the archive lists no source of $pkg; the deb-src entries under /etc/apt/sources.list.d/ may" \
            "need \"apt-get update\"" >&2
        exit 1
    fi
    for version in "${versions[@]}"; do
        rm -rf "$tmp"
        mkdir -p "$tmp"
        echo "Fetching the source of $pkg $version"
        if (cd "$tmp" && apt-get source -qq "${sandbox[@]}" "$pkg=$version" >/dev/null) &&
            [ -n "$(unpacked_dir "$tmp")" ]; then
            if [ ${#failed[@]} -gt 0 ]; then
                echo "$pkg: took the source of version $version (the archive did not give ${failed[*]})"
            fi
            # Also the files of a run before sources had a folder each.
            rm -rf "${SRC:?}/$pkg" "$SRC/$pkg"_* "$SRC/$pkg"-*
            mv "$tmp" "$SRC/$pkg"
            return
        fi
        failed+=("$version")
    done
    rm -rf "$tmp"
    echo "$0: no source of $pkg could be fetched (tried ${failed[*]})" >&2
    exit 1
}

# The folder that a source package unpacked into, in its folder of the cache (empty when there is none).
unpacked_dir() {
    find "$1" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1
}

# The sources of the libraries not built yet, each with the name of the mark that its build leaves.
fetch_sources() {
    declare -A mark=([zlib]=zlib [libpng1.6]=libpng [expat]=expat [wxwidgets3.2]=wx)
    local pkg need=()
    mkdir -p "$SRC"
    rm -rf "$SRC"/.fetch-*
    for pkg in zlib libpng1.6 expat wxwidgets3.2; do
        if [ ! -f "$CACHE/build/${mark[$pkg]}.done" ] && [ -z "$(unpacked_dir "$SRC/$pkg")" ]; then
            need+=("$pkg")
        fi
    done
    [ ${#need[@]} -eq 0 ] && return
    add_deb_src
    for pkg in "${need[@]}"; do
        fetch_source "$pkg"
    done
}

# The unpacked source of a package, or a failure that names it.
source_dir() {
    local dir
    dir=$(unpacked_dir "$SRC/$1")
    if [ -z "$dir" ]; then
        echo "$0: the source of $1 is missing from $SRC" >&2
        return 1
    fi
    echo "$dir"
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
    local src
    mkdir -p "$PREFIX" "$CACHE/build"
    if [ ! -f "$CACHE/build/zlib.done" ]; then
        echo "== zlib for Windows"
        src=$(source_dir zlib)
        rm -rf "$CACHE/build/zlib"
        cp -a "$src" "$CACHE/build/zlib"
        (cd "$CACHE/build/zlib" &&
            CHOST=$HOST CC=$HOST-gcc-posix AR=$HOST-ar RANLIB=$HOST-ranlib CFLAGS=-O2 \
                ./configure --static --prefix="$PREFIX" >/dev/null &&
            make -j "$JOBS" libz.a >/dev/null &&
            make install >/dev/null)
        touch "$CACHE/build/zlib.done"
    fi
    if [ ! -f "$CACHE/build/libpng.done" ]; then
        echo "== libpng for Windows"
        src=$(source_dir libpng1.6)
        cross_cmake "$src" "$CACHE/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
            -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Wno-dev >/dev/null
        touch "$CACHE/build/libpng.done"
    fi
    if [ ! -f "$CACHE/build/expat.done" ]; then
        echo "== expat for Windows"
        src=$(source_dir expat)
        cross_cmake "$src/expat" "$CACHE/build/expat" -DEXPAT_SHARED_LIBS=OFF \
            -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
            -DEXPAT_DTD=OFF >/dev/null
        touch "$CACHE/build/expat.done"
    fi
    if [ ! -f "$CACHE/build/wx.done" ]; then
        echo "== wxWidgets for Windows (the longest step: once)"
        src=$(source_dir wxwidgets3.2)
        rm -rf "$CACHE/build/wx"
        mkdir -p "$CACHE/build/wx"
        (cd "$CACHE/build/wx" &&
            PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" \
            CC=$HOST-gcc-posix CXX=$HOST-g++-posix CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" \
                "$src/configure" --host=$HOST --build="$(gcc -dumpmachine)" \
                --prefix="$PREFIX" --with-msw --disable-shared --disable-debug_flag \
                --with-zlib=sys --with-libpng=sys --with-expat=sys --with-regex=builtin \
                --without-libjpeg --without-libtiff --without-opengl --without-liblzma \
                --disable-webview --disable-mediactrl --disable-stc --disable-precomp-headers >configure.log &&
            make -j "$JOBS" >make.log 2>&1 &&
            make install >install.log 2>&1) || {
            echo "$0: wxWidgets did not build: see the logs in $CACHE/build/wx/" >&2
            exit 1
        }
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
