#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times glimber-rw on generated fixed-form COBOL against plain tools that read
# the same bytes, and prints one table.
#   bash bench/run.sh [path-to-glimber-rw [path-to-an-earlier-glimber-rw]]
# An earlier build, when given, is timed in the same rounds on the 1 GiB case.
# Then, where cobc and gdb are installed, the GDB cases of bench/gdb_bench.sh
# and bench/gdb_values.py (GDB_BENCH=0 leaves them out).
# RUNS (default 5) sets how many times each command is timed; LOOPS (default
# 200) how many calls make one timing of the small file; RUN_LIMIT (default
# 60) how many seconds one call may take before it counts as a failure.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
LOOPS=${LOOPS:-200}
RUN_LIMIT=${RUN_LIMIT:-60}

# The goals, as ratios to plain tools timed in the same run.
max_rss_mib=16  # when the names are few
last_line_vs_wc=0.75
last_line_vs_sed=0.333  # at least three times faster than sed
small_vs_wc=1.2
whole_vs_wcw=1.0
many_names_rss_slack_mib=16  # peak RSS <= 2x the reply + this, for a reply of millions of names
many_names=2000000
growth_low=1.8
growth_high=2.2
long_vs_wc=3.0  # it reads the long line twice: forward, then back to its start

. "$here/bench/bench_tool.sh"
tool=$(bench_tool "$here" ${1+"$1"})
baseline=
if [ $# -ge 2 ]; then baseline=$(realpath "$2"); fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimber-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "date:    $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "machine: $(nproc) cpus, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "tool:    $tool ($("$tool" --version))"
[ -z "$baseline" ] || echo "earlier: $baseline ($("$baseline" --version))"
echo "runs:    $RUNS per command, $LOOPS calls per timing of the small file"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the times)"
echo

# Lines of up to 80 bytes that cycle through data, procedure, comment and blank
# lines; every third one has an identification area. Names repeat every 4000
# lines, as the data names of a real program do.
gen_cobol() {  # max_lines max_bytes
    awk -v max_lines="$1" -v max_bytes="$2" 'BEGIN {
        for (i = 0; i < max_lines && bytes < max_bytes; i++) {
            n = sprintf("%04d", i % 4000); m = sprintf("%04d", (i + 7) % 4000)
            seq = sprintf("%06d", (i * 10) % 1000000); ind = " "
            k = i % 16
            if (k == 0) code = "    05 WS-AMT-" n " PIC 9(5)V99 VALUE 0."
            else if (k == 1) code = "    05 WS-NAME-" n " PIC X(30) VALUE SPACES."
            else if (k == 2) code = "    01 WS-REC-" n "."
            else if (k == 3) code = "        10 WS-FLAG-" n " PIC X VALUE '\''N'\''."
            else if (k == 4) code = "    MOVE WS-A-" n " TO WS-B-" m "."
            else if (k == 5) code = "    ADD WS-AMT-" n " TO WS-TOT-" m " GIVING WS-SUM-" n "."
            else if (k == 6) { ind = "*"; code = " CHECK THE TOTAL BEFORE WS-SUM-" n " IS WRITTEN" }
            else if (k == 7) code = ""
            else if (k == 8) code = "    DISPLAY \"TOTAL FOR \" WS-NAME-" n " \" IS \" WS-TOT-" m
            else if (k == 9) code = "    IF WS-FLAG-" n " = '\''Y'\'' *> SET BY THE READER"
            else if (k == 10) code = "        PERFORM PARA-" n " THRU PARA-" n "-EXIT"
            else if (k == 11) code = "    END-IF."
            else if (k == 12) code = "PARA-" n "."
            else if (k == 13) { seq = ""; ind = "" ; code = "" }
            else if (k == 14) code = "    COMPUTE WS-SUM-" n " = WS-AMT-" n " * 1.05 + WS-TOT-" m
            else code = "    CALL '\''SUBPROG'\'' USING WS-REC-" n
            line = seq ind code
            if (i % 3 == 0 && code != "") line = sprintf("%-72s%s", line, "PAYRL" substr(n, 2))
            print line
            bytes += length(line) + 1
        }
    }'
}

repeat_file() {  # source copies
    local i
    for ((i = 0; i < $2; i++)); do cat "$1"; done
}

