#!/usr/bin/env bash
# Sets up, builds and runs every test, in stages: the main build (GUI tests under Xvfb), every source compiled
# alone and every target as one batch, the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, the fuzz targets under libFuzzer for a
# few seconds each, and the core tests cross-compiled for Windows and run under Wine. Fails when any test fails.
#   scripts/test.sh [stage...]      (default: every stage; or KES_TEST_STAGES="main windows" scripts/test.sh)
# The stages: main, syntax, asan, tsan, fuzz, windows. They run in that order, whatever order they are named in.
set -euo pipefail
cd "$(dirname "$0")/.."

ALL_STAGES=(main syntax asan tsan fuzz windows)
read -r -a STAGES <<<"${*:-${KES_TEST_STAGES:-}}"
if [ ${#STAGES[@]} -eq 0 ]; then
    STAGES=("${ALL_STAGES[@]}")
fi
for stage in "${STAGES[@]}"; do
    if [[ " ${ALL_STAGES[*]} " != *" $stage "* ]]; then
        echo "$0: there is no stage \"$stage\" (the stages: ${ALL_STAGES[*]})" >&2
        exit 2
    fi
done

# Only the main stage runs the build in build/; the others build folders of their own from the same packages.
if [[ " ${STAGES[*]} " == *" main "* ]]; then
    scripts/setup.sh
else
    scripts/setup.sh --packages-only
fi

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export CTEST_OUTPUT_ON_FAILURE=1
# Settings written by GUI tests stay out of the user's own configuration.
export XDG_CONFIG_HOME="$PWD/build/test-config"
mkdir -p "$XDG_CONFIG_HOME"

stage_main() {
    echo "== main build"
    # A display for each job: the GUI tests run side by side, each on a display of its own
    # (cmake/GuiTestLauncher.sh hands them out), large enough for the largest screen a test lays the frame out for.
    xvfb_pids=()
    trap 'kill "${xvfb_pids[@]}" 2>/dev/null || true' EXIT
    KES_TEST_DISPLAYS=""
    for _ in $(seq "$JOBS"); do
        number_file=$(mktemp)
        Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp >"$number_file" 2>/dev/null &
        xvfb_pids+=($!)
        for _ in $(seq 100); do
            [ -s "$number_file" ] && break
            sleep 0.1
        done
        number=$(head -n 1 "$number_file")
        rm -f "$number_file"
        if [ -z "$number" ]; then
            echo "Xvfb did not start" >&2
            exit 1
        fi
        KES_TEST_DISPLAYS+=" :$number"
    done
    export KES_TEST_DISPLAYS
    ctest --test-dir build -j "$JOBS" --timeout 600
    kill "${xvfb_pids[@]}" 2>/dev/null || true
    xvfb_pids=()
    unset KES_TEST_DISPLAYS
}

stage_syntax() {
    echo "== every source alone and every target as one batch"
    # A name that two sources of a target both define, or an include that a source lacks but its batch neighbour
    # has, shows only in one of the two ways to compile; the main build batches a few sources at a time. Syntax
    # only.
    cmake -S . -B build-alone -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_UNITY_BUILD=OFF >/dev/null
    cmake -S . -B build-batch -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 >/dev/null
    for dir in build-alone build-batch; do
        cmake -D "KES_BUILD_DIR=$dir" -P cmake/SyntaxCheck.cmake
        ninja -C "$dir/syntax-check" -j "$JOBS" -k 0 --quiet
    done
}

# The sanitizer and fuzzing builds keep line tables only (-g1): their reports still name functions, files
# and lines. Each builds only the programs it runs.
stage_asan() {
    echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_GUI=OFF -DKES_BENCH=OFF \
        "-DKES_SANITIZE=address;undefined" -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
    cmake --build build-asan -j "$JOBS" --target core_tests
    ctest --test-dir build-asan -j "$JOBS" -L 'core|threads' -LE fuzz --timeout 900
}

stage_tsan() {
    echo "== ThreadSanitizer"
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_GUI=OFF -DKES_BENCH=OFF \
        -DKES_SANITIZE=thread -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
    if ls tests/threads/*.cpp >/dev/null 2>&1; then
        # Only the threaded tests run here, so only they are built.
        cmake --build build-tsan -j "$JOBS" --target test_threads
        ctest --test-dir build-tsan -j "$JOBS" -L threads --timeout 900
    else
        echo "no threaded tests yet"
    fi
}

stage_fuzz() {
    echo "== libFuzzer"
    if command -v clang++ >/dev/null && ls tests/fuzz/*.cpp >/dev/null 2>&1; then
        cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_GUI=OFF -DKES_BENCH=OFF \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKES_FUZZ=ON "-DKES_SANITIZE=address;undefined" \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
        cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
        ctest --test-dir build-fuzz -j "$JOBS" -L fuzz --timeout 120
    else
        echo "no fuzz targets yet"
    fi
}

stage_windows() {
    echo "== Windows (MinGW-w64, under Wine)"
    # The core libraries and their tests cross-compiled for Windows and run under Wine, in a Wine prefix of the
    # build's own.
    # What it needs: the MinGW-w64 compilers (posix threads), Wine to run the tests, and GoogleTest's sources.
    scripts/install-packages.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        wine wine64 googletest
    export WINEPREFIX="$PWD/build-wine/wineprefix" WINEDEBUG=-all
    cmake -S . -B build-wine -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-w64.cmake" -DKES_GUI=OFF -DKES_BENCH=OFF
    # One wine server for the prefix and its system programs, started here with their output elsewhere and kept
    # until the end: those that a test's program starts keep that test's output open, and ctest waits for it,
    # as long as they run (one test then takes a slot for the whole run).
    mkdir -p "$WINEPREFIX"
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 </dev/null
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i >/dev/null 2>&1 </dev/null || true
    else
        wineboot >/dev/null 2>&1 </dev/null || true
    fi
    local status=0
    cmake --build build-wine -j "$JOBS" --target core_tests fuzz_targets &&
        ctest --test-dir build-wine -j "$JOBS" -L core --timeout 900 || status=$?
    wineserver -k >/dev/null 2>&1 || true
    unset WINEPREFIX WINEDEBUG
    return "$status"
}

ran=()
for stage in "${ALL_STAGES[@]}"; do
    if [[ " ${STAGES[*]} " == *" $stage "* ]]; then
        "stage_$stage"
        ran+=("$stage")
    fi
done
echo "All tests passed (stages: ${ran[*]})."
