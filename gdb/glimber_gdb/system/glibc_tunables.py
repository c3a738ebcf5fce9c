# SPDX-License-Identifier: MIT
"""The GLIBC_TUNABLES value that lets GDB's `record full` follow a program.

GDB 13's process record cannot decode the AVX-512 (EVEX) instructions of
glibc's fastest string routines, and glibc picks its routines once, when the
program starts: a program that should be recordable later must start with
those hardware capabilities masked. The value is a colon-separated list of
NAME=VALUE tunables; the user's own are kept, and ours go into (or out of)
the glibc.cpu.hwcaps one."""

NAME = "GLIBC_TUNABLES"
HWCAPS = "glibc.cpu.hwcaps"
# What masks every routine record full fails in, and what falls back with them.
MASKED = ("-AVX512F", "-AVX512VL", "-AVX512BW", "-AVX512DQ", "-AVX2", "-EVEX", "-ERMS")


def _parts(value):
    return [part for part in (value or "").split(":") if part]


def _caps(part):
    return [cap for cap in part[len(HWCAPS) + 1:].split(",") if cap]


def merged(value):
    """`value` (None: not set) with every masked capability in its hwcaps tunable."""
    parts = _parts(value)
    for number, part in enumerate(parts):
        if part.startswith(HWCAPS + "="):
            caps = _caps(part)
            caps += [cap for cap in MASKED if cap not in caps]
            parts[number] = "%s=%s" % (HWCAPS, ",".join(caps))
            return ":".join(parts)
    return ":".join(parts + ["%s=%s" % (HWCAPS, ",".join(MASKED))])


def without(value):
    """`value` with our masked capabilities taken out again (None: nothing is left)."""
    parts = []
    for part in _parts(value):
        if part.startswith(HWCAPS + "="):
            caps = [cap for cap in _caps(part) if cap not in MASKED]
            if not caps:
                continue
            part = "%s=%s" % (HWCAPS, ",".join(caps))
        parts.append(part)
    return ":".join(parts) or None


def ready(value):
    """Whether a process started with GLIBC_TUNABLES=`value` can be recorded."""
    for part in _parts(value):
        if part.startswith(HWCAPS + "="):
            return all(cap in _caps(part) for cap in MASKED)
    return False


def from_environ(data):
    """The GLIBC_TUNABLES value in a /proc/PID/environ block (bytes), or None.
    glibc, reading the tunables as the program starts, ends each one where it
    lies with a NUL in place of its colon: the entries after it that are
    tunables (glibc.NAME=...) are still its own."""
    entries = data.split(b"\0")
    for number, entry in enumerate(entries):
        if entry.startswith(NAME.encode() + b"="):
            parts = [entry[len(NAME) + 1:]]
            for more in entries[number + 1:]:
                if not more.startswith(b"glibc."):
                    break
                parts.append(more)
            return b":".join(parts).decode("latin-1")
    return None
