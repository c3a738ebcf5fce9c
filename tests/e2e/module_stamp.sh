#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints STAMP=YYYY-MM-DD hh:mm:ss from the COB_MODULE_DATE and COB_MODULE_TIME
# a generated .c defines (the stamp the compiled module carries).
date=$(sed -n 's/^#define[[:space:]]*COB_MODULE_DATE[[:space:]]*\([0-9]*\).*/\1/p' "$1")
time=$(sed -n 's/^#define[[:space:]]*COB_MODULE_TIME[[:space:]]*\([0-9]*\).*/\1/p' "$1")
time=$(printf '%06d' "$time")
echo "STAMP=$(echo "$date" | cut -c1-4)-$(echo "$date" | cut -c5-6)-$(echo "$date" | cut -c7-8)" \
     "$(echo "$time" | cut -c1-2):$(echo "$time" | cut -c3-4):$(echo "$time" | cut -c5-6)"
