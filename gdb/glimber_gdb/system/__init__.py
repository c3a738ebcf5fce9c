# SPDX-License-Identifier: MIT
"""System services, for every layer above: file stamps, block reading, the on-disk store, programs spawned and
functions forked. Plain Python: no GDB."""
