# SPDX-License-Identifier: MIT
"""Tests of the maps kept on disk: a kept map is the map built, and a damaged,
foreign, stale or oversized entry or file never gives a wrong value."""

import json
import os
import shutil
import tempfile
import unittest
from unittest import mock

from glimber_gdb import GlimberError, map_cache, map_loader

HERE = os.path.dirname(os.path.abspath(__file__))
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
        map_loader._units.clear()
        map_loader._kept.clear()

    def load(self, function="ORDERS_"):
        return map_loader.load_map(function, self.source, [self.folder])

    def entry(self, function="ORDERS_"):
        return map_cache.entry_path(map_loader._disk_key((self.source, (self.folder,)), function))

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
                self.assertIsInstance(kept, map_cache.KeptProgramMap)
                self.assertEqual(self.facts(kept), self.built_facts[function])
                self.assertEqual(kept.names(), list(by_name))
                for name, items in by_name.items():
                    self.assertEqual(kept.named(name), items)
                self.assertEqual(kept.named("NO-SUCH-ITEM"), [])
                self.assertEqual(sorted(kept.items), sorted(i for items in by_name.values() for i in items))

    def test_an_item_found_by_name_is_the_same_object_as_in_items(self):
        """Callers (the frames' locals) key facts by id(item): a name looked up
        before or after `items` gives the objects `items` holds."""
        built = self.built()
        self.fresh_session()
        for function, by_name in built.items():
            for names_first in (True, False):
                with self.subTest(function=function, names_first=names_first):
                    kept = self.load(function)
                    self.assertIsInstance(kept, map_cache.KeptProgramMap)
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

        cases = [("truncated", truncated), ("another format version", other_version),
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
                self.assertNotIsInstance(program_map, map_cache.KeptProgramMap)
                for name, items in expected.items():
                    self.assertEqual(program_map.named(name), items)
                # ... and what is kept now is whole again.
                self.fresh_session()
                self.assertIsInstance(self.load(), map_cache.KeptProgramMap)

    def test_an_entry_whose_files_changed_is_not_used(self):
        self.load()
        self.fresh_session()
        self.assertIsInstance(self.load(), map_cache.KeptProgramMap)
        path = os.path.join(self.folder, "orders.i")
        with open(path, "a") as out:
            out.write("\n")
        self.fresh_session()
        self.assertNotIsInstance(self.load(), map_cache.KeptProgramMap)

    def test_no_cache_folder_still_gives_the_map(self):
        blocker = os.path.join(self.top, "blocked")
        open(blocker, "w").close()
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker}):
            self.assertTrue(self.load().named("ORD-ID"))


class BoundedReading(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="glimber-map-bound-")
        for name in os.listdir(GENERATED):
            shutil.copy(os.path.join(GENERATED, name), self.folder)
        env = mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(self.folder, "cache")})
        env.start()
        self.addCleanup(env.stop)
        map_loader._units.clear()
        map_loader._kept.clear()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def load(self):
        return map_loader.load_map("ORDERS_", os.path.join(self.folder, "orders.cbl"), [self.folder])

    def test_a_file_over_the_bound_gives_the_no_map_line(self):
        size = os.path.getsize(os.path.join(self.folder, "orders.c"))
        with mock.patch.object(map_loader, "MAX_FILE_BYTES", size - 1):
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