# A file with one physical line of `len` bytes plus its line feed; `before`
# normal lines precede it and the tokens of the lines after it are given.
long_line_file() {  # before len name after-line...
    local before=$1 len=$2 name=$3
    shift 3
    gen_cobol "$before" 1000000000
    yes "$name" | tr '\n' ' ' | head -c "$len"
    printf '\n'
    printf '%s\n' "$@"
}

echo "generating files in $work ..."
gen_cobol 1000000000 1048576 > "$work/chunk"
gen_cobol 10000 1000000000 > "$work/small.cbl"
repeat_file "$work/chunk" 50 > "$work/m50.cbl"
repeat_file "$work/chunk" 100 > "$work/m100.cbl"

free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
big=yes
if [ "$free_kib" -lt $((3 * 1024 * 1024)) ]; then
    big=no
    echo "only $((free_kib / 1024)) MiB free under $work: skipping the 1 GiB file"
else
    repeat_file "$work/chunk" 1024 > "$work/g1.cbl"
fi

# The tool counts a physical line longer than 16383 bytes as several lines.
pieces() { echo $((($1 + 1 + 16382) / 16383)); }

long_len=$((256 * 1024 * 1024))
long_line_file 5 "$long_len" WS-LONG-NAME \
    "000600     MOVE WS-TARGET-HERE TO WS-TARGET-ALSO." \
    "000610     MOVE WS-AFTER-0001 TO WS-AFTER-0002." \
    "000620     MOVE WS-AFTER-0003 TO WS-AFTER-0004." \
    "000630     MOVE WS-AFTER-0005 TO WS-AFTER-0006." > "$work/long256.cbl"
long_target=$((5 + $(pieces "$long_len") + 1))

wide_len=$((64 * 1024 * 1024))
long_line_file 4 "$wide_len" WS-WIDE-NAME \
    "000500     MOVE WS-NEAR-LINE TO WS-NEAR-ALSO." \
    "000510     MOVE WS-TARGET-HERE TO WS-TARGET-ALSO." \
    "000520     MOVE WS-AFTER-0001 TO WS-AFTER-0002." \
    "000530     MOVE WS-AFTER-0003 TO WS-AFTER-0004." \
    "000540     MOVE WS-AFTER-0005 TO WS-AFTER-0006." \
    "000550     MOVE WS-AFTER-0007 TO WS-AFTER-0008." > "$work/wide64.cbl"
wide_target=$((4 + $(pieces "$wide_len") + 1 + 1))

echo "done: $(du -sh "$work" | cut -f1) generated"
echo

warm() { cat "$@" > /dev/null; }

now_ns() { date +%s%N; }

# A failure is reported and its case left out of the table; the run goes on
# so the other numbers are still seen, and ends with a non-zero status.
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
    return 1
}

# A reply must be one line and, when names are given, hold each of them.
check_reply() {  # reply-file description name...
    local reply=$1 what=$2 name
    shift 2
    if [ ! -s "$reply" ] || [ "$(tail -c 1 "$reply" | od -An -tx1 | tr -d ' ')" != 0a ] ||
        [ "$(wc -l < "$reply")" -ne 1 ]; then
        fail "reply for $what is not one line: $(head -c 200 "$reply")"
        return 1
    fi
    for name in "$@"; do
        grep -qw -- "$name" "$reply" || { fail "reply for $what lacks $name"; return 1; }
    done
}

# One call under a time limit, so that a tool that loops forever fails the
# case instead of the whole run. timeout ends /usr/bin/time and the command.
run_limited() {  # output-file command...
    local out=$1 status=0
    shift
    timeout "$RUN_LIMIT" /usr/bin/time -o "$work/t1" -f '%e %M' "$@" > "$out" 2> "$work/err" || status=$?
    [ "$status" -eq 0 ] && return 0
    if [ "$status" -eq 124 ]; then
        fail "still running after $RUN_LIMIT s, stopped: $*"
    else
        fail "exit status $status: $* $(head -c 300 "$work/err")"
    fi
}

