# SPDX-License-Identifier: MIT
"""Tests of maps built in a helper process: the map GDB reads back is the map
it would have built itself, with the unit's names kept beside it, and where
the helper cannot run or fails the map is built in-process as before."""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import time
import unittest
from unittest import mock

import ctrl_c
from kept_home import kept_home

from glimber_gdb import GlimberError
from glimber_gdb.datamap import (built_in_helper, disk_maps, helper_ahead, helper_process, kept_maps, kept_unit_names,
                                 map_helper, map_loader, unit_maps, units_in_memory)
from glimber_gdb.system import fork_call, kept_store, spawned
from glimber_gdb.datamap.program_map import ProgramMap

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATED = os.path.join(HERE, "data_map_generated")


def item_facts(program_map):
    """What each item of the map is, by name, in map order."""
    return [(item.name, item.qualifiers, item.section, item.storage, item.offset, item.size, item.attr,
             item.dimensions) for name in program_map.names() for item in program_map.named(name)]


@unittest.skipUnless(map_helper.interpreter(), "no Python of this version to run the helper with")
class MapHelper(unittest.TestCase):
    def setUp(self):
        self.top = kept_home(self, "glimber-map-helper-")
        self.folder = os.path.join(self.top, "unit")
        shutil.copytree(GENERATED, self.folder)
        self.c_path = os.path.join(self.folder, "orders.c")
        every_unit = mock.patch.object(map_helper, "HELPER_FROM_BYTES", 0)
        every_unit.start()
        self.addCleanup(every_unit.stop)

    def request(self, **more):
        return json.dumps(dict({"python": sys.hexversion, "function": "ORDERS_", "source": self.c_path,
                                "folders": [self.folder]}, **more))

    def helper_here(self, request):
        """The helper's work done in this process, with a child to read the
        C beside it, on nothing kept: its exit status."""
        with mock.patch.object(fork_call, "_processors", return_value=2):
            shutil.rmtree(os.path.join(self.top, "cache"), ignore_errors=True)
            units_in_memory._units.clear()
            return helper_process.main(request)

    def load(self, function="ORDERS_"):
        return map_loader.load_map(function, self.c_path, [self.folder])

    def built_here(self, function="ORDERS_"):
        """The map of the same files in another folder, built in this process."""
        other = os.path.join(self.top, "here")
        if not os.path.isdir(other):
            shutil.copytree(GENERATED, other)
        with mock.patch.object(map_helper, "HELPER_FROM_BYTES", 1 << 62), \
                mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(self.top, "other-cache")}):
            return map_loader.load_map(function, os.path.join(other, "orders.c"), [other])

    def test_the_helper_builds_the_map_gdb_would_and_keeps_the_names(self):
        wanted = {function: self.built_here(function) for function in ("ORDERS_", "SHIPPING_0_", "ORDERS")}
        with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError):
            # Nothing is built in this process: the map is the helper's.
            self.load("ORDERS_")
        for function in wanted:
            with self.subTest(function), mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                    mock.patch.object(map_helper, "build", side_effect=AssertionError):
                # The other functions of the unit were built in the same run.
                from_helper = self.load(function)
                wanted_map = wanted[function]
                self.assertIsInstance(from_helper, kept_maps.KeptProgramMap)
                self.assertEqual((from_helper.program_id, item_facts(from_helper)),
                                 (wanted_map.program_id, item_facts(wanted_map)))
                self.assertTrue(item_facts(wanted_map))
        i_path = os.path.join(self.folder, "orders.i")
        names = kept_unit_names.load(self.c_path, i_path, kept_unit_names.stamps_of(self.c_path, i_path))
        self.assertIsNotNone(names)
        self.assertIn("ORD-ID", names)
        self.assertNotIn("NOT-A-NAME", names)

    def test_the_child_that_reads_the_c_keeps_the_names_else_the_helper_does(self):
        parent = os.getpid()
        real_find = kept_unit_names.find
        i_path = os.path.join(self.folder, "orders.i")
        for failing in ("nowhere", "in the child"):
            finds_here = []

            def find(*arguments, failing=failing):
                if os.getpid() == parent:
                    finds_here.append(arguments)
                elif failing == "in the child":
                    raise OSError("made to fail")
                return real_find(*arguments)

            with self.subTest(failing), mock.patch.object(kept_unit_names, "find", find):
                self.assertEqual(self.helper_here(self.request()), 0)
                self.assertEqual(len(finds_here), failing == "in the child")
                names = kept_unit_names.load(self.c_path, i_path, kept_unit_names.stamps_of(self.c_path, i_path))
                self.assertIn("ORD-ID", names)
                with self.assertRaises(ChildProcessError):
                    os.waitpid(-1, os.WNOHANG)
        units_in_memory._units.clear()

    def test_the_helper_keeps_the_index_of_the_source_the_stop_is_in(self):
        from glimber_gdb.source import source_index
        from glimber_gdb.system import file_stamp
        source = os.path.join(self.folder, "orders.cbl")
        # A source of more than one block of lines: its index is kept.
        with open(source, "w") as out:
            out.write("      * a line\n" * (2 * source_index.STRIDE))
        for failing in ("nowhere", "in the child"):
            real_keep = source_index.kept_or_made
            parent = os.getpid()

            def kept_or_made(*arguments, failing=failing):
                if os.getpid() != parent and failing == "in the child":
                    raise OSError("made to fail")
                return real_keep(*arguments)

            with self.subTest(failing), mock.patch.object(source_index, "kept_or_made", kept_or_made):
                self.assertEqual(self.helper_here(self.request(line_file=source)), 0)
                self.assertIsNotNone(source_index.load(source, file_stamp.of(source), False))
        units_in_memory._units.clear()
        # Asked of GDB's helper process, as a stop asks for it.
        shutil.rmtree(os.path.join(self.top, "cache"), ignore_errors=True)
        map_loader.load_map("ORDERS_", self.c_path, [self.folder], line_file=source)
        self.assertIsNotNone(source_index.load(source, file_stamp.of(source), False))

    def test_loading_maps_imports_nothing_only_a_helper_or_only_gdb_needs(self):
        # GDB never forks (pickle would stay in its memory for nothing), nor
        # keeps subprocess or sysconfig for starting the helper (0.8 MB); the
        # helper never runs a process or names a temporary file (their
        # modules were a fifth of its start).
        probe = ("import sys; sys.path.insert(0, sys.argv[1]); "
                 "from glimber_gdb.datamap import helper_ahead, kept_maps, kept_unit_names, map_helper, map_loader; "
                 "map_helper.HELPER_FROM_BYTES = 0; "
                 "built = map_loader.load_map('ORDERS_', sys.argv[2], [sys.argv[3]]); "
                 "assert isinstance(built, kept_maps.KeptProgramMap), built; "
                 "print(' '.join(m for m in ('pickle', 'glimber_gdb.system.fork_call', 'subprocess', 'sysconfig', "
                 "'tempfile', 'glimber_gdb.datamap.c_alongside', 'glimber_gdb.datamap.helper_process') "
                 "if m in sys.modules))")
        found = subprocess.run([sys.executable, "-I", "-S", "-c", probe, os.path.join(HERE, "..", "..", "gdb"),
                                self.c_path, self.folder],
                               check=True, stdout=subprocess.PIPE, text=True).stdout.split()
        self.assertEqual(found, [])

    def test_the_map_is_built_here_when_the_helper_cannot_build_it(self):
        cases = [
            ("no python", mock.patch.object(map_helper, "interpreter", return_value=None)),
            ("the helper fails", mock.patch.object(map_helper, "_HELPER", "import sys; sys.exit(1)")),
            ("the helper keeps nothing", mock.patch.object(map_helper, "_HELPER", "pass")),
            ("the helper says there is no map, in no way to trust", mock.patch.object(
                map_helper, "_HELPER", "import sys; sys.stdout.write('{\"why\": 1}'); sys.exit(2)")),
            ("the helper writes without end, and is killed for it", mock.patch.object(
                map_helper, "_HELPER", "import sys\nwhile True: sys.stdout.write('x' * 65536)")),
            ("the helper's no map names stamps of no file", mock.patch.object(
                map_helper, "_HELPER",
                "import sys; sys.stdout.write('{\"why\": \"x\", \"stamps\": [[\"p\", [1, 2]]]}'); sys.exit(2)")),
        ]
        for why, patch in cases:
            with self.subTest(why), patch:
                shutil.rmtree(os.path.join(self.top, "cache"), ignore_errors=True)
                wanted = item_facts(self.built_here())
                built = self.load()
                self.assertIs(type(built), ProgramMap)
                self.assertEqual(item_facts(built), wanted)
                units_in_memory._units.clear()

    def test_a_unit_with_no_map_says_why_as_when_built_here_and_again_until_it_changes(self):
        with self.assertRaises(GlimberError) as here:
            self.built_here("NO_SUCH_FUNCTION")
        wanted = str(here.exception).replace(os.path.join(self.top, "here"), "F")
        with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError):
            with self.assertRaises(GlimberError) as helper:
                self.load("NO_SUCH_FUNCTION")
            self.assertEqual(str(helper.exception).replace(self.folder, "F"), wanted)
            # Said again, from what the helper found, while its files stay the same.
            with mock.patch.object(map_helper, "build", side_effect=AssertionError), \
                    self.assertRaises(GlimberError) as again:
                self.load("NO_SUCH_FUNCTION")
            self.assertEqual(str(again.exception), str(helper.exception))
        stat = os.stat(self.c_path)
        os.utime(self.c_path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 10 ** 9))
        with mock.patch.object(map_helper, "build", return_value=False) as build, \
                self.assertRaises(GlimberError):
            self.load("NO_SUCH_FUNCTION")
        build.assert_called_once()

    def test_a_helper_that_runs_out_of_memory_or_is_killed_gives_no_map_and_no_build_here(self):
        # What ended the helper would end GDB: the map is not built there.
        cases = [("out of memory", "import sys; sys.exit(4)", "the helper process that built it ran out of memory"),
                 ("killed", "import os, signal; os.kill(os.getpid(), signal.SIGKILL)",
                  "the helper process that built it was killed by signal 9")]
        for why, helper, said in cases:
            with self.subTest(why), mock.patch.object(map_helper, "_HELPER", helper), \
                    mock.patch.object(unit_maps, "Unit", side_effect=AssertionError):
                built_in_helper._no_map_in_helper.clear()
                with self.assertRaises(GlimberError) as raised:
                    self.load()
                self.assertEqual(str(raised.exception), "glimber: no data map for ORDERS: %s; compile with cobc -g "
                                 "and keep the generated files beside the program" % said)
                with mock.patch.object(map_helper, "build", side_effect=AssertionError), \
                        self.assertRaises(GlimberError) as again:
                    self.load()
                self.assertEqual(str(again.exception), str(raised.exception))
                stat = os.stat(os.path.join(self.folder, "orders.i"))
                os.utime(os.path.join(self.folder, "orders.i"), ns=(stat.st_atime_ns, stat.st_mtime_ns + 10 ** 9))
                # Its files changed: the helper is asked again.
                with mock.patch.object(map_helper, "build", return_value=map_helper.NoMap("asked", [])) as build, \
                        self.assertRaisesRegex(GlimberError, "asked"):
                    self.load()
                build.assert_called_once()

    def test_a_ctrl_c_in_the_helper_is_gdbs(self):
        cases = [("the helper ends by it", "import os, signal; os.kill(os.getpid(), signal.SIGINT)", None),
                 # The helper runs in a group of its own: the Ctrl-C is GDB's, and ends the helper.
                 ("GDB gets it", "import os, signal, time; os.kill(os.getppid(), signal.SIGINT); time.sleep(60)",
                  None),
                 ("GDB gets it as the helper starts", "import time; time.sleep(60)", ctrl_c.as_a_program_starts)]
        for why, helper, as_it_starts in cases:
            with self.subTest(why), mock.patch.object(map_helper, "_HELPER", helper), \
                    as_it_starts() if as_it_starts else contextlib.nullcontext(), \
                    mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                    self.assertRaises(KeyboardInterrupt):
                self.load()
            with self.assertRaises(ChildProcessError):
                os.waitpid(-1, os.WNOHANG)

    def test_the_helper_says_when_its_build_runs_out_of_memory(self):
        with mock.patch.object(map_loader, "load_map", side_effect=MemoryError):
            self.assertEqual(self.helper_here(self.request()), map_helper.OUT_OF_MEMORY)

    def ahead(self, function="ORDERS_"):
        helper_ahead.start(function, self.c_path, [self.folder])
        self.addCleanup(helper_ahead.stop)

    def test_a_map_built_ahead_is_the_one_the_stop_shows(self):
        wanted = item_facts(self.built_here())
        self.ahead()
        self.assertIsNotNone(helper_ahead._ahead.helper, "no helper started ahead")
        with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                mock.patch.object(map_helper, "build", side_effect=AssertionError):
            built = self.load()
            self.assertIsInstance(built, kept_maps.KeptProgramMap)
            self.assertEqual(item_facts(built), wanted)
            # Another function of the unit: kept by the same helper.
            self.load("SHIPPING_0_")
        self.assertIsNone(helper_ahead._ahead)
        with self.assertRaises(ChildProcessError):
            os.waitpid(-1, os.WNOHANG)

    def test_a_place_in_no_program_has_the_units_maps_built_ahead(self):
        # cobc's C main, where `start` stops: the unit's first program is asked for.
        helper_ahead.start(None, self.c_path, [self.folder])
        self.addCleanup(helper_ahead.stop)
        helper_ahead.collect(wait=True)
        self.assertIs(helper_ahead._ahead.done, True)
        with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                mock.patch.object(map_helper, "build", side_effect=AssertionError):
            for function in ("ORDERS_", "SHIPPING_0_"):
                self.assertIsInstance(self.load(function), kept_maps.KeptProgramMap)
        # Kept now for a function of the unit GDB knows: nothing more is started.
        helper_ahead.stop()
        disk_maps._kept.clear()
        with mock.patch.object(map_helper, "start", side_effect=AssertionError):
            helper_ahead.start(None, self.c_path, [self.folder], ["ORDERS_module_init", "ORDERS_"])
        self.assertIsNone(helper_ahead._ahead)

    def test_a_helper_ended_ahead_is_reaped_and_what_it_kept_taken(self):
        self.ahead()
        pid = helper_ahead._ahead.helper[0]
        cases = [("reaped at the prompt", lambda: helper_ahead.collect()),
                 # GDB waits for any child while the program runs.
                 ("reaped by GDB", lambda: os.waitpid(pid, 0))]
        for why, reap in cases:
            with self.subTest(why):
                if why == "reaped by GDB":
                    shutil.rmtree(os.path.join(self.top, "cache"), ignore_errors=True)
                    disk_maps._kept.clear()
                    helper_ahead.stop()
                    self.ahead()
                    pid = helper_ahead._ahead.helper[0]
                while not spawned.ended(helper_ahead._ahead.helper):
                    time.sleep(0.01)
                reap()
                with self.assertRaises(ChildProcessError):
                    os.waitpid(-1, os.WNOHANG)
                with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                        mock.patch.object(map_helper, "build", side_effect=AssertionError):
                    self.assertIsInstance(self.load(), kept_maps.KeptProgramMap)
                disk_maps._kept.clear()

    def test_nothing_is_started_ahead_where_a_stop_would_start_nothing_or_one_runs(self):
        self.load()
        disk_maps._kept.clear()
        cases = [
            ("the map is kept", mock.patch.object(map_helper, "HELPER_FROM_BYTES", 0)),
            ("a small unit", mock.patch.object(map_helper, "HELPER_FROM_BYTES", 1 << 62)),
            ("no home for kept maps", mock.patch.object(kept_store, "cache_dir", return_value=None)),
        ]
        for why, patch in cases:
            with self.subTest(why), patch, mock.patch.object(map_helper, "start", side_effect=AssertionError):
                self.ahead()
                self.assertIsNone(helper_ahead._ahead)
        # One at a time: another unit's stops build its own.
        other = os.path.join(self.top, "other")
        shutil.copytree(GENERATED, other)
        with mock.patch.object(map_helper, "_HELPER", "import time; time.sleep(60)"):
            helper_ahead.start("ORDERS_", os.path.join(other, "orders.c"), [other])
            self.addCleanup(helper_ahead.stop)
        running = helper_ahead._ahead
        with mock.patch.object(map_helper, "start", side_effect=AssertionError):
            shutil.rmtree(os.path.join(self.top, "cache"), ignore_errors=True)
            disk_maps._kept.clear()
            self.ahead()
        self.assertIs(helper_ahead._ahead, running)
        helper_ahead.stop()
        with self.assertRaises(ChildProcessError):
            os.waitpid(-1, os.WNOHANG)

    def test_what_a_helper_started_ahead_found_is_said_for_its_own_function(self):
        with mock.patch.object(map_helper, "_HELPER",
                               "import sys; sys.stdout.write('{\"why\": \"none here\", \"stamps\": []}'); sys.exit(2)"):
            self.ahead()
        with mock.patch.object(map_helper, "build", side_effect=AssertionError), \
                self.assertRaisesRegex(GlimberError, "none here"):
            self.load()
        # Another function of the unit is asked of a helper of its own.
        with mock.patch.object(map_helper, "_HELPER",
                               "import sys; sys.stdout.write('{\"why\": \"none here\", \"stamps\": []}'); sys.exit(2)"):
            self.ahead()
        with mock.patch.object(map_helper, "build", return_value=map_helper.NoMap("asked", [])) as build, \
                self.assertRaisesRegex(GlimberError, "asked"):
            self.load("SHIPPING_0_")
        build.assert_called_once()

    def test_a_ctrl_c_while_waiting_for_the_helper_started_ahead_is_gdbs(self):
        with mock.patch.object(map_helper, "_HELPER",
                               "import os, signal, time; time.sleep(0.2); os.kill(os.getppid(), signal.SIGINT); "
                               "time.sleep(60)"):
            self.ahead()
        with mock.patch.object(unit_maps, "Unit", side_effect=AssertionError), \
                self.assertRaises(KeyboardInterrupt):
            self.load()
        self.assertIsNone(helper_ahead._ahead)
        with self.assertRaises(ChildProcessError):
            os.waitpid(-1, os.WNOHANG)

    def test_no_helper_runs_for_a_small_unit_or_where_nothing_can_be_kept(self):
        blocker = os.path.join(self.top, "a-file")
        with open(blocker, "w"):
            pass
        cases = [
            ("a small unit", mock.patch.object(map_helper, "HELPER_FROM_BYTES", 1 << 62)),
            ("no home for kept maps", mock.patch.object(kept_store, "cache_dir", return_value=None)),
            ("a home that cannot be made", mock.patch.dict(os.environ, {"XDG_CACHE_HOME": blocker})),
        ]
        for why, patch in cases:
            with self.subTest(why), patch, mock.patch.object(map_helper, "build", side_effect=AssertionError):
                self.assertIs(type(self.load()), ProgramMap)
                units_in_memory._units.clear()


if __name__ == "__main__":
    unittest.main()
