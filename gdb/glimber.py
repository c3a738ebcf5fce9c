# GDB commands that show the COBOL data items near the current source line.
#
# Load with "source <prefix>/share/glimber/glimber.py" (the Debian package does
# it for every session through /etc/gdb/gdbinit.d). Its modules are in the
# glimber_gdb folder beside this file; "help glimber" lists what it offers.

import importlib
import os
import sys

_glimber_script_dir = os.path.dirname(os.path.abspath(__file__))
if _glimber_script_dir not in sys.path:
    sys.path.insert(0, _glimber_script_dir)

import glimber_gdb.commands  # noqa: E402

# Sourcing the script again (after an upgrade, say) loads the modules afresh.
if globals().get("_glimber_loaded"):
    for _glimber_module in sorted((m for m in sys.modules if m.startswith("glimber_gdb.")), reverse=True):
        importlib.reload(sys.modules[_glimber_module])
_glimber_loaded = True
glimber_gdb.commands.register(_glimber_script_dir)