# Each argument names an array that holds one command. They are run in turn,
# RUNS rounds, so that load from other work on the machine falls on all of
# them alike. Sets med[name] (median wall seconds), rss[name] (max KiB) and
# leaves each command's output in $work/out.name. The wall time is taken
# around /usr/bin/time because its own %e has only 10 ms steps, coarse next
# to wc on the smaller files.
declare -A med rss
measure() {
    local i name t0 t1
    for name in "$@"; do : > "$work/times.$name"; done
    for ((i = 0; i < RUNS; i++)); do
        for name in "$@"; do
            local -n cmd=$name
            t0=$(now_ns)
            run_limited "$work/out.$name" "${cmd[@]}" || return 1
            t1=$(now_ns)
            echo "$(( (t1 - t0) / 1000 )) $(awk '{ print $2 }' "$work/t1")" >> "$work/times.$name"
            unset -n cmd
        done
    done
    for name in "$@"; do
        med[$name]=$(sort -n "$work/times.$name" | awk '{ a[NR] = $1 } END { printf "%.3f", a[int((NR + 1) / 2)] / 1e6 }')
        rss[$name]=$(awk '$2 > m { m = $2 } END { print m }' "$work/times.$name")
    done
}

# Like measure, but one timing is LOOPS calls in a row, divided by LOOPS. One
# limited call of each comes first: it gives the RSS and the reply, and keeps
# a hang out of the loop.
measure_loop() {
    local i j name t0 t1
    for name in "$@"; do
        local -n cmd=$name
        run_limited "$work/out.$name" "${cmd[@]}" || return 1
        rss[$name]=$(awk '{ print $2 }' "$work/t1")
        : > "$work/times.$name"
        unset -n cmd
    done
    for ((i = 0; i < RUNS; i++)); do
        for name in "$@"; do
            local -n cmd=$name
            t0=$(now_ns)
            for ((j = 0; j < LOOPS; j++)); do
                "${cmd[@]}" > /dev/null || { fail "${cmd[*]}"; return 1; }
            done
            t1=$(now_ns)
            echo $(( (t1 - t0) / LOOPS )) >> "$work/times.$name"
            unset -n cmd
        done
    done
    for name in "$@"; do
        med[$name]=$(sort -n "$work/times.$name" | awk '{ a[NR] = $1 } END { printf "%.6f", a[int((NR + 1) / 2)] / 1e9 }')
    done
}

peak_kib=0
note_rss() { [ "$1" -gt "$peak_kib" ] && peak_kib=$1 || true; }

rows=()
row() { rows+=("$(printf '| %-34s | %-16s | %10s | %-22s | %8s | %-22s |' "$@")"); }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# "met" or "MISSED" for value <= limit.
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "met" : "MISSED") }'; }

# A row for the tool against one reference, and one for the reference.
compare_rows() {  # case tool-name ref-name ref-label limit
    local x
    x=$(ratio "${med[$2]}" "${med[$3]}")
    row "$1" glimber-rw "${med[$2]}" "${x}x $4" "$(mib "${rss[$2]}")" "<= ${5}x $4: $(verdict "$x" "$5")"
}
ref_row() {  # case name label
    row "$1" "$3" "${med[$2]}" reference "$(mib "${rss[$2]}")" "-"
}

failed_row() { row "$1" "${2:-glimber-rw}" failed - - "see FAILED above"; }

# 1. The last line of the 1 GiB file: the tool must walk every line feed.
c="1 last line, 1 GiB, range 3"
if [ "$big" = yes ]; then
    f=$work/g1.cbl
    warm "$f"
    n=$(wc -l < "$f")
    echo "case 1: line $n of 1 GiB"
    last_tool=("$tool" "$f" "$n" 3)
    last_wc=(wc -l "$f")
    last_sed=(sed -n "${n}p" "$f")
    # The copy out of the page cache that no reader of the file can avoid.
    last_cat=(sh -c 'cat "$1" > /dev/null' sh "$f")
    last_names=(last_tool last_wc last_sed last_cat)
    if [ -n "$baseline" ]; then
        last_base=("$baseline" "$f" "$n" 3)
        last_names+=(last_base)
    fi
    if measure "${last_names[@]}" &&
        check_reply "$work/out.last_tool" "last line of 1 GiB" WS-SUM-0501; then
        note_rss "${rss[last_tool]}"
        compare_rows "$c" last_tool last_wc "wc -l" "$last_line_vs_wc"
        compare_rows "$c" last_tool last_sed "sed -n Np" "$last_line_vs_sed"
        x=$(ratio "${med[last_tool]}" "${med[last_cat]}")
        row "$c" glimber-rw "${med[last_tool]}" "${x}x cat > /dev/null" "$(mib "${rss[last_tool]}")" "- (the limit)"
        if [ -n "$baseline" ]; then
            for ref in "last_wc:wc -l" "last_cat:cat > /dev/null"; do
                x=$(ratio "${med[last_base]}" "${med[${ref%%:*}]}")
                row "$c" "earlier build" "${med[last_base]}" "${x}x ${ref#*:}" "$(mib "${rss[last_base]}")" "-"
            done
        fi
        ref_row "$c" last_wc "wc -l"
        ref_row "$c" last_sed "sed -n Np"
        ref_row "$c" last_cat "cat > /dev/null"
    else
        failed_row "$c"
    fi
    rm -f "$f"
