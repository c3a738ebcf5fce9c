# SPDX-License-Identifier: MIT
"""Tests of the map loader: maps built from what cobc generates, the computed
layout checked field by field against it, and maps from committed generated files."""

import gc
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from decimal import Decimal
from unittest import mock

from glimber_gdb import GlimberError
from glimber_gdb.datamap import c_alongside, map_build, map_loader, unit_maps, units_in_memory
from glimber_gdb.generated import generated_c
from glimber_gdb.source import compile_options, data_entries, record_layout, unit_names
from glimber_gdb.system import fork_call
from glimber_gdb.libcob.field_attr import FieldAttr
from glimber_gdb.datamap.program_map import ProgramMap, StorageRef

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = os.path.join(HERE, "data_map_programs")
GENERATED = os.path.join(HERE, "data_map_generated")
COBC = shutil.which("cobc")

# cobc's own description of each field its code uses.
FIELD_LINE = re.compile(
    r"^static (?:const )?cob_field\s+(f_[0-9]+)\s*=\s*\{([0-9]+), (NULL|b_[0-9]+(?: \+ [0-9]+)?), "
    r"&a_([0-9]+)\};\s*/\* (.*) \*/", re.M)
# Where the code points a field of LINKAGE or LOCAL-STORAGE before using it.
SET_DATA = re.compile(r"COB_SET_DATA \((f_[0-9]+), (b_[0-9]+|cob_local_ptr)((?: \+ [0-9]+)*)\)")
ATTR_LINE = re.compile(
    r"^static const cob_field_attr a_([0-9]+) =\s*\{(0x[0-9a-f]+),\s*(-?[0-9]+),\s*(-?[0-9]+),"
    r"\s*(0x[0-9a-f]+),\s*(NULL|p_[0-9]+)\};", re.M)


