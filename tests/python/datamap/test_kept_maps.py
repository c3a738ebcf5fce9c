# SPDX-License-Identifier: MIT
"""Tests of the maps kept on disk: a kept map is the map built, and a damaged,
foreign, stale or oversized entry or file never gives a wrong value."""

import decimal
import json
import os
import shutil
import stat
import tempfile
import unittest
from unittest import mock

import zlib

from glimber_gdb import GlimberError
from glimber_gdb.datamap import disk_maps, kept_maps, map_loader, stamped_files, units_in_memory
from glimber_gdb.system import kept_store
from glimber_gdb.libcob.field_attr import FieldAttr
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATED = os.path.join(HERE, "data_map_generated")
FUNCTIONS = ("ORDERS_", "SHIPPING_0_")


class KeptMaps(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="glimber-map-cache-")
        self.folder = os.path.join(self.top, "program")
        os.mkdir(self.folder)
        for name in os.listdir(GENERATED):
            shutil.copy(os.path.join(GENERATED, name), self.folder)
        self.source = os.path.join(self.folder, "orders.cbl")
        env = mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(self.top, "cache")})
        env.start()
        self.addCleanup(env.stop)
        self.fresh_session()

    def tearDown(self):
        shutil.rmtree(self.top)

    def fresh_session(self):
        """What a new GDB session has: nothing in memory."""
        units_in_memory._units.clear()
        disk_maps._kept.clear()

    def load(self, function="ORDERS_"):
        return map_loader.load_map(function, self.source, [self.folder])

    def entry(self, function="ORDERS_"):
        return kept_store.entry_path(disk_maps.disk_key((self.source, (self.folder,)), function))

    def built(self):
        """Every function's map as built from the files, item by item, by name."""
        maps = {}
        self.built_facts = {}
        for function in FUNCTIONS:
            try:
                program_map = self.load(function)
            except GlimberError:
                continue
            maps[function] = {name: program_map.named(name) for name in program_map.names()}
            self.assertEqual(sum(map(len, maps[function].values())), len(program_map.items))
            self.built_facts[function] = self.facts(program_map)
        return maps

    @staticmethod
    def facts(program_map):
        """What the loader sets on a map beside its items."""
        return (program_map.options, program_map.compiled, program_map.passed_sizes, program_map.storage_sizes)

    def test_a_kept_map_is_the_map_built(self):
        built = self.built()
        self.assertEqual(sorted(built), sorted(FUNCTIONS))
        self.fresh_session()
        for function, by_name in built.items():
            with self.subTest(function=function):
                kept = self.load(function)
                self.assertIsInstance(kept, kept_maps.KeptProgramMap)
                self.assertEqual(self.facts(kept), self.built_facts[function])
                self.assertEqual(kept.names(), list(by_name))
                for name, items in by_name.items():
                    self.assertEqual(kept.named(name), items)
                self.assertEqual(kept.named("NO-SUCH-ITEM"), [])
                self.assertEqual(sorted(kept.items), sorted(i for items in by_name.values() for i in items))

    def test_the_map_of_a_wrapper_is_its_programs_entry_copied(self):
        """A program's two functions (its entry wrapper and its body) have one
        map: the second is kept by copying the first's entry, which loads as
        the map built."""
        body = self.load("ORDERS_")
        with mock.patch.object(kept_maps, "save", side_effect=AssertionError("written again")):
            self.assertIs(self.load("ORDERS"), body)
        with open(self.entry("ORDERS_"), "rb") as first, open(self.entry("ORDERS"), "rb") as second:
            self.assertEqual(first.read().split(b"\n", 1)[1], second.read().split(b"\n", 1)[1])
        self.fresh_session()
        kept = self.load("ORDERS")
        self.assertIsInstance(kept, kept_maps.KeptProgramMap)
        self.assertEqual({name: kept.named(name) for name in kept.names()},
                         {name: body.named(name) for name in body.names()})
        self.assertEqual(self.facts(kept), self.facts(body))

    def test_an_entry_is_copied_only_while_its_files_are_the_same(self):
        self.load("ORDERS_")
        stamps = units_in_memory._units[(self.source, (self.folder,))][0]
        key = disk_maps.disk_key((self.source, (self.folder,)), "ORDERS_")
        self.assertFalse(kept_store.copy_entry(key, ["other"], [(path, (0, 0, 0)) for path, _ in stamps]))
        self.assertFalse(kept_store.copy_entry(["no", "such"], ["other"], list(stamps)))
        self.assertIsNone(kept_store.read_entry(["other"], lambda kept: True))
        self.assertTrue(kept_store.copy_entry(key, ["other"], list(stamps)))
        self.assertIsNotNone(kept_maps.load(["other"], lambda kept: kept == list(stamps)))

    def test_an_item_found_by_name_is_the_same_object_as_in_items(self):
        """Callers (the frames' locals) key facts by id(item): a name looked up
        before or after `items` gives the objects `items` holds."""
        built = self.built()
        self.fresh_session()
        for function, by_name in built.items():
            for names_first in (True, False):
                with self.subTest(function=function, names_first=names_first):
                    kept = self.load(function)
                    self.assertIsInstance(kept, kept_maps.KeptProgramMap)
                    found = [kept.named(name) for name in by_name] if names_first else None
                    ids = {id(item) for item in kept.items}
                    found = found or [kept.named(name) for name in by_name]
                    self.assertEqual({id(item) for items in found for item in items}, ids)

    def test_a_damaged_or_foreign_entry_is_built_again(self):
        expected = self.built()["ORDERS_"]

        def truncated(data):
            return data[:len(data) // 2]

        def other_version(data):
            header, body = data.split(b"\n", 1)
            fields = json.loads(header)
            fields["format"] = "glimber-map 0"
            return json.dumps(fields).encode() + b"\n" + body

        def another_programs(data):
            with open(self.entry("SHIPPING_0_"), "rb") as kept:
                return kept.read()

        def a_changed_offset(data):
            # ORD-ID's offset, 0 in ORDER-REC.
            return data.replace(b"\nORD-ID\t2\t0\t", b"\nORD-ID\t2\t1\t", 1)

        def garbage(data):
            return bytes(range(256)) * 10

        def other_code(data):
            header, body = data.split(b"\n", 1)
            fields = json.loads(header)
            fields["code"] = "0" * 64
            return json.dumps(fields).encode() + b"\n" + body

        def a_changed_table(data):
            # ORDER-REC's size, 31, in the shared table.
            return data.replace(b'["working",1,31,', b'["working",1,32,', 1)

        def cut_at(mark, after):
            return lambda data: data[:data.index(mark) + len(mark) * after]

        cases = [("truncated", truncated), ("another format version", other_version),
                 ("built by other code", other_code), ("a changed shared table", a_changed_table),
                 ("cut in the header", cut_at(b'"stamps"', 0)), ("cut after the header", cut_at(b"\n", 1)),
                 ("cut in the table", cut_at(b'["working"', 1)), ("cut after a line", cut_at(b"\nORD-ID\t", 0)),
                 ("cut in a line", cut_at(b"\nORD-ID\t", 1)), ("the last line cut", lambda data: data[:-1]),
                 ("another program's", another_programs), ("a changed value", a_changed_offset),
                 ("not a map at all", garbage), ("empty", lambda data: b"")]
        with open(self.entry(), "rb") as kept:
            good = kept.read()
        for why, damage in cases:
            with self.subTest(why):
                damaged = damage(good)
                self.assertNotEqual(damaged, good)
                with open(self.entry(), "wb") as out:
                    out.write(damaged)
                self.fresh_session()
                program_map = self.load()
                self.assertNotIsInstance(program_map, kept_maps.KeptProgramMap)
                for name, items in expected.items():
                    self.assertEqual(program_map.named(name), items)
                # ... and what is kept now is whole again.
                self.fresh_session()
                self.assertIsInstance(self.load(), kept_maps.KeptProgramMap)

    def test_whether_an_entry_is_kept_is_told_by_its_first_line(self):
        self.built()
        key = disk_maps.disk_key((self.source, (self.folder,)), "ORDERS_")
        with open(self.entry(), "rb") as kept:
            good = kept.read()
        header, body = good.split(b"\n", 1)
        fields = json.loads(header)

        def with_field(name, value):
            return json.dumps(dict(fields, **{name: value})).encode() + b"\n" + body

        with open(self.entry("SHIPPING_0_"), "rb") as kept:
            another_programs = kept.read()
        cases = [("kept", good, True),
                 # The body is read when the map is loaded, and built again then.
                 ("a damaged body", header + b"\n" + body[:len(body) // 2], True),
                 ("another format version", with_field("format", "glimber-map 0"), False),
                 ("built by other code", with_field("code", "0" * 64), False),
                 ("another program's", another_programs, False),
                 ("cut in the first line", header[:len(header) // 2], False),
                 ("not a map at all", bytes(range(256)) * 10, False), ("empty", b"", False)]
        for why, data, kept in cases:
            with self.subTest(why):
                with open(self.entry(), "wb") as out:
                    out.write(data)
                self.assertIs(kept_store.is_kept(key, stamped_files.unchanged), kept)
        with open(self.entry(), "wb") as out:
            out.write(good)
        with open(os.path.join(self.folder, "orders.i"), "a") as out:
            out.write("\n")
        self.assertIs(kept_store.is_kept(key, stamped_files.unchanged), False)
        os.unlink(self.entry())
        self.assertIs(kept_store.is_kept(key, stamped_files.unchanged), False)

    def test_an_entry_whose_files_changed_is_not_used(self):
        self.load()
        self.fresh_session()
        self.assertIsInstance(self.load(), kept_maps.KeptProgramMap)
        path = os.path.join(self.folder, "orders.i")
        with open(path, "a") as out:
            out.write("\n")
        self.fresh_session()
        self.assertNotIsInstance(self.load(), kept_maps.KeptProgramMap)

    def test_no_cache_folder_still_gives_the_map(self):
        blocker = os.path.join(self.top, "blocked")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            self.assertTrue(self.load().named("ORD-ID"))


def forged(data, body):
    """An entry of `data`'s header, its checksum fitted to `body`: what only
    other code could have written, since this code checks what it writes."""
    header = json.loads(data.split(b"\n", 1)[0])
    header["body"] = [len(body), zlib.crc32(body)]
    return json.dumps(header).encode() + b"\n" + body


class ForgedEntries(unittest.TestCase):
    """An entry whose checksum holds but whose values do not is never taken
    for a map: what it holds is checked as it is read."""

    KEY = ["map", "forged"]

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="glimber-map-forged-")
        env = mock.patch.dict(os.environ, {"XDG_CACHE_HOME": self.top})
        env.start()
        self.addCleanup(env.stop)
        self.addCleanup(shutil.rmtree, self.top)

    def keep(self, items, storage_sizes=None):
        program_map = ProgramMap("FORGED", items)
        program_map.storage_sizes = storage_sizes or {}
        kept_maps.save(self.KEY, [("/none", None)], program_map)
        with open(kept_store.entry_path(self.KEY), "rb") as kept:
            return kept.read()

    def load(self):
        found = kept_maps.load(self.KEY, lambda stamps: True)
        self.assertIsNotNone(found)
        return found[1]

    def test_facts_that_cannot_be_written_keep_nothing_and_fail_nothing(self):
        program_map = ProgramMap("FORGED", [])
        # Keys that do not sort together: no entry, and no error for the stop.
        program_map.passed_sizes = {(None, 0, "A"): "f_1", ("b_8", 0, "B"): "f_2"}
        kept_maps.save(self.KEY, [("/none", None)], program_map)
        self.assertFalse(os.path.exists(kept_store.entry_path(self.KEY)))

    def test_an_entry_is_written_whole_or_leaves_nothing_behind(self):
        def body(text):
            def write(out, restart):
                out.write(text)
                return len(text), zlib.crc32(text)
            return write

        def fails(out, restart):
            out.write(b"half")
            raise OSError("disk full")

        folder = os.path.dirname(kept_store.entry_path(self.KEY))
        self.assertTrue(kept_store.write_entry(self.KEY, [("/none", None)], {}, body(b"first")))
        self.assertEqual(os.listdir(folder), [os.path.basename(kept_store.entry_path(self.KEY))])
        self.assertFalse(kept_store.write_entry(self.KEY, [("/none", None)], {}, fails))
        self.assertEqual(os.listdir(folder), [os.path.basename(kept_store.entry_path(self.KEY))])
        found = kept_store.read_entry(self.KEY, lambda stamps: True)
        self.assertEqual(found[2][found[3]:], b"first")
        self.assertEqual(stat.S_IMODE(os.stat(kept_store.entry_path(self.KEY)).st_mode), 0o600)

    def test_odd_names_round_trip(self):
        """A name of any bytes (a .i is read as latin-1, a cobc word may hold
        UTF-8), an empty one, and condition values equal but written
        otherwise, each alone in a map of plain ones and all together."""
        alpha = FieldAttr(33, 0, 0, 0, None)
        number = FieldAttr(16, 3, 1, 0, None)
        place = StorageRef("b_8", False)

        def item(name, qualifiers=("PLAIN",), storage=place, at=0):
            return DataItem(name, qualifiers, 5, "working", storage, at, 1, alpha, (), None)

        plain = [item("PLAIN", ()), item("OTHER", ("PLAIN",), at=1), item("OTHER", ("PLAIN", "MORE"), at=2),
                 DataItem("ONE", ("PLAIN",), 88, "working", place, 0, 3, number, (),
                          ((decimal.Decimal("1.0"), decimal.Decimal("1.0")),)),
                 DataItem("ONE-TOO", ("PLAIN",), 88, "working", place, 0, 3, number, (),
                          ((decimal.Decimal("1.00"), decimal.Decimal("1.00")),))]
        # Upper case, as the map's names are: a look-up is of the name upper-cased.
        names = ["TAB\tNAME", "NEW\nLINE", "BACK\\SLASH", "\\E", "\\", "", "CAF\u00c9", "\udcff\udc80RAW",
                 "A B", "\u00c9T\u00c9", "\x01"]
        cases = [("name %r" % name, [item(name)]) for name in names]
        cases += [("qualifier %r" % name, [item("Q", (name,)), item("Q", ("PLAIN", name))]) for name in names]
        cases += [("symbol %r" % name, [item("S", (), StorageRef(name, True))]) for name in names]
        cases.append(("all of them", [item(name, (names[-1 - at], ""), StorageRef("b_" + name, at % 2 == 0), at)
                                      for at, name in enumerate(names)]))
        for why, odd in cases:
            with self.subTest(why):
                items = plain[:2] + odd + plain[2:]
                self.keep(items)
                kept = self.load()
                self.assertIsInstance(kept, kept_maps.KeptProgramMap)
                self.assertEqual(kept.names(), list(dict.fromkeys(item.name for item in items)))
                for name in {item.name for item in items}:
                    self.assertEqual(kept.named(name), [i for i in items if i.name == name])
                self.assertEqual(list(kept.items), items)
                self.assertEqual([str(i.condition[0][0]) for i in kept.items if i.condition], ["1.0", "1.00"])

    def test_a_map_of_no_items_round_trips(self):
        self.keep([])
        kept = self.load()
        self.assertEqual((kept.items, kept.names(), kept.named("A"), kept.storage_sizes), ((), [], [], {}))

    def test_checked_values_never_give_a_wrong_map(self):
        place = StorageRef("b_8", False)
        items = [DataItem(name, ("REC",), 5, "working", place, at, 1, FieldAttr(33, 0, 0, 0, None), (), None)
                 for at, name in enumerate(["ALPHA", "BETA", "GAMMA"])]
        good = self.keep(items, {"b_8": 3, "b_9": 12})
        _header, sizes, table, body = good.split(b"\n", 3)
        self.assertEqual(sizes, b"b_8\t3\tb_9\t12")
        self.assertEqual(self.load().storage_sizes, {"b_8": 3, "b_9": 12})
        self.assertIn(b"\nBETA\t1\t1\tb_8\t0\t0\tREC\n", good)
        cases = [
            ("a shape out of the table", table, body.replace(b"BETA\t1\t1\tb_8\t0\t0\t", b"BETA\t1\t1\tb_8\t0\t1\t")),
            ("a shared table that is not JSON", table[:-3], body),
            ("a shape of another kind", table.replace(b"[33,0,0,0,null]", b"[33,0,0,0,7]"), body),
            ("a negative offset", table, body.replace(b"BETA\t1\t1\t", b"BETA\t1\t-1\t")),
            ("an indirect of 2", table, body.replace(b"\tb_8\t0\t0\tREC\nG", b"\tb_8\t2\t0\tREC\nG")),
            ("a missing field", table, body.replace(b"BETA\t1\t1\tb_8\t0\t", b"BETA\t1\t1\tb_8\t")),
            ("a bad escape", table, body.replace(b"\tREC\nB", b"\tR\\qC\nB")),
        ]
        for why, damaged_table, damaged_body in cases:
            with self.subTest(why):
                self.assertNotEqual((damaged_table, damaged_body), (table, body))
                with open(kept_store.entry_path(self.KEY), "wb") as out:
                    out.write(forged(good, sizes + b"\n" + damaged_table + b"\n" + damaged_body))
                kept = self.load()
                with self.assertRaisesRegex(GlimberError, r"^glimber: the map kept in .* is damaged; remove it$"):
                    kept.named("BETA")
                    kept.named("ALPHA")
                    kept.named("GAMMA")
        with self.subTest("two lines of one order"):
            with open(kept_store.entry_path(self.KEY), "wb") as out:
                out.write(forged(good, sizes + b"\n" + table + b"\n" + body.replace(b"GAMMA\t2\t", b"GAMMA\t1\t")))
            kept = self.load()
            kept.named("BETA")
            with self.assertRaisesRegex(GlimberError, r"is damaged"):
                kept.named("GAMMA")
            with self.assertRaisesRegex(GlimberError, r"is damaged"):
                self.load().items
        with self.subTest("an order not of the map"):
            with open(kept_store.entry_path(self.KEY), "wb") as out:
                out.write(forged(good, sizes + b"\n" + table + b"\n" + body.replace(b"GAMMA\t2\t", b"GAMMA\t3\t")))
            self.assertEqual(self.load().named("GAMMA")[0].offset, 2)
            with self.assertRaisesRegex(GlimberError, r"is damaged"):
                self.load().names()
            with self.assertRaisesRegex(GlimberError, r"is damaged"):
                self.load().items
        # The sizes are read with the header: an entry of a wrong one is no map.
        for why, damaged in [("a size not a number", b"b_8\t3\tb_9\tx2"), ("a size alone", b"b_8\t3\tb_9"),
                             ("a size of other digits", "b_8\t\u0663".encode()), ("no sizes line", b"")]:
            with self.subTest(why):
                with open(kept_store.entry_path(self.KEY), "wb") as out:
                    out.write(forged(good, (damaged + b"\n" if damaged else b"") + table + b"\n" + body))
                self.assertIsNone(kept_maps.load(self.KEY, lambda stamps: True))


class BoundedReading(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="glimber-map-bound-")
        for name in os.listdir(GENERATED):
            shutil.copy(os.path.join(GENERATED, name), self.folder)
        env = mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(self.folder, "cache")})
        env.start()
        self.addCleanup(env.stop)
        units_in_memory._units.clear()
        disk_maps._kept.clear()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def load(self):
        return map_loader.load_map("ORDERS_", os.path.join(self.folder, "orders.cbl"), [self.folder])

    def test_a_file_over_the_bound_gives_the_no_map_line(self):
        size = os.path.getsize(os.path.join(self.folder, "orders.c"))
        with mock.patch.object(stamped_files, "MAX_FILE_BYTES", size - 1):
            with self.assertRaisesRegex(GlimberError, r"^glimber: no data map for ORDERS: .*orders\.c is 0 MiB, "
                                                      r"over the 0 MiB glimber reads of a generated file"):
                self.load()

    def test_a_source_of_no_sentences_gives_the_no_map_line(self):
        # NUL bytes and spaces, no period: one sentence of millions of words.
        with open(os.path.join(self.folder, "orders.i"), "wb") as out:
            out.write(b"\0 " * 1500000)
        with self.assertRaisesRegex(GlimberError, r"^glimber: no data map for ORDERS: orders\.i holds "
                                                  r"a sentence of more than [0-9]+ words"):
            self.load()


if __name__ == "__main__":
    unittest.main()
