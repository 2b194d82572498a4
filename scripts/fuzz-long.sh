#!/usr/bin/env bash
# Runs every fuzz target (or those named) under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer for a
# while each: the long run after a change to a reader, where CI gives each target a few seconds. Each target starts
# from its seeds (tests/fuzz/seeds/NAME) and the corpus of earlier long runs (build-fuzz/fuzz-corpus/NAME).
#   scripts/fuzz-long.sh [duration] [target...]      duration: seconds, or minutes as "4m" (default 4m)
# JOBS targets run at once (default: half the cores). For each target it prints the inputs run and whether it
# failed; an input it failed on is kept in build-fuzz/fuzz-found/NAME/ and its log beside it: copy the input into
# the target's seeds once the fault is mended, so that CI's short runs replay it. Fails when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

duration=${1:-4m}
[ $# -gt 0 ] && shift
case "$duration" in
*m) seconds=$((${duration%m} * 60)) ;;
*s) seconds=${duration%s} ;;
*) seconds=$duration ;;
esac
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [seconds | minutes\"m\"] [target...]" >&2
    exit 2
fi

scripts/setup.sh --packages-only
cores=$(nproc 2>/dev/null || echo 2)
JOBS=${JOBS:-$(((cores + 1) / 2))}

# The fuzzing build of the test stage (scripts/test.sh fuzz).
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_GUI=OFF -DKES_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKES_FUZZ=ON "-DKES_SANITIZE=address;undefined" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
cmake --build build-fuzz -j "$JOBS" --target "${targets[@]/#/fuzz_}"

run_target() {
    local name=$1
    local found="build-fuzz/fuzz-found/$name"
    mkdir -p "build-fuzz/fuzz-corpus/$name" "$found"
    local seeds=()
    [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
    local status=0
    "build-fuzz/bin/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$found/" "build-fuzz/fuzz-corpus/$name" "${seeds[@]}" >"$found/log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$found/log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        echo "$name: ${runs:-?} inputs in ${seconds} s, nothing found"
    else
        echo "$name: FAILED after ${runs:-?} inputs; input and log in $found/"
        grep -m 1 -E '^==[0-9]+==ERROR|deadly signal|timeout|out-of-memory' "$found/log" || true
    fi
    return "$status"
}

failed=0
running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
