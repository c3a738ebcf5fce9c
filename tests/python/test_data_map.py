"""Tests of the data map: the layout computed from the DATA DIVISION, checked
against what cobc generates, and the map built from committed generated files."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from decimal import Decimal

from glimber_gdb import GlimberError, cobol_data, data_map
from glimber_gdb.data_map import StorageRef

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "data_map_programs")
GENERATED = os.path.join(HERE, "data_map_generated")
COBC = shutil.which("cobc")

# cobc's own description of each field its code uses.
FIELD_LINE = re.compile(
    r"^static (?:const )?cob_field\s+(f_[0-9]+)\s*=\s*\{([0-9]+), (NULL|b_[0-9]+(?: \+ [0-9]+)?), "
    r"&a_([0-9]+)\};\s*/\* (.*) \*/", re.M)
# Where the code points a field of LINKAGE or LOCAL-STORAGE before using it.
SET_DATA = re.compile(r"COB_SET_DATA \((f_[0-9]+), (?:b_[0-9]+|cob_local_ptr)((?: \+ [0-9]+)*)\)")
ATTR_LINE = re.compile(
    r"^static const cob_field_attr a_([0-9]+) =\s*\{(0x[0-9a-f]+),\s*(-?[0-9]+),\s*(-?[0-9]+),"
    r"\s*(0x[0-9a-f]+),\s*(NULL|p_[0-9]+)\};", re.M)


def compile_programs(folder, sources, module=False):
    for source in sources:
        shutil.copy(os.path.join(PROGRAMS, source), folder)
    for name in os.listdir(PROGRAMS):
        if name.endswith(".cpy"):
            shutil.copy(os.path.join(PROGRAMS, name), folder)
    for source in sources:
        command = [COBC, "-g", "-m" if module else "-x"]
        if source.startswith("free"):
            command.append("-free")
        subprocess.run(command + [source], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read(path):
    with open(path, encoding="latin-1") as handle:
        return handle.read()


@unittest.skipUnless(COBC, "cobc is not installed")
class ComputedLayoutAgreesWithCobc(unittest.TestCase):
    """Every field the generated C defines must be where, and what, the
    layout computed from the source alone says."""

    SOURCES = [("usages.cbl", False), ("tables.cbl", False), ("calls.cbl", True), ("free.cbl", False)]

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="glimber-data-map-")
        for source, module in cls.SOURCES:
            compile_programs(cls.folder, [source], module)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def computed(self, stem):
        return cobol_data.parse_programs(read(os.path.join(self.folder, stem + ".i")))

    def generated_attrs(self, stem):
        attrs = {}
        for number, type_, digits, scale, flags, pic in ATTR_LINE.findall(read(os.path.join(self.folder, stem + ".c.h"))):
            attrs[number] = (int(type_, 16), int(digits), int(scale), int(flags, 16), pic != "NULL")
        return attrs

    def headers(self, stem):
        return [name for name in sorted(os.listdir(self.folder))
                if re.fullmatch(re.escape(stem) + r"\.c\.l[0-9]*\.h", name)]

    def test_every_generated_field_matches_the_computed_item(self):
        checked = 0
        for source, _ in self.SOURCES:
            stem = source[:-4]
            attrs = self.generated_attrs(stem)
            programs = self.computed(stem)
            pointed = {field: sum(int(n) for n in re.findall(r"[0-9]+", terms))
                       for field, terms in SET_DATA.findall(read(os.path.join(self.folder, stem + ".c")))}
            for header, program in zip(self.headers(stem), programs):
                entries = {}
                for entry in program.entries:
                    entries.setdefault(entry.name, []).append(entry)
                for field, size, base, attr, name in FIELD_LINE.findall(read(os.path.join(self.folder, header))):
                    if name.endswith(" Record") or name == "RETURN-CODE":
                        continue
                    candidates = entries.get(name.upper(), [])
                    with self.subTest(program=program.program_id, field=name):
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
        self.assertGreater(checked, 80)

    def test_table_elements_match_the_fields_the_code_builds(self):
        checked = 0
        for stem in ("tables", "calls"):
            attrs = self.generated_attrs(stem)
            program = self.computed(stem)[0]
            text = read(os.path.join(self.folder, stem + ".c"))
            for match in re.finditer(r"COB_SET_FLD\s*\(f[0-9]+, ([0-9]+), (.*?), &a_([0-9]+)\)", text):
                base = re.fullmatch(r"(?:b_[0-9]+|cob_local_ptr)((?: \+ [0-9]+)*)( \+ (?:[0-9]+ \* (?:[0-9]+|\()|\().*)",
                                    match.group(2))
                if base is None:
                    continue
                offset = sum(int(n) for n in re.findall(r"[0-9]+", base.group(1)))
                size = int(match.group(1))
                in_tables = [e for e in program.entries
                             if e.dimensions and e.offset == offset and e.size == size and e.level != 88]
                with self.subTest(program=stem, field=match.group(0)):
                    self.assertTrue(in_tables, "no table item at %d size %d" % (offset, size))
                    wanted = attrs[match.group(3)]
                    self.assertIn(wanted, [tuple(e.attr[:4]) + (e.attr.pic is not None,) for e in in_tables])
                    checked += 1
        self.assertGreater(checked, 8)

    def test_map_of_each_program_finds_storage_for_every_record(self):
        cases = [
            ("USAGES_", "usages.cbl", "NUMS", StorageRef("b_8", False)),
            ("CALLS_", "calls.cbl", "LK-CODE", None),
            ("CALLS_", "calls.cbl", "LS-WORK-N", StorageRef("cob_local_ptr", True)),
            ("CALLS_", "calls.cbl", "FILE-AMOUNT", None),
            ("INNER_0_", "calls.cbl", "INNER-TEXT", None),
        ]
        for function, source, name, storage in cases:
            with self.subTest(function=function, name=name):
                program_map = data_map.load_map(function, os.path.join(self.folder, source), [self.folder])
                items = data_map.find_items(program_map, name)
                self.assertEqual(len(items), 1)
                if storage is not None:
                    self.assertEqual(items[0].storage, storage)
                self.assertIn(items[0].storage.symbol, read(os.path.join(self.folder, source[:-4] + ".c"))
                              + "".join(read(os.path.join(self.folder, h)) for h in self.headers(source[:-4])))
