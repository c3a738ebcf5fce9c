#!/bin/sh
# SPDX-License-Identifier: MIT
# A GLIMBER_RW for the end-to-end tests: a wrapper that starts a child of its
# own, notes both in tool.pids (in GDB's folder), and then never answers.
# GLIMBER_TEST_MODE=interrupt first sends GDB the signal of a Ctrl-C at the
# terminal; GLIMBER_TEST_MODE=answer runs $GLIMBER_TEST_REAL_TOOL instead.
if [ "${GLIMBER_TEST_MODE:-}" = answer ]; then
    exec "$GLIMBER_TEST_REAL_TOOL" "$@"
fi
sleep 300 &
echo $$ $! >>tool.pids
if [ "${GLIMBER_TEST_MODE:-}" = interrupt ]; then
    kill -INT "$PPID"
fi
sleep 300
