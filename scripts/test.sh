#!/usr/bin/env bash
# Sets up, builds and runs every test: the main build (GUI tests under Xvfb), the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and the fuzz
# targets under libFuzzer for a few seconds each. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export CTEST_OUTPUT_ON_FAILURE=1
# Settings written by GUI tests stay out of the user's own configuration.
export XDG_CONFIG_HOME="$PWD/build/test-config"
mkdir -p "$XDG_CONFIG_HOME"

echo "== main build"
xvfb-run -a ctest --test-dir build -j "$JOBS" --timeout 600

# The sanitizer and fuzzing builds keep line tables only (-g1): their reports still name functions, files
# and lines. Each builds only the programs it runs.
echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_GUI=OFF -DKES_BENCH=OFF \
    "-DKES_SANITIZE=address;undefined" -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-asan -j "$JOBS" --target core_tests
ctest --test-dir build-asan -j "$JOBS" -L 'core|threads' -LE fuzz --timeout 900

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

echo "All tests passed."
