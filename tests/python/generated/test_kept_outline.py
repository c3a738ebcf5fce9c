# SPDX-License-Identifier: MIT
"""Tests of the outline of a generated .c kept on disk: what the next session
reads back answers every question as the parse did, and an entry that is
stale, damaged or forged is never taken for it nor makes a look-up fail."""

import json
import os
import unittest
import zlib

from kept_home import kept_home
from generated.test_procedure_outline import C_TEXT, GENERATED, GENERATED_FOLDER


from glimber_gdb.generated import kept_outline, outlines
from glimber_gdb.generated import procedure_outline as po
from glimber_gdb.system import kept_store

STAMP = (100, 5, 7)


def sources():
    with open(os.path.join(GENERATED_FOLDER, "orders.c"), encoding="latin-1") as handle:
        return [("orders.c", handle.read()), ("hand-made", GENERATED), ("with a copybook", C_TEXT)]


def answers(outline, parsed):
    """What `outline` says to every question `parsed` (the parse of the same
    .c) gives a place for, and to some it has none for."""
    places = sorted(parsed._places) + [("main.cbl", 999), ("nowhere.cbl", 4), ("main.cbl", -1)]
    c_lines = [c_line for c_line, _, _ in parsed._code]
    lines = sorted(set(c_lines + [c + 1 for c in c_lines] + [0, max(c_lines, default=0) + 5]))
    return ([(program.name, [(label.kind, label.name, label.program, label.section, label.file, label.line,
                              label.first) for label in program.labels],
              [place for place in places if place in program.statements]) for program in outline.programs],
            {function: program.name if program else None for function, program in outline.functions.items()},
            [outline.title(file, line) for file, line in places],
            [outline.statement_before(c_line, first) for c_line in lines for first in (0, c_lines[len(c_lines) // 2]
                                                                                         if c_lines else 0)])


class KeptOutline(unittest.TestCase):
    def setUp(self):
        kept_home(self, "glimber-kept-outline-")

    def test_the_kept_outline_answers_as_the_parse(self):
        for why, text in sources():
            with self.subTest(why):
                parsed = po.parse(text)
                kept_outline.save("/src/%s.c" % why, STAMP, parsed)
                kept = kept_outline.load("/src/%s.c" % why, STAMP)
                self.assertIsInstance(kept, kept_outline.KeptOutline)
                self.assertEqual(answers(kept, parsed), answers(parsed, parsed))
                self.assertTrue(any(program.labels for program in kept.programs))

    def test_a_stale_or_foreign_entry_is_not_the_outline(self):
        kept_outline.save("/src/a.c", STAMP, po.parse(GENERATED))
        self.assertIsNone(kept_outline.load("/src/a.c", (100, 6, 7)))
        self.assertIsNone(kept_outline.load("/src/b.c", STAMP))

    def test_a_damaged_or_forged_entry_is_ignored_or_misses(self):
        parsed = po.parse(C_TEXT)
        kept_outline.save("/src/a.c", STAMP, parsed)
        entry = kept_store.entry_path(["outline", "/src/a.c"])
        with open(entry, "rb") as handle:
            good = handle.read()
        head, body = good.split(b"\n", 1)
        line, arrays = body.split(b"\n", 1)
        told = json.loads(line)

        def forged(data=arrays, json_line=None, **fields):
            body = (json_line or json.dumps(dict(told, **fields)).encode()) + b"\n" + data
            header = json.loads(head)
            header.update(body=[len(body), zlib.crc32(body)])
            return json.dumps(header).encode() + b"\n" + body

        ignored = [
            ("truncated", good[:-3]),
            ("an array cut short", forged(arrays[:-4])),
            ("an array too long", forged(arrays + b"\0" * 8)),
            ("counts of text", forged(arrays=[str(n) for n in told["arrays"]])),
            ("a file not a name", forged(files=told["files"][:-1] + [7])),
            ("a label of another kind", forged(programs=[[name, [["Chapter"] + label[1:] for label in labels]]
                                                         for name, labels in told["programs"]])),
            ("a function of no program", forged(functions={name: 99 for name in told["functions"]})),
            ("no JSON", forged(json_line=b"[" * len(line))),
            ("not an object", forged(json_line=b"[1, 2]")),
        ]
        for why, damaged in ignored:
            with self.subTest(why):
                self.assertNotEqual(damaged, good)
                with open(entry, "wb") as out:
                    out.write(damaged)
                self.assertIsNone(kept_outline.load("/src/a.c", STAMP))
        with self.subTest("numbers of no file or name"):
            # Only other code writes them: each look-up misses, none fails.
            code, places = told["arrays"][0], told["arrays"][3]
            data = bytearray(arrays)
            data[4 * code:8 * code] = b"\xff" * (4 * code)      # each comment's file
            data[12 * code + 8 * places:12 * code + 16 * places] = b"\xff" * (8 * places)   # programs, paragraphs
            with open(entry, "wb") as out:
                out.write(forged(bytes(data)))
            kept = kept_outline.load("/src/a.c", STAMP)
            self.assertIsNotNone(kept)
            for file, line in parsed._places:
                self.assertIsNone(kept.title(file, line))
            for c_line, _, _ in parsed._code:
                self.assertIsNone(kept.statement_before(c_line, 0))
        with self.subTest("the good entry, written again"):
            with open(entry, "wb") as out:
                out.write(forged())
            self.assertEqual(answers(kept_outline.load("/src/a.c", STAMP), parsed), answers(parsed, parsed))

    def test_a_new_session_reads_the_outline_kept(self):
        top = kept_home(self, "glimber-kept-outline-c-")
        path = os.path.join(top, "main.c")
        with open(path, "w", encoding="latin-1") as handle:
            handle.write(C_TEXT)
        first = outlines.outline_of(path)
        outlines._kept.clear()    # a new session
        again = outlines.outline_of(path)
        self.assertIsInstance(again, kept_outline.KeptOutline)
        self.assertEqual(answers(again, first), answers(first, first))


if __name__ == "__main__":
    unittest.main()
