# SPDX-License-Identifier: MIT
"""A folder of a test's own, with the kept maps' home inside it, for the
tests of what is kept on disk."""

import os
import shutil
import tempfile
from unittest import mock


def kept_home(test, prefix):
    """A new folder, removed after `test`, with XDG_CACHE_HOME set to its
    cache/ until then; its path."""
    top = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, top)
    env = mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(top, "cache")})
    env.start()
    test.addCleanup(env.stop)
    return top
