# SPDX-License-Identifier: MIT
"""The GDB commands: glimber, glimber-auto and glimber-print."""

import re

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, items_near, statement
from glimber_gdb.session import settings
from glimber_gdb.source import item_labels, references, replacing
from glimber_gdb.values import reference_values
from glimber_gdb.inferior.items_near import NO_NAMES, names_near
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.session.output_options import configure
from glimber_gdb.values.report import item_line
from glimber_gdb.commands.auto_display import write_lines

AUTO_USAGE = "glimber-auto: usage: glimber-auto on [RANGE] | glimber-auto off"


def _parse_range(argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return settings.range_.value
    # int() would also take "1_000" and non-ASCII digits; the tool would not.
    if len(words) != 1 or not re.fullmatch(r"[0-9]+", words[0]):
        raise gdb.GdbError("glimber: RANGE must be a non-negative integer, not %r" % argument.strip())
    return int(words[0])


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

Related commands: glimber-auto (show them at every stop), glimber-print NAME
(one item, anywhere in the program), "set glimber" and "show glimber"."""

    _name = "glimber"

    def __init__(self, auto_display):
        super().__init__("glimber", gdb.COMMAND_DATA)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["-names"]:
            range_ = _parse_range(" ".join(words[1:]))
            where = statement.locate(*frame_program.selected())
            names = names_near(where.path, where.line, range_)
            write_lines(([where.note] if where.note else []) + [" ".join(names) if names else NO_NAMES])
            return
        range_ = _parse_range(argument)
        self.auto_display.ask_again()
        lines, seen, message = items_near.frame_report(*frame_program.selected(), range_)
        self.auto_display.remember(seen)
        write_lines(lines)
        if message:
            raise gdb.GdbError(message)


class GlimberAutoCommand(gdb.Command):
    """Show the COBOL data items near the current line whenever the program stops.
Usage: glimber-auto on [RANGE]
       glimber-auto off
       glimber-auto
Prints what "glimber RANGE" prints at each stop in a COBOL statement (nothing
at other stops); a value that changed since the previous such stop of the
same run ends with (was OLD). Alone, says whether it is on. The same as
"set glimber auto on|off" (and "set glimber range RANGE"). When glimber-rw
does not answer at a stop, it is not asked again at the next stops until
"glimber" or "glimber-auto on" is given."""

    _name = "glimber-auto"

    def __init__(self, auto_display=None):
        super().__init__("glimber-auto", gdb.COMMAND_DATA)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        choice = words[0].lower() if words else None
        if not words:
            gdb.write("glimber-auto: %s, looking at %d lines on each side\n"
                      % ("on" if settings.auto.value else "off", settings.range_.value))
        elif choice == "on" and len(words) <= 2:
            range_ = _parse_range(" ".join(words[1:]))
            settings.range_.value = range_
            settings.auto.value = True
            if self.auto_display is not None:
                self.auto_display.ask_again()
        elif choice == "off" and len(words) == 1:
            settings.auto.value = False
        else:
            raise gdb.GdbError(AUTO_USAGE)

    @quiet
    def complete(self, text, word):
        if " " in text.lstrip():
            return []
        return [choice for choice in ("on", "off") if choice.startswith(word or "")]


class GlimberPrintCommand(gdb.Command):
    """Show one COBOL data item of the selected frame's program.
Usage: glimber-print NAME [OF RECORD]...
       glimber-print NAME(SUBSCRIPT[, ...])
       glimber-print NAME[(SUBSCRIPT...)](START:[LENGTH])
The item may be anywhere in the program. A subscript is an integer, a data
name or an index name, with + or - an integer after a name (WS-AMT(WS-I + 1));
the line shows the occurrence it points at now. START:LENGTH picks bytes of
the item, as reference modification does. A table item without subscripts
shows its occurrences; with fewer subscripts than it has tables, the rest.
See also: glimber, glimber-auto."""

    _name = "glimber-print"

    def __init__(self):
        super().__init__("glimber-print", gdb.COMMAND_DATA)

    @guarded
    def invoke(self, argument, from_tty):
        written, rest = replacing.split_head(argument)
        try:
            reference = references.parse(argument, item_labels.PRINT_USAGE)
        except GlimberError:
            if written is None or ":" not in written:
                raise
            reference = None   # perhaps a :TAG: name a copybook writes
        frame, sal = frame_program.selected()
        try:
            where = statement.own_frame(frame, sal, self._name)
        except frame_program.NotCobol as error:
            if "without -g" in str(error):
                raise
            raise gdb.GdbError("glimber-print: the selected frame is in %s, not in a COBOL program"
                               % (frame.name() or "??")) from None
        program_map = statement.program_map(where)
        if reference is not None and references.is_plain(reference) \
                and program_map.find(reference.name, reference.qualifiers):
            # A subscript may reach past an OCCURS DEPENDING ON table's current
            # count, as the program's own may: only the declared bounds hold.
            item = program_map.find_one(reference.name, reference.qualifiers)
            item_labels.check_subscripts(item, tuple(t.value for t in reference.subscripts))
        wanted = [reference]
        if reference is None or not program_map.find(reference.name, reference.qualifiers):
            # A name the source writes that REPLACING changed: each item it became.
            names = items_near.items_written_as(where, program_map, written) if written else ()
            if not names and reference is None:
                raise GlimberError("glimber-print: no data item %s in program %s"
                                   % (written, program_map.program_id))
            if names:
                rest = replacing.rewritten(rest, items_near.replaced_names(
                    items_near.program_texts(where), program_map, where))
                wanted = [references.parse(name + rest, item_labels.PRINT_USAGE) for name in names]
            else:
                written = None
        else:
            written = None
        reader = configure(Reader(where.frame, program_map))
        lines = [where.note] if where.note else []
        for reference in wanted:
            label, value = reference_values.value_line_parts(reader, program_map, reference)
            lines.append(item_line(label if written is None else "%s = %s" % (written, label), value))
        write_lines(lines)

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


def data_name_completions(text, word):
    """The data names of the selected frame's program that start with the name
    being typed, in any case, written in the case the user started it in.

    GDB breaks words at hyphens, so the name is the end of `text` and each
    completion is given from where `word` starts in it."""
    typed = re.split(r"[\s(),]", text)[-1]
    word = word or ""
    if not typed.endswith(word):
        return []
    frame, sal = frame_program.selected()
    if sal.symtab is None:
        return []
    path, _ = frame_program.source_line(sal)
    program_map = frame_program.program_map(frame, path)
    wanted = typed.upper()
    lower = typed != wanted and typed == typed.lower()
    found = sorted(name for name in program_map.names() if name.startswith(wanted))
    cut = len(typed) - len(word)
    return [(name.lower() if lower else name)[cut:] for name in found]
