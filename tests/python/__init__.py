# SPDX-License-Identifier: MIT
# Lets "python3 -m unittest tests.python.test_decode", run from the top of the
# repository, find the extension's modules without PYTHONPATH.
import os
import sys

_modules = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "gdb")
if _modules not in sys.path:
    sys.path.insert(0, _modules)
