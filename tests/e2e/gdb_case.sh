#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles a COBOL program, runs it under gdb with the glimber commands loaded,
# and compares what was printed between "<<<" and ">>>" lines with the expected
# lines. Each line of the commands file is passed to gdb as its own -ex, so a
# command that fails (as some must here) does not end the session.
#
# usage: gdb_case.sh GLIMBER_RW GLIMBER_PY WORK_DIR PROGRAM.cbl COMMANDS EXPECTED [COBC_FLAGS]
# In EXPECTED, @WORK@ stands for WORK_DIR and @TOOL@ for GLIMBER_RW.
# GLIMBER_RW "-" runs GLIMBER_PY where it is, with no GLIMBER_RW and no PATH to
# search, so it has to find the binary it was installed with. GLIMBER_PY "-"
# (with GLIMBER_RW "-") sources nothing and reads GDB's system-wide start-up
# files, where an installed package loads the commands.
set -eu

skip() {
    echo "SKIPPED: $*"
    exit 77
}

tool=$1 script=$2 work=$3 program=$4 commands=$5 expected=$6 cobc_flags=${7:-}

command -v cobc >/dev/null 2>&1 || skip "cobc (GnuCOBOL) is not installed"
command -v gdb >/dev/null 2>&1 || skip "gdb is not installed"
gdb -batch -nx -ex 'python print("python-ok")' 2>/dev/null | grep -q python-ok ||
    skip "this gdb has no Python support"

gdb=$(command -v gdb)
rm -rf "$work"
# Maps kept on disk go to the work folder, not the home of whoever runs the tests.
XDG_CACHE_HOME=$work/cache
export XDG_CACHE_HOME
mkdir -p "$work"
if [ "$tool" = - ]; then
    run_gdb() { env -u GLIMBER_RW PATH=/nonexistent "$gdb" "$@"; }
else
    # A share/glimber of its own, so that the binary the script would look for
    # next to it (work/bin) is one this test controls: there is none.
    mkdir -p "$work/share/glimber"
    cp -R "$(dirname "$script")/glimber.py" "$(dirname "$script")/glimber_gdb" "$work/share/glimber/"
    script=$work/share/glimber/glimber.py
    run_gdb() { GLIMBER_RW=$tool "$gdb" "$@"; }
fi
name=$(basename "$program" .cbl)
cp "$program" "$work/$name.cbl"
cd "$work"

cobc $cobc_flags -g -x -o "$name" "$name.cbl"
gdb -batch -nx -ex 'run > /dev/null' "./$name" >probe.log 2>&1 || true
grep -q 'exited normally' probe.log || skip "gdb cannot run programs here: $(tail -n 1 probe.log)"

if [ "$script" = - ]; then
    set -- -batch -nh
else
    set -- -batch -nx -ex "source $script"
fi
while IFS= read -r line || [ -n "$line" ]; do
    case $line in '' | '#'*) continue ;; esac
    set -- "$@" -ex "$line"
done <"$commands"
escape() { printf '%s\n' "$1" | sed 's/[|&\\]/\\&/g'; }
sed -e "s|@WORK@|$(escape "$work")|g" -e "s|@TOOL@|$(escape "$tool")|g" "$expected" >expected.txt

# GLIMBER_CASE_SESSIONS=2 runs the session again, on what the first kept on
# disk (maps, the unit's names), and wants the same lines from it.
status=0
session=1
while [ "$session" -le "${GLIMBER_CASE_SESSIONS:-1}" ]; do
    log=gdb.log
    [ "$session" -eq 1 ] || log=gdb$session.log
    run_gdb "$@" "./$name" >"$log" 2>&1 || true
    sed -n '/^<<<$/,/^>>>$/p' "$log" | sed '/^<<<$/d; /^>>>$/d' >actual.txt
    failed=0
    if grep -n -e 'Traceback' -e 'Python Exception' -e 'Error occurred in Python' "$log"; then
        echo "FAILED: the glimber commands let a Python error through (session $session)"
        failed=1
    fi
    if ! diff -u expected.txt actual.txt; then
        echo "FAILED: the glimber commands printed other lines than expected (session $session, diff above)"
        failed=1
    fi
    if [ "$failed" -ne 0 ]; then
        echo "---- full gdb output ($work/$log) ----"
        cat "$log"
        status=1
    fi
    session=$((session + 1))
done
exit "$status"