def compile_program(folder, source, options):
    shutil.copy(os.path.join(PROGRAMS, source), folder)
    for name in os.listdir(PROGRAMS):
        if name.endswith(".cpy"):
            shutil.copy(os.path.join(PROGRAMS, name), folder)
    subprocess.run([COBC, "-g"] + options + [source], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read(path):
    with open(path, encoding="latin-1") as handle:
        return handle.read()


@unittest.skipUnless(COBC, "cobc is not installed")
class ComputedLayoutAgreesWithCobc(unittest.TestCase):
    """Every field the generated C defines must be where, and what, the
    layout computed from the source alone says."""

    # Each compiled in a folder of its own; the name of the folder goes first.
    SOURCES = [
        ("usages", "usages.cbl", ["-x"]),
        ("tables", "tables.cbl", ["-x"]),
        ("calls", "calls.cbl", ["-m"]),
        ("free", "free.cbl", ["-x", "-free"]),
        ("ibm", "usages.cbl", ["-x", "-std=ibm"]),
        ("mf", "usages.cbl", ["-x", "-std=mf"]),
        ("acu", "usages.cbl", ["-x", "-std=acu"]),
        ("notrunc", "usages.cbl", ["-x", "-fno-binary-truncate", "-fbinary-size=2-4-8"]),
        ("debug", "tables.cbl", ["-x", "-debug"]),
    ]

    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="glimber-data-map-")
        for folder, source, options in cls.SOURCES:
            os.mkdir(os.path.join(cls.top, folder))
            compile_program(os.path.join(cls.top, folder), source, options)
        cls.folder = os.path.join(cls.top, "calls")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top)

    def computed(self, folder, stem):
        rules = compile_options.compile_rules(read(os.path.join(self.top, folder, stem + ".c")))
        return record_layout.lay_out_programs(
            data_entries.parse_programs(read(os.path.join(self.top, folder, stem + ".i"))), rules)

    def generated_attrs(self, folder, stem):
        attrs = {}
        text = read(os.path.join(self.top, folder, stem + ".c.h"))
        for number, type_, digits, scale, flags, pic in ATTR_LINE.findall(text):
            attrs[number] = (int(type_, 16), int(digits), int(scale), int(flags, 16), pic != "NULL")
        return attrs

    def headers(self, folder, stem):
        return [os.path.join(self.top, folder, name) for name in sorted(os.listdir(os.path.join(self.top, folder)))
                if re.fullmatch(re.escape(stem) + r"\.c\.l[0-9]*\.h", name)]

    def test_every_generated_field_matches_the_computed_item(self):
        checked = 0
        for folder, source, _ in self.SOURCES:
            stem = source[:-4]
            attrs = self.generated_attrs(folder, stem)
            programs = self.computed(folder, stem)
            pointed = {field: sum(int(n) for n in re.findall(r"[0-9]+", terms))
                       for field, _symbol, terms in SET_DATA.findall(read(os.path.join(self.top, folder, stem + ".c")))}
            for header, program in zip(self.headers(folder, stem), programs):
                entries = {}
                for entry in program.entries:
                    entries.setdefault(entry.name, []).append(entry)
                for field, size, base, attr, name in FIELD_LINE.findall(read(header)):
                    if name.endswith(" Record") or name == "RETURN-CODE":
                        continue
                    candidates = entries.get(name.upper(), [])
                    with self.subTest(folder=folder, program=program.program_id, field=name):
                        self.assertTrue(candidates, "no computed item")
                        offset = int(base.split(" + ")[1]) if " + " in base else 0
                        if base == "NULL":
                            if field not in pointed:
                                continue
                            offset = pointed[field]
                        matching = [e for e in candidates if e.offset == offset and e.size == int(size)]
                        self.assertTrue(matching, "computed %s, generated offset %d size %s" % (
                            [(e.offset, e.size) for e in candidates], offset, size))
                        entry = matching[0]
                        got = tuple(entry.attr[:4]) + (entry.attr.pic is not None,)
                        self.assertEqual(got, attrs[attr])
                        checked += 1
        self.assertGreater(checked, 300)

    def test_map_puts_every_generated_field_in_its_storage(self):
        checked = 0
        for folder, source, _ in self.SOURCES:
            stem = source[:-4]
            c_text = read(os.path.join(self.top, folder, stem + ".c"))
            functions = re.findall(r"^/\* PROGRAM-ID '.*' \*/$(?:\n.*)*?\n([A-Za-z_][A-Za-z0-9_]*) \(", c_text, re.M)
            pointed = {field: (symbol, sum(int(n) for n in re.findall(r"[0-9]+", terms)))
                       for field, symbol, terms in SET_DATA.findall(c_text)}
            for header, function in zip(self.headers(folder, stem), functions):
                program_map = map_loader.load_map(function, os.path.join(self.top, folder, source),
                                                [os.path.join(self.top, folder)])
                for field, size, base, _attr, name in FIELD_LINE.findall(read(header)):
                    if name.endswith(" Record") or name == "RETURN-CODE":
                        continue
                    if base == "NULL":
                        if field not in pointed:
                            continue
                        symbol, offset = pointed[field]
                    else:
                        symbol, _, offset = base.partition(" + ")
                        offset = int(offset or 0)
                    with self.subTest(folder=folder, function=function, field=name):
                        places = [(i.storage.symbol, i.offset, i.size) for i in program_map.find(name)]
                        self.assertIn((symbol, offset, int(size)), places)
                        checked += 1
        self.assertGreater(checked, 300)

    def test_a_table_that_depends_on_a_count_names_the_count_item(self):
        folder = os.path.join(self.top, "tables")
        program_map = map_loader.load_map("TABLES_", os.path.join(folder, "tables.cbl"), [folder])
        [count] = program_map.find("ODO-COUNT")
        [element] = program_map.find("ODO-ITEM")
        self.assertEqual(element.dimensions, ((20, 5),))
        self.assertEqual(element.depending, (count,))
        [group] = program_map.find("ODO-TABLE")
        self.assertEqual(group.size_depending, (count, 4, 5, 20))
        for fixed in ("ODO-HEAD", "CELL-VAL"):
            with self.subTest(item=fixed):
                [item] = program_map.find(fixed)
                self.assertEqual((item.depending, item.size_depending), ((), None))

    def test_table_elements_match_the_fields_the_code_builds(self):
        checked = 0
        for folder, stem in (("tables", "tables"), ("calls", "calls"), ("debug", "tables")):
            attrs = self.generated_attrs(folder, stem)
            program = self.computed(folder, stem)[0]
            text = read(os.path.join(self.top, folder, stem + ".c"))
            for match in re.finditer(r"COB_SET_FLD\s*\(f[0-9]+, ([0-9]+), (.*?), &a_([0-9]+)\)", text):
                base = re.fullmatch(r"(?:b_[0-9]+|cob_local_ptr)((?: \+ [0-9]+)*)( \+ (?:[0-9]+ \* (?:[0-9]+|\()|\().*)",
                                    match.group(2))
                if base is None:
                    continue
                offset = sum(int(n) for n in re.findall(r"[0-9]+", base.group(1)))
                size = int(match.group(1))
                in_tables = [e for e in program.entries
                             if e.dimensions and e.offset == offset and e.size == size and e.level != 88]
                with self.subTest(folder=folder, field=match.group(0)):
                    self.assertTrue(in_tables, "no table item at %d size %d" % (offset, size))
                    wanted = attrs[match.group(3)]
                    self.assertIn(wanted, [tuple(e.attr[:4]) + (e.attr.pic is not None,) for e in in_tables])
                    checked += 1
        self.assertGreater(checked, 8)

    def test_map_of_each_program_finds_storage_for_every_record(self):
        cases = [
            ("USAGES_", "usages", "NUMS", StorageRef("b_8", False)),
            ("CALLS_", "calls", "LK-CODE", "parameter"),
            ("CALLS_", "calls", "LK-REPLY", "parameter"),
            ("CALLS_", "calls", "LK-FLAG-4", "parameter"),
            ("CALLS_", "calls", "LK-FLAG-5", "parameter"),
            ("CALLS_", "calls", "LS-WORK-N", StorageRef("cob_local_ptr", True)),
            ("CALLS_", "calls", "FILE-AMOUNT", None),
            ("INNER_0_", "calls", "INNER-TEXT", None),
            ("INNER_0_", "calls", "WS-STATUS", None),
            ("INNER_0_", "calls", "STATUS-BAD", None),
            ("TABLES_", "tables", "MONTH-IX", None),
            ("TABLES_", "tables", "ODO-IX", None),
        ]
        for function, stem, name, storage in cases:
            with self.subTest(function=function, name=name):
                folder = os.path.join(self.top, stem)
                program_map = map_loader.load_map(function, os.path.join(folder, stem + ".cbl"), [folder])
                items = program_map.find(name)
                self.assertEqual(len(items), 1)
                c_text = read(os.path.join(folder, stem + ".c"))
                if storage == "parameter":
                    definition = re.search(r"^%s \(([^()]*)\)" % function, c_text, re.M)
                    self.assertIn(items[0].storage.symbol, re.findall(r"b_[0-9]+", definition.group(1)))
                    self.assertTrue(items[0].storage.indirect)
                elif storage is not None:
                    self.assertEqual(items[0].storage, storage)
                self.assertIn(items[0].storage.symbol,
                              c_text + "".join(read(h) for h in self.headers(stem, stem)))

    def test_a_helper_builds_each_map_as_this_process_does(self):
        """In a helper the generated C is read by a child while the .i is
        parsed: every map of every unit, under every dialect compiled here,
        is the one built all in one process, and so is the one built where
        the child gives nothing."""
        nothing_kept = os.path.join(self.top, "no-cache")
        open(nothing_kept, "w").close()
        child_fails = mock.patch.object(fork_call.Pending, "result", side_effect=fork_call.Failed("made to"))
        no_child = mock.patch.object(fork_call, "start", side_effect=fork_call.Failed("made to"))
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": nothing_kept}):
            for folder, source, _ in self.SOURCES:
                stem = source[:-4]
                path, dirs = os.path.join(self.top, folder, source), [os.path.join(self.top, folder)]
                functions = generated_c.c_programs(read(os.path.join(dirs[0], stem + ".c")))[1]
                units_in_memory._units.clear()
                wanted = {function: map_loader.load_map(function, path, dirs) for function in functions}
                for how, patch in (("alongside", mock.patch.object(fork_call, "_processors", return_value=2)),
                                   ("the child fails", child_fails), ("no child", no_child)):
                    alongside = c_alongside.ChildReader()
                    with self.subTest(folder=folder, how=how), patch:
                        units_in_memory._units.clear()
                        for function, program_map in wanted.items():
                            built = map_loader.load_map(function, path, dirs, alongside=alongside)
                            self.assertEqual((built.items, built.options, built.compiled, built.passed_sizes,
                                              built.storage_sizes),
                                             (program_map.items, program_map.options, program_map.compiled,
                                              program_map.passed_sizes, program_map.storage_sizes))
                        self.assertTrue(wanted)
                        alongside.finish()
        units_in_memory._units.clear()


