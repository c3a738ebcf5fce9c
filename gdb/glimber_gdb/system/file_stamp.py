# SPDX-License-Identifier: MIT
"""What tells whether a file is still the one read: its size, modification
time (in nanoseconds) and inode. Every file glimber reads once and keeps what
it found (the generated files of a map, a source and its index, a .c's
outline, the names of a unit) is checked against the stamp it had."""

import os


def of_stat(stat):
    """The stamp of a file from its os.stat (or fstat) result."""
    return (stat.st_size, stat.st_mtime_ns, stat.st_ino)


def of(path):
    """The stamp of the file at `path`; OSError (ValueError for a path no
    file can have) when it cannot be seen."""
    return of_stat(os.stat(path))


def identity(path):
    """What tells a program file was replaced or rebuilt: its device, inode,
    size and times, or None when it cannot be seen. The ctime moves at every
    change, even one that puts the modification time back."""
    try:
        status = os.stat(path)
    except (OSError, ValueError):
        return None
    return (status.st_dev, status.st_ino, status.st_size, status.st_mtime_ns, status.st_ctime_ns)
