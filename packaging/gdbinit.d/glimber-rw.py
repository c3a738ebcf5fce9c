# Gives every GDB session the glimber commands of the glimber-rw package.
# dpkg keeps this file after "dpkg -r" (it goes with "dpkg -P"), so it loads
# the script only while the script is there.
import os.path as _glimber_rw_path

import gdb

if _glimber_rw_path.isfile("/usr/share/glimber/glimber.py"):
    # Python names the sourced file in __file__ only where no outer script
    # (this one) has a name already, and the script finds its modules
    # beside that name.
    _glimber_rw_file = globals().pop("__file__", None)
    try:
        gdb.execute("source /usr/share/glimber/glimber.py")
    finally:
        if _glimber_rw_file is not None:
            __file__ = _glimber_rw_file
        del _glimber_rw_file
del _glimber_rw_path
