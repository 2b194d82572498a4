#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is missing), then configures and builds
# the suite in build/. Safe to run again: with everything present it only builds.
#   scripts/setup.sh [--packages-only]      (--packages-only: the packages, no build)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh \
    build-essential cmake ninja-build ccache pkg-config \
    libwxgtk3.2-dev libgtest-dev googletest libbenchmark-dev \
    xvfb xauth libcanberra-dev fonts-wqy-zenhei \
    clang libclang-rt-14-dev lld
[ "${1:-}" = --packages-only ] && exit 0

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
