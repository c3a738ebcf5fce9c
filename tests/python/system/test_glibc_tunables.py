# SPDX-License-Identifier: MIT
"""Tests for glibc_tunables: the user's tunables kept beside the masked capabilities."""

import unittest

from glimber_gdb.system import glibc_tunables

OURS = "glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-EVEX,-ERMS"


class TunablesTest(unittest.TestCase):

    def test_merged_keeps_the_users_tunables(self):
        cases = [
            (None, OURS),
            ("", OURS),
            ("glibc.malloc.check=3", "glibc.malloc.check=3:" + OURS),
            ("glibc.cpu.hwcaps=-AVX2:glibc.malloc.check=3",
             "glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-EVEX,-ERMS:glibc.malloc.check=3"),
            ("glibc.cpu.hwcaps=-SSE4_2",
             "glibc.cpu.hwcaps=-SSE4_2,-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-EVEX,-ERMS"),
            (OURS, OURS),
        ]
        for given, wanted in cases:
            with self.subTest(given=given):
                self.assertEqual(glibc_tunables.merged(given), wanted)
                self.assertTrue(glibc_tunables.ready(glibc_tunables.merged(given)))

    def test_without_gives_back_what_the_user_had(self):
        for given in (None, "glibc.malloc.check=3", "glibc.cpu.hwcaps=-SSE4_2:glibc.malloc.check=3"):
            with self.subTest(given=given):
                self.assertEqual(glibc_tunables.without(glibc_tunables.merged(given)), given)

    def test_ready_needs_every_masked_capability(self):
        self.assertFalse(glibc_tunables.ready(None))
        self.assertFalse(glibc_tunables.ready("glibc.cpu.hwcaps=-AVX2"))
        self.assertTrue(glibc_tunables.ready("glibc.malloc.check=3:" + OURS))

    def test_from_environ(self):
        block = b"HOME=/root\0GLIBC_TUNABLES=" + OURS.encode() + b"\0PATH=/bin\0"
        self.assertEqual(glibc_tunables.from_environ(block), OURS)
        self.assertIsNone(glibc_tunables.from_environ(b"HOME=/root\0"))
        # As glibc leaves it once read: a NUL where each colon was.
        split = b"GLIBC_TUNABLES=glibc.malloc.check=0\0" + OURS.encode() + b"\0PATH=/bin\0"
        self.assertEqual(glibc_tunables.from_environ(split), "glibc.malloc.check=0:" + OURS)


if __name__ == "__main__":
    unittest.main()
