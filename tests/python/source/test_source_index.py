# SPDX-License-Identifier: MIT
"""Tests of a source file read through its kept index: every line's program
text is what reading the whole file gives, and an index that is stale,
damaged or not the file's is never taken for it."""

import json
import os
import unittest
import zlib
from unittest import mock

from kept_home import kept_home


from glimber_gdb.source import source_index, source_window
from glimber_gdb.system import kept_store

BLOCK = source_index.STRIDE


def fixed(text, number):
    return "%06d %-65s%-8s" % (number, text, "SEQ%05d" % number)


def lines_of(count, every):
    """`count` fixed-form lines, a comment or a statement, with the line
    `every` gives for some numbers in between."""
    lines = []
    for number in range(count):
        special = every(number)
        if special is not None:
            lines.append(special)
        elif number % 7 == 3:
            lines.append("%06d*COMMENT %d" % (number, number))
        else:
            lines.append(fixed("MOVE A-%d TO B *> c" % number, number))
    return lines


def switches(number):
    # A switch to free form just before a block's first line, which the
    # next block begins in too; back to fixed a few lines into the third.
    return {BLOCK - 1: "       >>SOURCE FORMAT IS FREE", BLOCK: "free text *> x",
            2 * BLOCK: "free again *> y", 2 * BLOCK + 3: "  >>SOURCE FIXED",
            2 * BLOCK + 5: "       Replace ==X== BY ==Y==."}.get(number)


