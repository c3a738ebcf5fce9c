# SPDX-License-Identifier: MIT
# GDB commands that show the COBOL data items near the current source line.
#
# Load with "source <prefix>/share/glimber/glimber.py" (the Debian package does
# it for every session through /etc/gdb/gdbinit.d). Its modules are in the
# glimber_gdb folder beside this file; "help glimber" lists what it offers.

import os
import sys

# The code's own file name, not __file__: when another script sources this one,
# GDB leaves __file__ naming the outer script.
_glimber_script_dir = os.path.dirname(os.path.abspath(sys._getframe().f_code.co_filename))

# Sourcing a script again (after an upgrade, or a second install's copy) loads
# the modules beside it afresh, never the ones an earlier source left loaded.
if _glimber_script_dir in sys.path:
    sys.path.remove(_glimber_script_dir)
sys.path.insert(0, _glimber_script_dir)
for _glimber_module in [m for m in sys.modules if m == "glimber_gdb" or m.startswith("glimber_gdb.")]:
    del sys.modules[_glimber_module]

import glimber_gdb.extension  # noqa: E402

glimber_gdb.extension.register(_glimber_script_dir)
