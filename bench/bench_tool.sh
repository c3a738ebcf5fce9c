# SPDX-License-Identifier: MIT
# Sourced by the bench scripts. bench_tool SOURCE_DIR [PATH] prints the
# glimber-rw to time: PATH if given, else a fresh build in SOURCE_DIR/build-bench.
bench_tool() {
    if [ $# -ge 2 ]; then
        set -- "$1" "$(realpath "$2")"
    else
        cmake -S "$1" -B "$1/build-bench" -DGLIMBER_TESTS=OFF >/dev/null
        cmake --build "$1/build-bench" -j2 >/dev/null
        set -- "$1" "$1/build-bench/glimber-rw"
    fi
    [ -x "$2" ] || { echo "no executable at $2" >&2; return 1; }
    printf '%s\n' "$2"
}
