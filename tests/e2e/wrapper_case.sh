#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs gdb_case.sh with slow_tool.sh as GLIMBER_RW (a wrapper that starts a
# child and never answers until told to), then checks that every wrapper and
# child it started is gone: the commands end the tool's whole process group
# at the time limit and on Ctrl-C.
# usage: wrapper_case.sh GLIMBER_RW GLIMBER_PY WORK_DIR PROGRAM.cbl COMMANDS EXPECTED
# GLIMBER_RW is the real tool, which the wrapper runs when told to answer.
set -u
here=$(cd "$(dirname "$0")" && pwd)
real=$1 script=$2 work=$3
shift 3

GLIMBER_TEST_REAL_TOOL=$real sh "$here/gdb_case.sh" "$here/slow_tool.sh" "$script" "$work" "$@"
status=$?
[ "$status" -eq 77 ] && exit 77

# A killed child may stay a zombie until its new parent reaps it: dead all the same.
alive() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    set -- ${stat##*)}
    [ "$1" != Z ] && [ "$1" != X ]
}

pids=$(cat "$work/tool.pids" 2>/dev/null) || { echo "FAILED: the wrapper never ran"; exit 1; }
tries=0
left=$pids
while [ -n "$left" ] && [ "$tries" -lt 100 ]; do
    still=
    for pid in $left; do
        alive "$pid" && still="$still $pid"
    done
    left=$still
    [ -n "$left" ] && sleep 0.1
    tries=$((tries + 1))
done
if [ -n "$left" ]; then
    echo "FAILED: left running after glimber gave up on the tool:"
    for pid in $left; do
        ps -o pid=,pgid=,args= -p "$pid"
    done
    kill -KILL $left 2>/dev/null
    status=1
fi
exit "$status"
