# SPDX-License-Identifier: MIT
"""The generated files a map is built from, read with what identifies their
content (their stamps): while every stamp is the file's own, what was
built from them still holds. A file too big, unreadable or changed while
read gives no map (NoMapError)."""

import contextlib
import os

from glimber_gdb.generated import generated_c
from glimber_gdb.system import file_stamp
from glimber_gdb.generated.generated_c import MAX_FILE_BYTES

# The stamp of a file that could not be read: no file has it.
_UNREAD = ()


class NoMapError(Exception):
    """The files give no map of a program: the message says why."""


class StampedFiles:
    """The files one build read, with what identifies their content."""

    def __init__(self):
        self.stamps = []

    def read(self, path):
        with self._opened(path) as (handle, stat):
            try:
                # Not read(MAX_FILE_BYTES + 1), which would take that much memory at once.
                data = handle.read(stat.st_size + 1)
            except OSError as error:
                raise self._cannot_read(path, error) from None
            if len(data) != stat.st_size:
                raise self._unread(path, "%s changed while it was read" % path)
        self.stamps.append((path, file_stamp.of_stat(stat)))
        return data.decode("latin-1")

    def chunks(self, path, size):
        """The text of a file in chunks of `size` bytes (generated_c.text_chunks)."""
        with self._opened(path) as (handle, stat):
            try:
                yield from generated_c.text_chunks(handle, size, stat.st_size)
            except OSError as error:
                raise self._cannot_read(path, error) from None
            except generated_c.ChangedWhileRead:
                raise self._unread(path, "%s changed while it was read" % path) from None
        self.stamps.append((path, file_stamp.of_stat(stat)))

    @contextlib.contextmanager
    def _opened(self, path):
        """(handle, its stat) of a file within the size bound, else NoMapError."""
        try:
            handle = open(path, "rb")
        except OSError as error:
            raise self._cannot_read(path, error) from None
        except ValueError:   # a path no file can have
            raise NoMapError("cannot read %r" % path) from None
        with handle:
            stat = os.fstat(handle.fileno())
            if stat.st_size > MAX_FILE_BYTES:
                # Kept as read: the file as it is now gives no map.
                self.stamps.append((path, file_stamp.of_stat(stat)))
                raise NoMapError("%s is %d MiB, over the %d MiB glimber reads of a generated file"
                                 % (path, stat.st_size >> 20, MAX_FILE_BYTES >> 20))
            yield handle, stat

    def _cannot_read(self, path, error):
        return self._unread(path, "cannot read %s: %s" % (path, error.strerror or error))

    def _unread(self, path, why):
        """NoMapError for a file that could not be read as it is: the build
        is stale at once, so that the next look tries the file again."""
        self.stamps.append((path, _UNREAD))
        return NoMapError(why)

    def absent(self, path):
        """A file looked for and not there: its coming makes the build stale."""
        self.stamps.append((path, None))


def unchanged(stamps):
    """Whether each (path, stamp or None) is still the file's own (None:
    still not there)."""
    for path, stamp in stamps:
        try:
            if file_stamp.of(path) != stamp:
                return False
        except (OSError, ValueError):
            if stamp is not None:
                return False
    return True


def stamp_or_none(path):
    try:
        return file_stamp.of(path)
    except (OSError, ValueError):
        return None
