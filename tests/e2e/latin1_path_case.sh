#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs gdb_case.sh in a work folder whose name ends in the byte 0xFF (Latin-1
# for a y with diaeresis), which is not UTF-8: GDB cannot give the source path
# as text, and the tool must still get the path's own bytes.
# usage: latin1_path_case.sh GLIMBER_RW GLIMBER_PY WORK_DIR PROGRAM.cbl COMMANDS EXPECTED
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=$1 script=$2 work=$3$(printf '\377')
shift 3
exec sh "$here/gdb_case.sh" "$tool" "$script" "$work" "$@"
