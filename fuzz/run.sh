#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and runs each for a fixed number of
# inputs, starting from the seeds in fuzz/corpus. Fails on any crash.
# usage: fuzz/run.sh [BUILD_DIR]   (default: build-fuzz next to fuzz/)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz/run.sh: clang++ is not installed; nothing fuzzed"
    exit 0
fi

generator=
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$source_dir" -B "$build" $generator -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLIMBER_FUZZ=ON -DGLIMBER_TESTS=OFF -DGLIMBER_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target scan_line_fuzz run_fuzz

# Inputs found during the run go to a scratch corpus, not into the seeds.
run() {
    target=$1 runs=$2 max_len=$3
    work=$build/corpus-$target
    rm -rf "$work"
    mkdir -p "$work"
    echo "== $target: $runs runs"
    "$build/fuzz/$target" -runs="$runs" -max_len="$max_len" -seed=1 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$work" "$here/corpus/$target" 2>"$build/$target.log" || {
        tail -n 40 "$build/$target.log"
        echo "fuzz/run.sh: $target failed; the input is saved under $build/$target-*"
        exit 1
    }
    grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
}

run scan_line_fuzz 400000 17000
run run_fuzz 300000 4096
echo "fuzz/run.sh: no crashes"
