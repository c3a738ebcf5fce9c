"""Running glimber-rw: finding the binary and asking it for the names near a line."""

import os
import shutil
import subprocess

from glimber_gdb import GlimberError

# The tool answers at once; a limit keeps a wedged file system from freezing
# the debugger at every step.
TIMEOUT_SECONDS = 30


def find_binary(script_dir):
    """$GLIMBER_RW if set, else the glimber-rw installed with the script (<prefix>/bin), else PATH."""
    configured = os.environ.get("GLIMBER_RW")
    if configured:
        return configured
    if script_dir is not None:
        installed = os.path.normpath(os.path.join(script_dir, "..", "..", "bin", "glimber-rw"))
        if os.path.isfile(installed) and os.access(installed, os.X_OK):
            return installed
    on_path = shutil.which("glimber-rw")
    if on_path:
        return on_path
    raise GlimberError("glimber: glimber-rw not found; set GLIMBER_RW or put it on PATH")


def names_near(binary, path, line, range_):
    """The names glimber-rw finds around `line` of the source at `path`, as a list of str."""
    try:
        done = subprocess.run([binary, path, str(line), str(range_)],
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise GlimberError("glimber: %s did not answer within %d seconds" % (binary, TIMEOUT_SECONDS)) from None
    except OSError as error:
        raise GlimberError("glimber: cannot run %s: %s" % (binary, error.strerror or error)) from None
    reply = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        # The tool explains itself on its first output line, e.g. a file it cannot open.
        first_line = reply.splitlines()[0] if reply.strip() else "no message"
        raise GlimberError("glimber: %s failed (exit status %d): %s" % (binary, done.returncode, first_line))
    return reply.split()
