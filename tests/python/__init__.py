# SPDX-License-Identifier: MIT
# Lets "python3 -m unittest tests.python.test_decode", run from the top of the
# repository, find the extension's modules without PYTHONPATH, and the tests'
# own helpers beside them (as discovery from this folder finds them).
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
for _path in (os.path.join(os.path.dirname(os.path.dirname(_here)), "gdb"), _here):
    if _path not in sys.path:
        sys.path.insert(0, _path)