else
    row "$c" "(skipped)" "-" "-" "-" "needs 3 GiB free"
fi

# 3. The common call: a small file, so start-up is most of the time.
f=$work/small.cbl
warm "$f"
echo "case 3: line 5000 of 10,000 lines, $LOOPS calls per timing"
small_tool=("$tool" "$f" 5000 3)
small_wc=(wc -l "$f")
c="3 line 5000 of 10,000 lines, r 3"
if measure_loop small_tool small_wc &&
    check_reply "$work/out.small_tool" "line 5000 of 10,000" WS-NAME-1000; then
    note_rss "${rss[small_tool]}"
    compare_rows "$c" small_tool small_wc "wc -l" "$small_vs_wc"
    ref_row "$c" small_wc "wc -l"
else
    failed_row "$c"
fi

# 4. A range wider than the file: every line is scanned, so time should grow
# with the file and no faster. Both sizes share the rounds for the same reason
# the tool and its reference do.
warm "$work/m100.cbl" "$work/m50.cbl"
n100=$(( $(wc -l < "$work/m100.cbl") / 2 ))
n50=$(( $(wc -l < "$work/m50.cbl") / 2 ))
echo "case 4: lines $n100 of 100 MiB and $n50 of 50 MiB, range 2000000000"
whole100_tool=("$tool" "$work/m100.cbl" "$n100" 2000000000)
whole100_wc=(env LC_ALL=C wc -w "$work/m100.cbl")
whole50_tool=("$tool" "$work/m50.cbl" "$n50" 2000000000)
whole50_wc=(env LC_ALL=C wc -w "$work/m50.cbl")
if measure whole100_tool whole100_wc whole50_tool whole50_wc &&
    check_reply "$work/out.whole100_tool" "whole 100 MiB" WS-AMT-0000 WS-REC-3999 &&
    check_reply "$work/out.whole50_tool" "whole 50 MiB" WS-AMT-0000 WS-REC-3999; then
    for size in 100 50; do
        note_rss "${rss[whole${size}_tool]}"
        c="4 range > file, $size MiB"
        compare_rows "$c" "whole${size}_tool" "whole${size}_wc" "wc -w" "$whole_vs_wcw"
        ref_row "$c" "whole${size}_wc" "LC_ALL=C wc -w"
    done
    x=$(ratio "${med[whole100_tool]}" "${med[whole50_tool]}")
    bytes_x=$(ratio "$(stat -c %s "$work/m100.cbl")" "$(stat -c %s "$work/m50.cbl")")
    grow=$(awk -v x="$x" -v l="$growth_low" -v h="$growth_high" 'BEGIN { print (x >= l && x <= h ? "met" : "MISSED") }')
    row "4 growth, 100 MiB / 50 MiB" glimber-rw "-" "${x}x (bytes ${bytes_x}x)" "-" "${growth_low}x..${growth_high}x: $grow"
else
    failed_row "4 range > file, 100 and 50 MiB"
fi
rm -f "$work/m50.cbl" "$work/m100.cbl"

