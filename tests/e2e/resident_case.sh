#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs gdb_case.sh with resident.gdb, then checks that no resident glimber-rw
# it noted in resident.pids outlived the session.
# usage: resident_case.sh GLIMBER_RW GLIMBER_PY WORK_DIR PROGRAM.cbl COMMANDS EXPECTED
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$3
sh "$here/gdb_case.sh" "$@"
status=$?
[ "$status" -eq 77 ] && exit 77
pids=$(cat "$work/resident.pids" 2>/dev/null) || { echo "FAILED: no resident process was noted"; exit 1; }
alive() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    set -- ${stat##*)}
    [ "$1" != Z ] && [ "$1" != X ]
}
for pid in $pids; do
    if alive "$pid"; then
        echo "FAILED: the resident glimber-rw $pid outlived GDB"
        kill -KILL "$pid" 2>/dev/null
        status=1
    fi
done
exit "$status"