def attr(type_, digits=0, scale=0, flags=0, pic=None):
    return FieldAttr(type_, digits, scale, flags, pic)


GROUP = attr(0x01)
ALNUM = attr(0x21)


class MapFromGeneratedFiles(unittest.TestCase):
    """The map built from a committed cobc -g output: one fixed-form source with
    a copybook, FILE, WORKING, LOCAL and LINKAGE items and a nested program,
    and one free-form source."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="glimber-data-map-")
        for name in os.listdir(GENERATED):
            shutil.copy(os.path.join(GENERATED, name), self.folder)
        self.orders = os.path.join(self.folder, "orders.cbl")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def load(self, function="ORDERS_", source=None, dirs=None):
        return self.load_map(function, source or self.orders, dirs or [self.folder])

    def load_map(self, function, source, dirs):
        return map_loader.load_map(function, source, dirs)

    def test_items_of_each_program(self):
        local = StorageRef("cob_local_ptr", True)
        cases = [
            # function, name, qualifiers, section, storage, offset, size, attr, dimensions
            ("ORDERS_", "ORDER-LINE-IN", (), "file", StorageRef("b_9", False), 0, 40, ALNUM, ()),
            ("ORDERS_", "ORDER-REC", (), "working", StorageRef("b_10", False), 0, 31, GROUP, ()),
            ("ORDERS_", "ORD-ID", ("ORDER-REC",), "working", StorageRef("b_10", False), 0, 6, attr(0x10, 6), ()),
            ("ORDERS_", "ORD-LINE", ("ORDER-REC",), "working", StorageRef("b_10", False), 6, 8, GROUP, ((3, 8),)),
            ("ORDERS_", "LINE-QTY", ("ORD-LINE", "ORDER-REC"), "working", StorageRef("b_10", False), 6, 2,
             attr(0x11, 3, 0, 0x821), ((3, 8),)),
            ("ORDERS_", "LINE-PRICE", ("ORD-LINE", "ORDER-REC"), "working", StorageRef("b_10", False), 8, 4,
             attr(0x12, 7, 2, 0x01), ((3, 8),)),
            ("ORDERS_", "LINE-TAG", ("ORD-LINE", "ORDER-REC"), "working", StorageRef("b_10", False), 12, 1,
             ALNUM, ((3, 8), (2, 1))),
            ("ORDERS_", "ORD-STATE", ("ORDER-REC",), "working", StorageRef("b_10", False), 30, 1, ALNUM, ()),
            ("ORDERS_", "ORD-ID", ("TOTALS",), "working", StorageRef("b_19", False), 0, 6, attr(0x10, 6), ()),
            ("ORDERS_", "TOTAL-DUE", ("TOTALS",), "working", StorageRef("b_19", False), 6, 9,
             attr(0x10, 9, 2, 0x01), ()),
            ("ORDERS_", "TOTAL-TEXT", ("TOTALS",), "working", StorageRef("b_19", False), 6, 9, ALNUM, ()),
            ("ORDERS_", "LS-PASS", (), "local", local, 0, 3, attr(0x10, 3), ()),
            ("ORDERS_", "LS-NOTE", (), "local", local, 16, 10, ALNUM, ()),
            ("ORDERS_", "LK-ORDER-NO", (), "linkage", StorageRef("b_27", True), 0, 6, attr(0x10, 6), ()),
            ("ORDERS_", "LK-RESULT", (), "linkage", StorageRef("b_28", True), 0, 7, GROUP, ()),
            ("ORDERS_", "LK-AMOUNT", ("LK-RESULT",), "linkage", StorageRef("b_28", True), 2, 5,
             attr(0x12, 9, 2, 0x01), ()),
            ("ORDERS", "LK-CODE", ("LK-RESULT",), "linkage", StorageRef("b_28", True), 0, 2, ALNUM, ()),
            ("SHIPPING_0_", "ORD-ID", ("SHIP-REC",), "working", StorageRef("b_35", False), 0, 4, attr(0x10, 4), ()),
            ("SHIPPING_0_", "SHIP-DAYS", ("SHIP-REC",), "working", StorageRef("b_35", False), 4, 2,
             attr(0x10, 2), ()),
        ]
        for function, name, qualifiers, section, storage, offset, size, want_attr, dimensions in cases:
            with self.subTest(function=function, name=name, qualifiers=qualifiers):
                items = self.load(function).find(name, qualifiers)
                self.assertEqual(len(items), 1)
                item = items[0]
                self.assertEqual((item.qualifiers, item.section, item.storage, item.offset, item.size,
                                  item.attr, item.dimensions, item.condition),
                                 (qualifiers, section, storage, offset, size, want_attr, dimensions, None))

    def test_condition_names_carry_their_parent_and_ranges(self):
        cases = [
            ("ORD-OPEN", 30, ALNUM, ((b"O", b"O"),)),
            ("ORD-DONE", 30, ALNUM, ((b"C", b"C"), (b"X", b"Z"))),
            ("NOTHING-DUE", 6, attr(0x10, 9, 2, 0x01), ((Decimal(0), Decimal(0)),)),
            ("SMALL-DUE", 6, attr(0x10, 9, 2, 0x01), ((Decimal("0.01"), Decimal(100)),)),
        ]
        program_map = self.load()
        for name, offset, want_attr, ranges in cases:
            with self.subTest(name=name):
                [item] = program_map.find(name)
                self.assertEqual((item.level, item.offset, item.attr, item.condition),
                                 (88, offset, want_attr, ranges))

    def test_programs_and_source_order(self):
        outer = self.load("ORDERS_")
        self.assertEqual(outer.program_id, "ORDERS")
        self.assertEqual([i.name for i in outer.items][:4], ["ORDER-LINE-IN", "ORDER-REC", "ORD-ID", "ORD-LINE"])
        self.assertNotIn("SHIP-REC", [i.name for i in outer.items])
        inner = self.load("SHIPPING_0_")
        self.assertEqual((inner.program_id, [i.name for i in inner.items]),
                         ("SHIPPING", ["SHIP-REC", "ORD-ID", "SHIP-DAYS"]))

    def test_duplicate_names_are_told_apart_by_qualifiers(self):
        program_map = self.load()
        self.assertEqual(len(program_map.find("ord-id")), 2)
        self.assertEqual([i.storage.symbol for i in program_map.find("ORD-ID", ["totals"])], ["b_19"])
        self.assertEqual(program_map.find("ORD-ID", ("SHIP-REC",)), [])
        self.assertEqual(program_map.find("LINE-TAG", ("ORDER-REC",))[0].offset, 12)
        self.assertEqual(program_map.find("LINE-TAG", ("ORDER-REC", "ORD-LINE")), [])

    def test_free_form_source(self):
        program_map = self.load("freeform_", os.path.join(self.folder, "free.cbl"))
        self.assertEqual(program_map.program_id, "freeform")
        cases = [
            ("WS-NAME", ("WS-REC",), StorageRef("b_8", False), 0, 12, ALNUM, None),
            ("WS-AMOUNT", ("WS-REC",), StorageRef("b_8", False), 12, 4, attr(0x12, 7, 2, 0x01), None),
            ("CODE-OK", ("WS-CODE", "WS-REC"), StorageRef("b_8", False), 16, 1, ALNUM,
             ((b"A", b"A"), (b"B", b"D"))),
            ("WS-NAME", ("WS-OTHER",), StorageRef("b_13", False), 0, 4, ALNUM, None),
        ]
        for name, qualifiers, storage, offset, size, want_attr, condition in cases:
            with self.subTest(name=name, qualifiers=qualifiers):
                [item] = program_map.find(name, qualifiers)
                self.assertEqual((item.qualifiers, item.storage, item.offset, item.size, item.attr, item.condition),
                                 (qualifiers, storage, offset, size, want_attr, condition))

    def test_impossible_paths_give_a_glimber_error(self):
        cases = [("ORDERS_", "orders\0.cbl", [self.folder]), ("ORDERS_", self.orders, ["bad\0dir"]),
                 (None, self.orders, [self.folder]), ("ORDERS_", None, [self.folder]), ("ORDERS_", "", [])]
        for function, source, dirs in cases:
            with self.subTest(function=function, source=source, dirs=dirs):
                for _ in range(2):   # built, then from the cache
                    with self.assertRaises(GlimberError):
                        self.load_map(function, source, dirs)

    def test_search_dirs_are_tried_in_order(self):
        empty = tempfile.mkdtemp(prefix="glimber-data-map-empty-")
        try:
            program_map = self.load(dirs=[empty, "", self.folder])
            self.assertEqual(program_map.program_id, "ORDERS")
        finally:
            os.rmdir(empty)

    def test_no_data_map(self):
        cases = [
            ("ORDERS_", (), "no orders.c in"),
            ("ORDERS_", ("orders.c",), "no orders.c in"),
            ("ORDERS_", ("orders.i",), "no orders.i beside orders.c"),
            ("ORDERS_", ("orders.c.h",), "no orders.c.h beside orders.c"),
            ("SHIPPING_0_", ("orders.c.l2.h",), "no orders.c.l2.h beside orders.c"),
            ("PAYROLL_", (), "orders.c has no function PAYROLL_"),
        ]
        for function, removed, why in cases:
            with self.subTest(function=function, removed=removed):
                folder = tempfile.mkdtemp(prefix="glimber-data-map-")
                try:
                    for name in os.listdir(GENERATED):
                        if name not in removed:
                            shutil.copy(os.path.join(GENERATED, name), folder)
                    dirs = [folder] if removed or function != "ORDERS_" else [os.path.join(folder, "gone")]
                    with self.assertRaises(GlimberError) as raised:
                        self.load_map(function, os.path.join(folder, "orders.cbl"), dirs)
                    message = str(raised.exception)
                    program = "SHIPPING" if function.startswith("SHIPPING") else function.rstrip("_")
                    self.assertTrue(message.startswith("glimber: no data map for %s: " % program), message)
                    self.assertIn(why, message)
                    self.assertTrue(message.endswith(
                        "; compile with cobc -g and keep the generated files beside the program"), message)
                finally:
                    shutil.rmtree(folder)

    def test_map_is_kept_until_a_file_it_read_changes(self):
        first = self.load()
        self.assertIs(self.load(), first)
        self.assertIs(self.load("ORDERS"), first)
        path = os.path.join(self.folder, "orders.i")
        text = read(path).replace("PIC X(40)", "PIC X(44)")
        with open(path, "w", encoding="latin-1") as handle:
            handle.write(text)
        second = self.load()
        self.assertIsNot(second, first)
        self.assertEqual(second.find("ORDER-LINE-IN")[0].size, 44)
        self.assertIs(self.load(), second)
        os.remove(path)
        with self.assertRaises(GlimberError):
            self.load()
        shutil.copy(os.path.join(GENERATED, "orders.i"), path)
        self.assertEqual(self.load().find("ORDER-LINE-IN")[0].size, 40)

    def test_a_unit_lets_go_of_its_texts_once_every_program_has_its_map(self):
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            outer = self.load("ORDERS_")
            [(_stamps, unit, _why)] = [cached for key, cached in units_in_memory._units.items()
                                       if key[0] == self.orders]
            self.assertIsNotNone(unit.source_programs)     # the nested program has no map yet
            self.assertEqual([program.code is None for program in unit.programs], [True, False])
            nested = self.load("SHIPPING_0_")
            self.assertEqual((unit.source_programs, unit.c.global_header), (None, None))
            self.assertEqual([program.code for program in unit.programs], [None, None])
            self.assertIs(self.load("ORDERS_"), outer)
            self.assertIs(self.load("SHIPPING_0_"), nested)
            self.assertEqual(nested.find("SHIP-DAYS")[0].offset, 4)

    def test_what_a_build_leaves_goes_to_the_oldest_generation(self):
        """A young collection would walk the new map's items, and then a
        middle one: they are old at once. A look-up makes too few objects to
        move anything."""
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}), \
                mock.patch.object(map_loader, "_PROMOTED_AFTER", 100):
            gc.collect()
            program_map = self.load("ORDERS_")
            young = {id(o) for o in gc.get_objects(generation=0)} | {id(o) for o in gc.get_objects(generation=1)}
            self.assertTrue(program_map.items)
            self.assertFalse([item for item in program_map.items if id(item) in young])
            self.assertTrue(gc.isenabled())
            with mock.patch.object(gc, "freeze") as freeze:
                self.assertIs(self.load("ORDERS_"), program_map)
            freeze.assert_not_called()

    def test_a_build_that_fails_part_way_is_made_again_from_the_files(self):
        # A build lets go of the entries it is made from as it goes: after one
        # that raised, the next load must not build from what is left of them.
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        real_let_go = map_build._let_go

        def fails_after_first_record(entries, start, stop):
            real_let_go(entries, start, stop)
            raise RuntimeError("made to fail")

        def fails_once_built(source, *rest):
            real_build(source, *rest)
            raise RuntimeError("made to fail")

        real_build = unit_maps.build_program_map
        cases = [
            (mock.patch.object(map_build, "_let_go", fails_after_first_record), "ORDERS_"),
            (mock.patch.object(unit_maps, "build_program_map", fails_once_built), "ORDERS_"),
            (mock.patch.object(map_build, "_let_go", fails_after_first_record), "SHIPPING_0_"),
        ]
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            wanted = {function: self.load(function).items for function in ("ORDERS_", "SHIPPING_0_")}
            for failure, function in cases:
                with self.subTest(failure=failure.attribute, function=function):
                    folder = tempfile.mkdtemp(prefix="glimber-data-map-failed-")
                    try:
                        for name in os.listdir(GENERATED):
                            shutil.copy(os.path.join(GENERATED, name), folder)
                        source = os.path.join(folder, "orders.cbl")
                        with failure, self.assertRaises(RuntimeError):
                            self.load_map(function, source, [folder])
                        self.assertEqual(self.load_map(function, source, [folder]).items, wanted[function])
                        other = "SHIPPING_0_" if function == "ORDERS_" else "ORDERS_"
                        self.assertEqual(self.load_map(other, source, [folder]).items, wanted[other])
                    finally:
                        shutil.rmtree(folder)

    def test_a_build_notes_the_names_its_source_defines(self):
        # What glimber needs of the .i besides the map is not parsed again.
        path = os.path.join(self.folder, "orders.i")
        with open(path, encoding="latin-1") as handle:
            expected = unit_names.from_preprocessed(handle.read())
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            self.load()
        stat = os.stat(path)
        self.assertEqual(unit_names.noted(path, (stat.st_size, stat.st_mtime_ns, stat.st_ino)), expected)
        self.assertIn("ORDER-LINE-IN", expected)

    def test_a_program_with_no_map_says_so_at_every_look(self):
        # Its build used up what the .c said of it: the next look says the
        # same, never builds from what is left.
        path = os.path.join(self.folder, "orders.i")
        with open(path, encoding="latin-1") as handle:
            text = handle.read()
        with open(path, "w", encoding="latin-1") as handle:
            handle.write(text.replace("PROGRAM-ID. ORDERS", "PROGRAM-ID. OTHERS"))
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            for _ in range(3):
                with self.assertRaisesRegex(GlimberError, "no data map for ORDERS: orders.i has no PROGRAM-ID ORDERS"):
                    self.load()
            self.assertEqual(self.load("SHIPPING_0_").program_id, "SHIPPING")

    def test_a_file_read_while_it_changes_is_read_again_at_the_next_look(self):
        blocker = os.path.join(self.folder, "no-cache")
        open(blocker, "w").close()
        real = generated_c.text_chunks

        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            for name in ("orders.c", "orders.c.l1.h"):
                def changing(handle, size, length, name=name):
                    # The file seems to have grown by a byte once read.
                    yield from real(handle, size, length + (os.path.basename(handle.name) == name))
                with self.subTest(name=name):
                    units_in_memory._units.clear()
                    with mock.patch.object(generated_c, "text_chunks", changing):
                        with self.assertRaisesRegex(GlimberError, "changed while it was read"):
                            self.load()
                    self.assertEqual(self.load().find("ORDER-LINE-IN")[0].size, 40)

    def test_files_that_come_later_are_seen(self):
        earlier = tempfile.mkdtemp(prefix="glimber-data-map-earlier-")
        try:
            header = os.path.join(self.folder, "orders.c.h")
            os.rename(header, header + ".away")
            with self.assertRaises(GlimberError):
                self.load(dirs=[earlier, self.folder])
            os.rename(header + ".away", header)
            self.assertEqual(self.load(dirs=[earlier, self.folder]).program_id, "ORDERS")
            # A newer compile in a folder searched first wins.
            for name in os.listdir(self.folder):
                shutil.copy(os.path.join(self.folder, name), earlier)
            path = os.path.join(earlier, "orders.i")
            text = read(path).replace("PIC X(40)", "PIC X(48)")
            with open(path, "w", encoding="latin-1") as handle:
                handle.write(text)
            program_map = self.load(dirs=[earlier, self.folder])
            self.assertEqual(program_map.find("ORDER-LINE-IN")[0].size, 48)
        finally:
            shutil.rmtree(earlier)

    def test_odd_files_give_a_map_or_a_glimber_error(self):
        self.odd_files_give_a_map_or_a_glimber_error()

    def test_odd_files_read_in_small_blocks_give_a_map_or_a_glimber_error(self):
        # Every damage, with a block boundary in every few lines.
        with mock.patch.object(generated_c, "C_BLOCK_BYTES", 97):
            self.odd_files_give_a_map_or_a_glimber_error()

    def odd_files_give_a_map_or_a_glimber_error(self):
        originals = {}
        for name in os.listdir(GENERATED):
            if name.startswith("orders"):
                with open(os.path.join(GENERATED, name), "rb") as handle:
                    originals[name] = handle.read()
        damages = []
        for name, data in originals.items():
            for cut in range(0, len(data), max(1, len(data) // 40)):
                damages.append((name, data[:cut]))
            damages.append((name, bytes(range(256)) * 8))
            damages.append((name, data.replace(b"b_", b"\xff\xfe_")))
            damages.append((name, data.replace(b" ", b"\x00", 50)))
        for name, data in damages:
            for original, content in originals.items():
                with open(os.path.join(self.folder, original), "wb") as handle:
                    handle.write(data if original == name else content)
            for function in ("ORDERS_", "SHIPPING_0_"):
                try:
                    program_map = self.load(function)
                except GlimberError:
                    continue
                self.assertIsInstance(program_map, ProgramMap)


class MapFromGeneratedFilesInAHelper(MapFromGeneratedFiles):
    """The same, built as a helper builds: the generated C read by a child
    process while the .i is parsed. Every message and every stale file is
    as when built in one process."""

    def setUp(self):
        super().setUp()
        self.alongside = c_alongside.ChildReader()
        # A child on a machine of one processor too.
        two = mock.patch.object(fork_call, "_processors", return_value=2)
        two.start()
        self.addCleanup(two.stop)
        self.addCleanup(lambda: self.assertTrue(self.alongside.finish()))

    def load_map(self, function, source, dirs):
        return map_loader.load_map(function, source, dirs, alongside=self.alongside)

    def test_a_unit_lets_go_of_its_texts_once_every_program_has_its_map(self):
        # The child read the facts of every program at once: none has its code.
        outer = self.load("ORDERS_")
        [(_stamps, unit, _why)] = [cached for key, cached in units_in_memory._units.items() if key[0] == self.orders]
        self.assertIsNotNone(unit.source_programs)     # the nested program has no map yet
        self.assertEqual([program.code for program in unit.programs], [None, None])
        self.assertEqual(unit.c.ahead[0], None)
        nested = self.load("SHIPPING_0_")
        self.assertEqual((unit.source_programs, unit.c.ahead), (None, [None, None]))
        self.assertIs(self.load("ORDERS_"), outer)
        self.assertEqual(nested.find("SHIP-DAYS")[0].offset, 4)

    def test_what_the_child_read_is_stale_when_its_files_change(self):
        self.assertEqual(self.load().find("ORDER-LINE-IN")[0].size, 40)
        path = os.path.join(self.folder, "orders.c.h")
        stat = os.stat(path)
        os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 10 ** 9))
        with mock.patch.object(fork_call, "start", side_effect=fork_call.Failed("made to")) as start:
            self.load()
        start.assert_called_once()


if __name__ == "__main__":
    unittest.main()
