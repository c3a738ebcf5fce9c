# SPDX-License-Identifier: MIT
"""glimber: the COBOL data items near the current source line, with their values."""

import gdb

from glimber_gdb.inferior import frame_program, items_near, statement
from glimber_gdb.session import settings
from glimber_gdb.inferior.items_near import NO_NAMES, names_near
from glimber_gdb.commands.name_completion import option_completions
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.session.output_options import write_lines


class GlimberCommand(gdb.Command):
    """Show the COBOL data items near the current source line, with their values.
Usage: glimber [RANGE]
       glimber -names [RANGE]
Looks at the line of the COBOL statement the selected frame is in and at RANGE
lines with content before and after it (default: "show glimber range"). Each
name there that is a data item of the frame's program is shown as
NAME = VALUE, as the program's DISPLAY would show it (text in double quotes);
each subscripted or reference-modified reference there also shows what it
points at now (WS-AMT(WS-I) = WS-AMT(3) = +000000004.50); the other names the
program defines follow on one line. On a line of the generated C the frame's
statement is used; in libcob or other C, the nearest COBOL frame up the stack.
With -names, only the names glimber-rw finds are listed.
Values longer than "show glimber max-chars" are cut, with their full length.

Related commands ("help COMMAND" tells more of each):
  glimber-auto     show the items near the line at every stop
  glimber-print    show one item, anywhere in the program
  glimber-describe show how an item is defined: PICTURE, USAGE, size, offset
  glimber-set      store a value in an item, as a MOVE would
  glimber-watch    stop at the statement after one that changed an item
  glimber-break    set a breakpoint on a paragraph, section or program
  glimber-step     run to the next COBOL statement, wherever it is
  glimber-next     run to the next COBOL statement at this PERFORM level
  glimber-finish   run until the current PERFORM, or the program, returns
  glimber-jump     go on at another statement of the program, and stop there
  glimber-catch    stop where libcob reports an error or ends the run unit
  glimber-record   start recording (record full), to go back by COBOL statement
  glimber-reverse-next, glimber-reverse-step, glimber-reverse-finish
                   go back by COBOL statement in the recording
  glimber-last-change  go back to the statement that last changed an item
GDB's own in a COBOL program's frame: "next, n" as glimber-next, "step, s" as
glimber-step, "finish, fin" as glimber-finish (elsewhere GDB's as ever).
Settings ("show glimber" shows them):
  set glimber auto on|off              what glimber-auto on|off sets
  set glimber range N                  the lines looked at on each side of the line
  set glimber max-chars N              the most characters one value shows
  set glimber mi-frame-filters on|off  frame filters turned on for MI front ends
                                       (set glimber mi-locals: its older name)
  set glimber stepping cobol|c         next, step, finish by COBOL statement or by C line
  set glimber record-ready on|off      programs started so that glimber-record works
  set glimber record-max N             the most instructions glimber-record keeps
  set debug glimber on|off             an internal error's traceback shown
Convenience functions ("help function cob", "help function cob_item"):
  $cob("NAME")       an item's value in any expression (conditions, say)
  $cob_item("NAME")  an item as a tree, for watch windows and -var-create
TUI: the window glimber shows what glimber shows at every stop; the layout
glimber ("layout glimber") puts it beside the source."""

    _name = "glimber"

    def __init__(self, auto_display):
        super().__init__("glimber", gdb.COMMAND_DATA)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["-names"]:
            range_ = settings.parse_range(" ".join(words[1:]))
            where = statement.locate(*frame_program.selected())
            names = names_near(where.path, where.line, range_)
            write_lines(([where.note] if where.note else []) + [" ".join(names) if names else NO_NAMES])
            return
        range_ = settings.parse_range(argument)
        self.auto_display.ask_again()
        lines, seen, message = items_near.frame_report(*frame_program.selected(), range_)
        self.auto_display.remember(seen)
        write_lines(lines)
        if message:
            raise gdb.GdbError(message)

    @quiet
    def complete(self, text, word):
        return option_completions(text, word, ("-names",))
