# SPDX-License-Identifier: MIT
"""What a unit's generated C (<stem>.c, <stem>.c.h and each program's
<stem>.c.l*.h) says for its maps, read once: read in this process as a map
is built, or all at once by a helper's child (c_alongside)."""

import os

from glimber_gdb.generated import generated_c
from glimber_gdb.source import compile_options
from glimber_gdb.datamap.stamped_files import NoMapError


class GeneratedC:
    """What a unit's generated C says: its programs and their functions, the
    layout rules of the compile command, the module's stamp, and each
    program's Facts and display options."""

    def __init__(self, folder, stem, files):
        self.folder = folder
        self.programs, self.function_program, head = generated_c.c_unit(generated_c.c_blocks(
            files.chunks(os.path.join(folder, stem + ".c"), generated_c.C_BLOCK_BYTES)))
        self.rules = compile_options.compile_rules(head)
        self.compiled = generated_c.module_stamp(head)
        self.global_header = files.read(_header_path(folder, stem, stem + ".c.h", files))
        self.pics = generated_c.pictures(self.global_header)
        self.attrs = generated_c.attributes(self.global_header, self.pics)
        # [(Facts, options) or why there are none] of each program, where a
        # helper's child read them all (c_alongside).
        self.ahead = None

    def facts(self, program, stem, files):
        """(Facts, DisplayOptions) of a program, once: what they are read
        from is used up."""
        if self.ahead is not None:
            at = self.programs.index(program)
            found, self.ahead[at] = self.ahead[at], None
            if found is None:
                raise ValueError("the facts of %s were taken" % program.name)
            if isinstance(found, str):
                raise NoMapError(found)
            return found
        # Its local header read in blocks: that is as big as the .i.
        local_blocks = generated_c.header_blocks(files.chunks(
            _header_path(self.folder, stem, program.header, files),
            generated_c.C_BLOCK_BYTES)) if program.header else ()
        facts = generated_c.Facts(local_blocks, self.global_header, program.code, self.attrs, self.pics)
        options = compile_options.options_of(program.code.options)
        program.code = None
        return facts, options

    def let_go(self):
        """Drops the global header and what was read of it, once every
        program has its Facts."""
        self.global_header = self.pics = self.attrs = None


def _header_path(folder, stem, name, files):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        files.absent(path)
        raise NoMapError("no %s beside %s.c" % (name, stem))
    return path