# 5. Very long physical lines: the backward pass has to go back to where the
# long line starts, so the tool reads it twice.
long_line_case() {  # file target description name...
    local f=$1 target=$2 what=$3 c="5 $3, range 3"
    shift 3
    warm "$f"
    echo "case 5: line $target, $what"
    line_tool=("$tool" "$f" "$target" 3)
    line_wc=(wc -l "$f")
    if measure line_tool line_wc && check_reply "$work/out.line_tool" "$what" "$@"; then
        note_rss "${rss[line_tool]}"
        compare_rows "$c" line_tool line_wc "wc -l" "$long_vs_wc"
        ref_row "$c" line_wc "wc -l"
    else
        failed_row "$c"
    fi
    rm -f "$f"
}
long_line_case "$work/long256.cbl" "$long_target" "after a 256 MiB line" \
    WS-TARGET-HERE WS-LONG-NAME WS-AFTER-0006
long_line_case "$work/wide64.cbl" "$wide_target" "64 MiB line in window" \
    WS-TARGET-HERE WS-NEAR-LINE WS-WIDE-NAME WS-AFTER-0006

# 6. Memory follows the reply: a window over millions of distinct names must
# hold them, but in little more than the reply's own size. The names come in
# a scrambled order, as they would from a real source, not already sorted.
f=$work/names.cbl
awk -v n="$many_names" 'BEGIN { for (i = 0; i < n; i++) printf "       WS-%014d.\n", (i * 1000003) % n }' > "$f"
warm "$f"
echo "case 6: $many_names distinct 17-byte names, range 2000000000"
names_tool=("$tool" "$f" $((many_names / 2)) 2000000000)
names_wc=(env LC_ALL=C wc -w "$f")
c="6 $((many_names / 1000000))M distinct names, range > file"
if measure names_tool names_wc &&
    check_reply "$work/out.names_tool" "$many_names names" WS-00000000000000 "WS-$(printf '%014d' $((many_names - 1)))" &&
    { [ "$(wc -w < "$work/out.names_tool")" -eq "$many_names" ] || fail "reply for $many_names names holds another count"; }; then
    reply_bytes=$(stat -c %s "$work/out.names_tool")
    reply_mib=$(awk -v b="$reply_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
    limit_mib=$(awk -v b="$reply_bytes" -v s="$many_names_rss_slack_mib" 'BEGIN { printf "%.1f", 2 * b / 1048576 + s }')
    names_mib=$(mib "${rss[names_tool]}")
    x=$(ratio "${med[names_tool]}" "${med[names_wc]}")
    row "$c" glimber-rw "${med[names_tool]}" "${x}x wc -w" "$names_mib" \
        "<= 2x reply ${reply_mib} + ${many_names_rss_slack_mib}: $(verdict "$names_mib" "$limit_mib")"
    ref_row "$c" names_wc "LC_ALL=C wc -w"
else
    failed_row "$c"
fi
rm -f "$f"

# 2. Memory, over every case that finished, when the names are few.
peak_mib=$(mib "$peak_kib")
row "2 peak RSS, cases 1, 3, 4, 5" glimber-rw "-" "-" "$peak_mib" "<= ${max_rss_mib} MiB: $(verdict "$peak_mib" "$max_rss_mib")"

echo
printf '| %-34s | %-16s | %10s | %-22s | %8s | %-22s |\n' case tool "median s" "ratio vs reference" "RSS MiB" target
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..18})" \
    "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..24})"
printf '%s\n' "${rows[@]}"
echo
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The resident mode against a process per request (SERVE_BENCH=0 skips it).
if [ "${SERVE_BENCH:-1}" != 0 ]; then
    echo
    echo "== --serve: one process for many requests"
    python3 "$here/bench/serve_bench.py" "$tool" || { echo "FAILED: bench/serve_bench.py"; failures=$((failures + 1)); }
fi

# The GDB side, where the tool is started at every stop (GDB_BENCH=0 skips it).
if [ "${GDB_BENCH:-1}" != 0 ] && command -v cobc >/dev/null && command -v gdb >/dev/null; then
    echo
    echo "== in GDB: stops with and without the glimber commands"
    bash "$here/bench/gdb_bench.sh" "$tool" || { echo "FAILED: bench/gdb_bench.sh"; failures=$((failures + 1)); }
    echo
    echo "== in GDB: glimber with values"
    python3 "$here/bench/gdb_values.py" "$tool" || { echo "FAILED: bench/gdb_values.py"; failures=$((failures + 1)); }
fi
if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s), see FAILED above" >&2
    exit 1
fi
