# SPDX-License-Identifier: MIT
"""The names near a line of a source as the extension asks for them: the tool
found beside the script, and a source that is not there told as moved. Fake
tools (shell scripts written here) stand in for glimber-rw."""

import os
import shutil
import tempfile
import unittest
from unittest import mock

from glimber_gdb import GlimberError
from glimber_gdb.rw import source_names, tool


class NamesNearTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimber-source-names-test.")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        saved = (tool.RESIDENT, source_names.script_dir)
        self.addCleanup(self._restore, saved)
        tool.RESIDENT = False
        tool.forget_replies()
        self.source = os.path.join(self.dir, "prog.cbl")
        with open(self.source, "w") as out:
            out.write("MOVE A TO B.\n")
        # As installed: <prefix>/share/glimber/glimber.py and <prefix>/bin/glimber-rw.
        source_names.script_dir = os.path.join(self.dir, "share", "glimber")
        os.makedirs(source_names.script_dir)
        os.mkdir(os.path.join(self.dir, "bin"))
        self.installed = self.fake_tool(os.path.join(self.dir, "bin", "glimber-rw"), "INSTALLED-TOOL")

    def _restore(self, saved):
        tool.RESIDENT, source_names.script_dir = saved
        tool.forget_replies()

    def fake_tool(self, path, reply):
        """A glimber-rw that notes its arguments in `asked` and replies `reply`."""
        with open(path, "w") as out:
            out.write('#!/bin/sh\necho "$@" >> "%s/asked"\necho %s\n' % (self.dir, reply))
        os.chmod(path, 0o755)
        return path

    def asked(self):
        try:
            with open(os.path.join(self.dir, "asked")) as runs:
                return runs.read().splitlines()
        except FileNotFoundError:
            return []

    def test_the_tool_found_beside_the_script_unless_glimber_rw_names_one(self):
        configured = self.fake_tool(os.path.join(self.dir, "configured"), "CONFIGURED-TOOL")
        cases = [({}, ["INSTALLED-TOOL"]), ({"GLIMBER_RW": configured}, ["CONFIGURED-TOOL"])]
        for env, expected in cases:
            with self.subTest(env=env):
                tool.forget_replies()
                environ = {k: v for k, v in os.environ.items() if k != "GLIMBER_RW"}
                with mock.patch.dict(os.environ, dict(environ, **env), clear=True):
                    self.assertEqual(source_names.names_near(self.source, 4, 2), expected)
        self.assertEqual(self.asked(), ["%s 4 2" % self.source] * 2)

    def test_a_source_that_is_not_there_is_told_as_moved_and_the_tool_not_asked(self):
        moved = os.path.join(self.dir, "moved", "prog.cbl")
        with self.assertRaises(GlimberError) as raised:
            source_names.names_near(moved, 1, 3)
        self.assertEqual(str(raised.exception),
                         'glimber: the source %s is not there; if it moved, tell GDB where it is with '
                         '"directory FOLDER" or "set substitute-path FROM TO"' % moved)
        self.assertEqual(self.asked(), [])


if __name__ == "__main__":
    unittest.main()
