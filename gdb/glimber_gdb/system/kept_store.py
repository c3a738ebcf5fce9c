# SPDX-License-Identifier: MIT
"""What glimber keeps on disk for the next GDB session: one file an entry
under $XDG_CACHE_HOME/glimber/maps (or ~/.cache/glimber/maps), named after a
digest of its key. An entry is a JSON header (the format version, the code
that wrote it, its key, the stamps of the files it was made from, the size
and checksum of the rest), then a body its owner writes and reads. An entry
that is unreadable, truncated, of another version or key, written by other
code, or whose files have changed since, is ignored (and made again). JSON
and text, never pickle: loading a file must run no code, and every value is
checked as it is read.
"""

import json
import os
import zlib

try:
    # Built into Python: hashlib loads OpenSSL for its other digests, some 5
    # ms of GDB's start and of every map helper's.
    from _blake2 import blake2b
except ImportError:
    from hashlib import blake2b

FORMAT = "glimber-map 3"


# An entry longer than this is no map this code wrote.
MAX_ENTRY_BYTES = 512 << 20


# The most of an entry's first line read for its header.
_MOST_HEADER_BYTES = 1 << 20


# The whole package, its subpackages' modules included: what any of them
# does may change what is kept.
_PACKAGE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


_code = None


class Invalid(ValueError):
    """The entry is not a map this code wrote."""


def cache_dir():
    """The folder of the kept maps, or None when there is no home for it."""
    base = os.environ.get("XDG_CACHE_HOME", "")
    if not os.path.isabs(base):
        home = os.path.expanduser("~")
        if not os.path.isabs(home):
            return None
        base = os.path.join(home, ".cache")
    return os.path.join(base, "glimber", "maps")


def code_stamp():
    """What identifies the code that builds maps: a map another version of it
    built may lay items out otherwise."""
    global _code
    if _code is None:
        digest = blake2b()
        for name, stat in _module_stats(_PACKAGE, ""):
            digest.update(("%s %d %d\n" % (name, stat.st_size, stat.st_mtime_ns)).encode())
        _code = digest.hexdigest()
    return _code


def modules(package):
    """The paths of the modules of `package`, relative to it, in a fixed order."""
    return [name for name, _stat in _module_stats(package, "")]


def _module_stats(folder, prefix):
    """(path relative to the package, os.stat) of each module under `folder`,
    in a fixed order. One scandir a folder: at the first stop this is paid
    before the map is read."""
    found = []
    with os.scandir(folder) as entries:
        entries = sorted(entries, key=lambda entry: entry.name)
    for entry in entries:
        if entry.name.endswith(".py") and entry.is_file():
            found.append((prefix + entry.name, entry.stat()))
        elif entry.name != "__pycache__" and entry.is_dir():
            found.extend(_module_stats(entry.path, prefix + entry.name + os.sep))
    return found


def entry_path(key):
    folder = cache_dir()
    if folder is None:
        return None
    digest = blake2b(json.dumps(key, ensure_ascii=True).encode("ascii"), digest_size=20).hexdigest()
    return os.path.join(folder, digest + ".json")


def is_kept(key, unchanged):
    """Whether an entry for `key` is kept from files unchanged since, as its
    first line says (its body is not read: a damaged one is found when it
    is loaded, and built again then)."""
    path = entry_path(key)
    if path is None:
        return False
    try:
        with open(path, "rb") as handle:
            line = handle.readline(_MOST_HEADER_BYTES)
        header = json.loads(line.decode("utf-8", "surrogateescape"))
        return _written_for(header, key) and bool(unchanged(stamps_from_json(header.get("stamps"))))
    except (OSError, ValueError, TypeError, KeyError, IndexError, RecursionError):
        return False


def _written_for(header, key):
    """Whether an entry's header is one this code wrote for `key`."""
    return isinstance(header, dict) and header.get("format") == FORMAT and header.get("code") == code_stamp() \
        and header.get("key") == key


def read_entry(key, unchanged):
    """(header, stamps, the entry's bytes, where its body starts) kept for
    `key`, or None when there is none this code wrote whole or its files
    have changed since (`unchanged(stamps)` is false). ValueError (Invalid)
    or TypeError for a header that is no such entry's."""
    path = entry_path(key)
    if path is None:
        return None
    try:
        with open(path, "rb") as handle:
            size = os.fstat(handle.fileno()).st_size
            if size > MAX_ENTRY_BYTES:
                return None
            data = handle.read(size + 1)
    except OSError:
        return None
    if len(data) != size:
        return None
    end = data.find(b"\n", 0, _MOST_HEADER_BYTES)
    if end < 0:
        return None
    header = json.loads(data[:end].decode("utf-8", "surrogateescape"))
    if not _written_for(header, key) \
            or header.get("body") != [len(data) - end - 1, zlib.crc32(memoryview(data)[end + 1:])]:
        return None
    stamps = stamps_from_json(header.get("stamps"))
    if not unchanged(stamps):
        return None
    return header, stamps, data, end + 1


