# SPDX-License-Identifier: MIT
# Gives every GDB session the glimber commands of the glimber-rw package.
# dpkg keeps this file after "dpkg -r" (it goes with "dpkg -P"), so it loads
# the script only while the script is there.
import os.path as _glimber_rw_path

import gdb

if _glimber_rw_path.isfile("/usr/share/glimber/glimber.py"):
    gdb.execute("source /usr/share/glimber/glimber.py")
del _glimber_rw_path
