#!/bin/sh
# SPDX-License-Identifier: MIT
# Stands in for glimber-rw with a reply no glimber-rw gives, chosen by
# GLIMBER_TEST_REPLY: "junk" writes 20 MB of random bytes, "mixed-case" names
# data items again in other cases.
case "$GLIMBER_TEST_REPLY" in
junk) head -c 20000000 /dev/urandom ;;
mixed-case) echo "WS-TEXT ws-text WS-COMP Ws-Text ws-comp NOT-A-NAME not-a-name Dialect DIALECT WS-TEXT" ;;
*) echo "reply_tool.sh: no GLIMBER_TEST_REPLY"; exit 2 ;;
esac
