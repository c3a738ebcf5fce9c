# SPDX-License-Identifier: MIT
"""Times the first stage of a data map build, reading a program's .i into
data entries (data_entries.parse_programs), and the tokens alone
(source_text.data_sentences): the best of RUNS in CPU time (the cycle
collector paused, as the loader does), so that other load on the machine
counts less.

    python3 bench/source_entries.py PROGRAM.i [RUNS]

PROGRAM.i: a .i that cobc -g kept (bench/data_map_build.py makes large
ones). Asserts nothing.
"""

import gc
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gdb"))

from glimber_gdb.source import data_entries, source_text  # noqa: E402


def _best(function, runs):
    best = None
    for _ in range(runs):
        start = time.process_time()
        function()
        spent = time.process_time() - start
        best = spent if best is None else min(best, spent)
    return best


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    with open(path, "rb") as source:
        text = source.read().decode("latin-1")
    gc.disable()
    entries = sum(len(program.entries) for program in data_entries.parse_programs(text))
    sentences = _best(lambda: list(source_text.data_sentences(text)), runs)
    parsed = _best(lambda: data_entries.parse_programs(text), runs)
    print("%s: %d bytes, %d entries; sentences %.1f ms, parse_programs %.1f ms (%.2f us an entry)"
          % (path, len(text), entries, sentences * 1e3, parsed * 1e3, parsed * 1e6 / max(entries, 1)))


if __name__ == "__main__":
    main()