def write_entry(key, stamps, fields, write_body):
    """Keeps an entry for `key`: a header of `fields` and what identifies it,
    then the body `write_body(out, restart)` writes to the binary file `out`
    and gives the (size, crc32) of (`restart()` empties it to begin again).
    Written whole or not at all (another session may be reading it);
    failing silently, since what is not kept is only made again: whether
    it was kept."""
    path = entry_path(key)
    if path is None:
        return False
    temporary = None
    try:
        header = dumps(dict({"format": FORMAT, "code": code_stamp(), "key": key,
                              "stamps": [[p, list(s) if s is not None else None] for p, s in stamps]},
                             **fields))
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        handle, temporary = _new_file(os.path.dirname(path))
        with os.fdopen(handle, "wb") as out:
            # The size and checksum of the body, known once it is written, go
            # in a field of fixed width at the end of the header.
            out.write(_header(header, 0, 0))

            def restart():
                out.seek(0)
                out.truncate()
                out.write(_header(header, 0, 0))
            body = write_body(out, restart)
            out.seek(0)
            out.write(_header(header, *body))
        os.replace(temporary, path)
        temporary = None
        return True
    except (OSError, ValueError, TypeError):
        return False
    finally:
        if temporary is not None:
            try:
                os.unlink(temporary)
            except OSError:
                pass


def _new_file(folder):
    """(descriptor, path) of a new file in `folder`, made by this call alone
    (O_EXCL), for writing. Not tempfile.mkstemp: the module and what it
    imports were a sixth of the map helper's start."""
    for _ in range(100):
        path = os.path.join(folder, ".map-%d-%s.tmp" % (os.getpid(), os.urandom(6).hex()))
        try:
            return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600), path
        except FileExistsError:
            continue
    raise FileExistsError("no new file name in %s" % folder)


def copy_entry(key, new_key, stamps):
    """Keeps what is kept for `key`, while its files have `stamps`, for
    `new_key` too; whether it did."""
    try:
        found = read_entry(key, lambda kept: kept == stamps)
    except (ValueError, TypeError):
        return False
    if found is None:
        return False
    header, _stamps, data, start = found
    fields = {name: value for name, value in header.items()
              if name not in ("format", "code", "key", "stamps", "body")}
    return write_fields(new_key, stamps, fields, (memoryview(data)[start:],))


def write_fields(key, stamps, fields, pieces=()):
    """Keeps an entry for `key` of `fields` (and what identifies it) and a
    body of the bytes of `pieces` one after the other (each is written as
    it comes, none held beside the others), none by default; whether it was
    kept."""

    def write_body(out, _restart):
        size = crc = 0
        for piece in pieces:
            out.write(piece)
            size += len(piece)
            crc = zlib.crc32(piece, crc)
        return size, crc

    return write_entry(key, stamps, fields, write_body)


def _header(header, size, crc):
    return header[:-1] + b',"body":[%20d,%20d]}\n' % (size, crc)


_ENCODE = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode


def dumps(value):
    return _ENCODE(value).encode("utf-8", "surrogateescape")


# The body: a line of the sizes of the record storage (SYMBOL SIZE pairs), a
# line of JSON, the table of the shapes items share (all of an item but its
# name, qualifiers, place and order: a program has few), then one line an
# item, by name (then in map order) so that a look-up reads only the lines
# of its name, of tab-separated fields:
#     NAME  ORDER  OFFSET  SYMBOL  INDIRECT  SHAPE  QUALIFIER...
# (one empty QUALIFIER field when there is none; ORDER is the place in the
# map). Texts are the bytes of their UTF-8 (surrogateescape), a backslash,
# tab or newline in them escaped, an empty one written \e.


def stamps_from_json(data):
    """[(path, (size, mtime_ns, inode) or None)] from their JSON, as an
    entry's header or a map helper's reply holds them; Invalid for any
    other value."""
    check(isinstance(data, list) and data)
    stamps = []
    for entry in data:
        check(isinstance(entry, list) and len(entry) == 2)
        path, stamp = entry
        if stamp is not None:
            check(isinstance(stamp, list) and len(stamp) == 3)
            stamp = tuple(integer(n) for n in stamp)
        stamps.append((text(path), stamp))
    return stamps


def text(value):
    check(isinstance(value, str))
    return value


def integer(value):
    check(isinstance(value, int) and not isinstance(value, bool))
    return value


def count(value):
    check(integer(value) >= 0)
    return value


def check(condition):
    if not condition:
        raise Invalid("not an entry this code wrote")