class SourceIndex(unittest.TestCase):
    def setUp(self):
        self.top = kept_home(self, "glimber-source-index-")
        self.path = os.path.join(self.top, "prog.cbl")

    def write(self, lines, end="\n"):
        with open(self.path, "wb") as out:
            out.write(end.join(lines).encode("latin-1") + end.encode())
        stat = os.stat(self.path)
        return (stat.st_size, stat.st_mtime_ns, stat.st_ino)

    def indexed(self, lines, free):
        """The file of `lines` read the two ways: whole, and through its index."""
        stamp = self.write(lines)
        index = source_index.of_file(self.path, free)
        self.assertIsNotNone(index)
        whole = source_window.read_lines(self.path, ("whole",) + stamp)
        return list(source_window.program_text(whole, free)), source_window.FileText(self.path, stamp, free, index)

    def read_by_blocks(self, indexed):
        """Each line of `indexed`, none of them from reading the whole file
        (what a block that is not where its index says falls back to)."""
        with mock.patch.object(source_window, "read_lines", side_effect=AssertionError("read whole")):
            return [indexed[at] for at in range(len(indexed))]

    def test_each_line_reads_as_when_the_file_is_read_whole(self):
        cases = [
            ("plain, fixed", lines_of(3 * BLOCK + 10, lambda n: None), False),
            ("plain, free", lines_of(2 * BLOCK, lambda n: None), True),
            ("directives across blocks", lines_of(3 * BLOCK + 1, switches), False),
            ("one short block", lines_of(5, lambda n: None), False),
        ]
        for why, lines, free in cases:
            with self.subTest(why):
                whole, indexed = self.indexed(lines, free)
                self.assertEqual(self.read_by_blocks(indexed), whole)
                for at in list(range(0, len(whole), 97)) + [BLOCK - 1, BLOCK, len(whole) - 1, -1, -len(whole)]:
                    if abs(at) < len(whole) or at == -len(whole):
                        self.assertEqual(indexed[at], whole[at], at)
                self.assertEqual(indexed[BLOCK - 3:BLOCK + 3], whole[BLOCK - 3:BLOCK + 3])
                self.assertEqual(source_window.window(indexed, BLOCK, 4), source_window.window(whole, BLOCK, 4))
                with self.assertRaises(IndexError):
                    indexed[len(whole)]
                self.assertEqual(list(indexed), whole)

    def test_the_index_tells_which_words_the_file_cannot_hold(self):
        _, indexed = self.indexed(lines_of(3 * BLOCK + 1, switches), False)
        self.assertTrue(indexed.holds("REPLAC"))
        self.assertFalse(indexed.holds("COPY"))
        self.assertTrue(indexed.holds("ANY-OTHER-WORD"))
        _, plain = self.indexed(lines_of(10, lambda n: None), False)
        self.assertFalse(plain.holds("REPLACE"))

    def test_a_file_changed_under_its_index_reads_as_it_is_now(self):
        lines = lines_of(2 * BLOCK + 3, lambda n: None)
        stamp = self.write(lines)
        index = source_index.of_file(self.path, False)
        moved = list(lines)
        moved[BLOCK - 1], moved[BLOCK] = moved[BLOCK - 1][:-1], moved[BLOCK] + "X"
        for why, now in [("a line more", lines[:5] + ["      *NEW"] + lines[5:]),
                         ("a block's first line begins a byte sooner", moved),
                         ("a line at the end", lines + ["       MOVE Z TO Q."]),
                         ("shorter", lines[:BLOCK + 2]), ("empty", [])]:
            with self.subTest(why):
                self.write(now)
                indexed = source_window.FileText(self.path, stamp, False, index)
                now_text = list(source_window.program_text(now, False)) + [""] * 3 * BLOCK
                # As the window asks: the length again before each line.
                asked = [indexed[at] if at < len(indexed) else "" for at in (BLOCK, BLOCK + 1, 2 * BLOCK + 3)]
                self.assertEqual(asked, [now_text[at] for at in (BLOCK, BLOCK + 1, 2 * BLOCK + 3)])

    def test_lines_ending_in_a_carriage_return_read_as_without_it(self):
        for why, every in [("plain", lambda n: None), ("directives", switches)]:
            with self.subTest(why):
                stamp = self.write(lines_of(3 * BLOCK + 1, every), end="\r\n")
                whole = list(source_window.program_text(source_window.read_lines(self.path, ("cr", why) + stamp),
                                                        False))
                indexed = source_window.FileText(self.path, stamp, False, source_index.of_file(self.path, False))
                self.assertEqual(self.read_by_blocks(indexed), whole)

    def test_blocks_read_whole_lines_of_any_length(self):
        """The file is read a block of bytes at a time: lines across the
        blocks, and one longer than a block."""
        for why, every in [("plain", lambda n: None), ("directives", switches)]:
            with self.subTest(why):
                lines = lines_of(3 * BLOCK, lambda n: "      * " + "x" * 3000 if n % 101 == 0 else every(n))
                lines[BLOCK + 5] = "       MOVE A TO B. *> " + "y" * 5000
                with mock.patch.object(source_index, "_READ_BYTES", 4096):
                    whole, indexed = self.indexed(lines, False)
                self.assertEqual(self.read_by_blocks(indexed), whole)
                self.assertEqual(len(indexed), len(lines) + 1)    # the line after the last line feed

    def test_a_kept_index_is_the_index_while_the_file_is_the_same(self):
        stamp = self.write(lines_of(BLOCK + 2, switches))
        index = source_index.of_file(self.path, False)
        source_index.save(self.path, stamp, False, index)
        self.assertEqual(source_index.load(self.path, stamp, False), index)
        self.assertIsNone(source_index.load(self.path, stamp, True))
        self.assertIsNone(source_index.load(self.path, (stamp[0], stamp[1] + 1, stamp[2]), False))
        self.assertIsNone(source_index.load(self.path + "x", stamp, False))

    def test_an_index_is_kept_for_a_file_of_more_than_one_block_read_as_it_stays(self):
        real_of_file = source_index.of_file
        cases = [("a file of more than one block", BLOCK + 2, None, True),
                 ("a file of one block", BLOCK - 1, None, False),
                 ("a file changed as it was read", BLOCK + 2, "changed", False)]
        for why, count, change, kept in cases:
            with self.subTest(why):
                stamp = self.write(lines_of(count, lambda n: None))

                def of_file(path, free, change=change):
                    index = real_of_file(path, free)
                    if change:
                        with open(path, "ab") as out:
                            out.write(b"      * more\n")
                    return index

                with mock.patch.object(source_index, "of_file", of_file):
                    made = source_index.kept_or_made(self.path, stamp, False)
                self.assertEqual(made.count, count + 1)
                self.assertEqual(source_index.load(self.path, stamp, False) == made, kept)
        # Kept: not read again.
        stamp = self.write(lines_of(BLOCK + 2, lambda n: None))
        index = source_index.kept_or_made(self.path, stamp, False)
        with mock.patch.object(source_index, "of_file", side_effect=AssertionError):
            self.assertEqual(source_index.kept_or_made(self.path, stamp, False), index)

    def test_a_damaged_or_forged_index_is_ignored(self):
        stamp = self.write(lines_of(2 * BLOCK + 2, lambda n: None))
        index = source_index.of_file(self.path, False)
        source_index.save(self.path, stamp, False, index)
        entry = kept_store.entry_path(["source", self.path, False])
        with open(entry, "rb") as handle:
            good = handle.read()

        def forged(**fields):
            header = json.loads(good.split(b"\n", 1)[0])
            header.update(fields, body=[0, zlib.crc32(b"")])
            return json.dumps(header).encode() + b"\n"

        cases = [
            ("truncated", good[:-3]),
            ("a start changed", good.replace(b'"starts":[0,', b'"starts":[1,')),
            ("starts not rising", forged(starts=[0, 9, 5])),
            ("a start missing", forged(starts=index.starts[:-1])),
            ("a form missing", forged(forms=index.forms[:-1])),
            ("a form not a truth value", forged(forms=[0] * len(index.forms))),
            ("a count of text", forged(count=str(index.count))),
            ("no stride", forged(stride=0)),
            ("held words not words", forged(held=[1])),
        ]
        for why, damaged in cases:
            with self.subTest(why):
                self.assertNotEqual(damaged, good)
                with open(entry, "wb") as out:
                    out.write(damaged)
                self.assertIsNone(source_index.load(self.path, stamp, False))
        with self.subTest("the good entry, written again"):
            with open(entry, "wb") as out:
                out.write(forged())
            self.assertEqual(source_index.load(self.path, stamp, False), index)


if __name__ == "__main__":
    unittest.main()
