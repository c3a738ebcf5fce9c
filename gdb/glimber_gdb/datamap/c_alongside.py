# SPDX-License-Identifier: MIT
"""In the map helper: the unit's generated C read by a forked child while
the helper parses the .i (the two take some 40 and 60% of what comes before
the map's build, and a machine has two cores or more). GDB itself never
forks, and never imports this module: pickle would stay in its memory
(some 1.3 MB) for nothing."""

from glimber_gdb.system import fork_call
from glimber_gdb.datamap.generated_unit import GeneratedC
from glimber_gdb.datamap.stamped_files import NoMapError, StampedFiles


class ChildReader:
    """Reads each unit's generated C in a child of its own; `then`, if
    given, is what each child does once it has given it (the helper:
    finding the unit's names and keeping them). The children are waited
    for by `finish`."""

    def __init__(self, then=None):
        self._then = then
        self._children = []

    def read(self, folder, stem, meanwhile):
        """(the stamps of the files read, the GeneratedC with the Facts of
        every program ahead, or why there is none) of the unit's generated
        C, read by a child while this process runs `meanwhile()`; None where
        the child gave nothing, for this process to read it as well."""
        try:
            child = fork_call.start(lambda: _read_by_child(folder, stem), self._then)
        except fork_call.Failed:
            return None
        self._children.append(child)
        try:
            meanwhile()
            return child.result()
        except fork_call.Failed:
            return None
        except BaseException:
            child.stop()
            raise

    def finish(self, stop=False):
        """Waits for the children to end (or stops them); whether each did
        all it was given (`then` included)."""
        done = True
        while self._children:
            child = self._children.pop()
            if stop:
                child.stop()
            done = child.finish() and done
        return done


def _read_by_child(folder, stem):
    """What the child reads of the generated C: (the stamps of the files
    read, the GeneratedC with the Facts of every program ahead, or why
    there is none)."""
    files = StampedFiles()
    try:
        generated = GeneratedC(folder, stem, files)
    except NoMapError as error:
        return files.stamps, str(error)
    ahead = []
    for program in generated.programs:
        try:
            ahead.append(generated.facts(program, stem, files))
        except NoMapError as error:
            ahead.append(str(error))
            # What it was to be read from goes as with a program read.
            program.code = None
    generated.let_go()
    generated.ahead = ahead
    return files.stamps, generated
