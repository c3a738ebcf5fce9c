# SPDX-License-Identifier: MIT
"""Tests for kept_store: what is kept is of the code that wrote it, every
module of the package counted, a subpackage's too."""

import os
import shutil
import unittest
from unittest import mock

from kept_home import kept_home

import glimber_gdb
from glimber_gdb.system import kept_store


class CodeStampTest(unittest.TestCase):

    def setUp(self):
        self.top = kept_home(self, "glimber-kept-store-")
        self.package = os.path.join(self.top, "glimber_gdb")
        shutil.copytree(os.path.dirname(os.path.abspath(glimber_gdb.__file__)), self.package,
                        ignore=shutil.ignore_patterns("__pycache__"))
        self.real_package = kept_store._PACKAGE
        patch = mock.patch.object(kept_store, "_PACKAGE", self.package)
        patch.start()
        self.addCleanup(patch.stop)
        self.forget_stamp()
        self.addCleanup(self.forget_stamp)

    def forget_stamp(self):
        kept_store._code = None     # as a new session would compute it

    def test_the_stamp_is_of_the_whole_package(self):
        real = os.path.dirname(os.path.abspath(glimber_gdb.__file__))
        self.assertEqual(os.path.realpath(self.real_package), os.path.realpath(real))
        names = kept_store.modules(real)
        for module in ("extension.py", os.path.join("datamap", "map_build.py"),
                       os.path.join("libcob", "decode.py"), os.path.join("commands", "watch.py")):
            self.assertIn(module, names)

    def test_editing_any_module_makes_what_was_kept_unreadable(self):
        key = ["a key"]
        stamps = [("/none", None)]
        modules = kept_store.modules(self.package)
        self.assertGreater(len(modules), 50)
        for module in modules:
            with self.subTest(module):
                self.forget_stamp()
                self.assertTrue(kept_store.write_fields(key, stamps, {"n": 1}, (b"body",)))
                self.assertIsNotNone(kept_store.read_entry(key, lambda kept: True))
                path = os.path.join(self.package, module)
                with open(path, "a", encoding="utf-8") as handle:
                    handle.write("\n")
                self.forget_stamp()
                self.assertIsNone(kept_store.read_entry(key, lambda kept: True))
                self.assertFalse(kept_store.is_kept(key, lambda kept: True))


if __name__ == "__main__":
    unittest.main()
