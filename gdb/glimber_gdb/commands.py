"""The GDB commands: glimber, glimber-auto and glimber-print."""

import functools
import os
import re

import gdb

from glimber_gdb import GlimberError, data_map, item_names, printable, source_path, tool, values

DEFAULT_RANGE = 3

# Sources and copybooks by extension, compared in lower case.
COBOL_EXTENSIONS = frozenset((".cbl", ".cob", ".cobol", ".cpy", ".copy", ".pco", ".sqb", ".cbx"))
# Files that are never COBOL, whatever line directives point at them.
OTHER_EXTENSIONS = frozenset((".c", ".h", ".i", ".cc", ".cpp", ".cxx", ".hh", ".hpp", ".s",
                              ".y", ".l", ".inl"))
# Every unit cobc generates defines it; C written by hand hardly would.
COBC_MARK_SYMBOL = "cob_module_path"

_script_dir = None


def _parse_range(argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return DEFAULT_RANGE
    # int() would also take "1_000" and non-ASCII digits; the tool would not.
    if len(words) != 1 or not re.fullmatch(r"[0-9]+", words[0]):
        raise gdb.GdbError("glimber: RANGE must be a non-negative integer, not %r" % argument.strip())
    return int(words[0])


def _selected():
    """The selected frame and its symtab and line, looked up once per command or stop."""
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        raise gdb.GdbError("glimber: no frame selected; the program is not running") from None
    return frame, frame.find_sal()


def _source_line(sal):
    """(source path, line) of a frame's symtab and line, which must have one."""
    if sal.symtab is None or sal.line <= 0:
        raise gdb.GdbError("glimber: the selected frame has no source line")
    return source_path.fullname(sal.symtab), sal.line


def _names(path, line, range_):
    try:
        return tool.names_near(tool.find_binary(_script_dir), path, line, range_)
    except GlimberError as error:
        raise gdb.GdbError(str(error)) from None


class _NotCobol(Exception):
    """The selected frame is not on a COBOL line; the argument says where it is."""


def _in_cobol(frame, sal):
    line_file = source_path.filename(sal.symtab)
    extension = os.path.splitext(line_file)[1].lower()
    if extension in COBOL_EXTENSIONS:
        return True
    if extension in OTHER_EXTENSIONS:
        return False
    # COPY MEMBER may find a file of any name. A line the frame's generated C
    # points away from itself is in the COBOL source it was made from.
    function = frame.function()
    return (function is not None and function.symtab is not None
            and source_path.filename(function.symtab) != line_file)


def _made_by_cobc(frame):
    """Whether the frame's function is in C that cobc generated (a COBOL program)."""
    try:
        return gdb.lookup_symbol(COBC_MARK_SYMBOL, frame.block())[0] is not None
    except RuntimeError:
        return False


def _cobol_line(frame, sal):
    """(source path, line) of the frame, which must be on a COBOL line."""
    path, line = _source_line(sal)
    if not _in_cobol(frame, sal):
        raise _NotCobol("glimber: the selected frame is in %s, not in COBOL source"
                        % os.path.basename(source_path.filename(sal.symtab)))
    return path, line


def _load_map(frame, path):
    """The data map of the program the frame is in; GlimberError when there is none."""
    function = frame.function()
    name = function.name if function is not None else frame.name()
    if not name:
        raise GlimberError("glimber: the selected frame is in no known function")
    folders = [os.path.dirname(path)]
    if function is not None and function.symtab is not None:
        # The function is in the C that cobc generated, named after the
        # program's source, wherever the line itself is (a copybook, say).
        path = source_path.fullname(function.symtab)
        folders.append(os.path.dirname(path))
        try:
            folders.append(os.path.dirname(function.symtab.objfile.filename))
        except UnicodeDecodeError:
            pass  # the other folders still hold what cobc generated
    folders.append(os.getcwd())
    search_dirs = []
    for folder in folders:
        if folder not in search_dirs:
            search_dirs.append(folder)
    return data_map.load_map(name, path, search_dirs)


def _report(frame, sal, range_, previous=None):
    """The lines glimber prints at the frame, the values they showed by item,
    and the message to end with (None when the data map was found)."""
    path, line = _cobol_line(frame, sal)
    names = _names(path, line, range_)
    if not names:
        return ["glimber: no data names near this line"], {}, None
    try:
        program_map = _load_map(frame, path)
    except GlimberError as error:
        return [" ".join(names)], {}, str(error)
    shown, others = values.lines_for(frame, program_map, names)
    lines, seen = [], {}
    for label, value in shown:
        key = (program_map.program_id, label)
        seen[key] = value
        text = "%s = %s" % (label, value)
        old = previous.get(key) if previous else None
        if old is not None and old != value:
            text += "  (was %s)" % old
        lines.append(text)
    if others:
        lines.append("other names: " + " ".join(others))
    return lines, seen, None


def _write(lines):
    if lines:
        gdb.write(printable("\n".join(lines) + "\n"))


def _guarded(invoke):
    """Turns any failure of a command into one gdb error line, never a traceback."""
    @functools.wraps(invoke)
    def guarded(self, argument, from_tty):
        try:
            return invoke(self, argument, from_tty)
        except (gdb.GdbError, GlimberError, _NotCobol) as error:
            raise gdb.GdbError(printable(str(error))) from None
        except Exception as error:
            raise gdb.GdbError("%s: internal error: %s: %s" % (self._name, type(error).__name__, error)) from None
    return guarded


class GlimberCommand(gdb.Command):
    """Show the COBOL data items near the current source line, with their values.
Usage: glimber [RANGE]
       glimber -names [RANGE]
Looks at the selected frame's line and at RANGE lines with content before and
after it (default 3). Each name there that is a data item of the frame's
program is shown as NAME = VALUE, as the program's DISPLAY would show it
(text in double quotes); the other names follow on one line.
With -names, only the names are listed."""

    _name = "glimber"

    def __init__(self):
        super().__init__("glimber", gdb.COMMAND_DATA)

    @_guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["-names"]:
            range_ = _parse_range(" ".join(words[1:]))
            names = _names(*_cobol_line(*_selected()), range_)
            _write([" ".join(names) if names else "glimber: no data names near this line"])
            return
        range_ = _parse_range(argument)
        lines, seen, message = _report(*_selected(), range_)
        _auto_command.remember(seen)
        _write(lines)
        if message:
            raise gdb.GdbError(message)


class GlimberAutoCommand(gdb.Command):
    """Show the COBOL data items near the current line whenever the program stops.
Usage: glimber-auto on [RANGE]
       glimber-auto off
Prints what "glimber RANGE" prints at each stop on a COBOL line (nothing at
other stops); a value that changed since the previous such stop ends with
(was OLD)."""

    _name = "glimber-auto"

    def __init__(self):
        super().__init__("glimber-auto", gdb.COMMAND_DATA)
        self.range = DEFAULT_RANGE
        self.enabled = False
        self.connected = False
        # Stops on a COBOL line are counted even while off, so that what
        # "glimber" showed just before "glimber-auto on" counts as the previous stop's.
        self.cobol_stops = 0
        self.shown_at = None
        self.shown = {}

    def connect(self):
        if not self.connected:
            gdb.events.stop.connect(self.on_stop)
            self.connected = True

    def disconnect(self):
        if self.connected:
            gdb.events.stop.disconnect(self.on_stop)
            self.connected = False

    def remember(self, seen):
        """Values shown at this stop, by glimber-auto or glimber."""
        if self.shown_at != self.cobol_stops:
            self.shown_at, self.shown = self.cobol_stops, {}
        self.shown.update(seen)

    def on_stop(self, event):
        # An exception here would reach gdb as a traceback at every stop, and
        # this runs at every stop of every session, COBOL or not: while off,
        # it stays silent whatever happens.
        try:
            frame, sal = _selected()
            # In libcob, the C library or generated C: nothing of the program to show.
            if sal.symtab is None or not _in_cobol(frame, sal):
                return
            self.cobol_stops += 1
        except (Exception, KeyboardInterrupt):
            return
        if not self.enabled:
            return
        try:
            previous = self.shown if self.shown_at == self.cobol_stops - 1 else {}
            lines, seen, message = _report(frame, sal, self.range, previous)
        except _NotCobol:
            return
        except KeyboardInterrupt:
            gdb.write("glimber: interrupted\n")
            return
        except Exception as error:
            if not isinstance(error, (gdb.GdbError, GlimberError)):
                error = "glimber: internal error: %s: %s" % (type(error).__name__, error)
            gdb.write(printable("%s\n" % error))
            return
        self.remember(seen)
        _write(lines + ([message] if message else []))

    @_guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["on"] and len(words) <= 2:
            self.range = _parse_range(" ".join(words[1:]))
            self.enabled = True
        elif words == ["off"]:
            self.enabled = False
        else:
            raise gdb.GdbError("glimber-auto: usage: glimber-auto on [RANGE] | glimber-auto off")


class GlimberPrintCommand(gdb.Command):
    """Show one COBOL data item of the selected frame's program.
Usage: glimber-print NAME [OF RECORD]...
       glimber-print NAME(SUBSCRIPT[, ...])
The item may be anywhere in the program. A table item without subscripts
shows its occurrences; with fewer subscripts than it has tables, the rest."""

    _name = "glimber-print"

    def __init__(self):
        super().__init__("glimber-print", gdb.COMMAND_DATA)

    @_guarded
    def invoke(self, argument, from_tty):
        name, qualifiers, subscripts = item_names.parse_reference(argument)
        frame, sal = _selected()
        path, _ = _source_line(sal)
        try:
            program_map = _load_map(frame, path)
        except GlimberError:
            if _in_cobol(frame, sal) or _made_by_cobc(frame):
                raise
            raise gdb.GdbError("glimber-print: the selected frame is in %s, not in a COBOL program"
                               % (frame.name() or os.path.basename(path))) from None
        found = data_map.find_items(program_map, name, qualifiers)
        asked = " OF ".join((name,) + qualifiers)
        if not found:
            raise gdb.GdbError("glimber-print: no data item %s in program %s" % (asked, program_map.program_id))
        if len(found) > 1:
            rivals = values.name_index(program_map).named(name)
            raise gdb.GdbError("glimber-print: %s is ambiguous in program %s: %s" % (
                asked, program_map.program_id, ", ".join(
                    item_names.label(item, item_names.shortest_qualifiers(item, rivals)) for item in found)))
        # A subscript may reach past an OCCURS DEPENDING ON table's current
        # count, as the program's own may: only the declared bounds hold.
        item_names.check_subscripts(found[0], subscripts)
        reader = values.Reader(frame)
        current = values.with_current_counts(reader, found[0])
        _write(["%s = %s" % (item_names.label(current, qualifiers, subscripts),
                             values.shown_value(reader, current, subscripts))])


_auto_command = None


def register(script_dir):
    """Creates the commands. Registering again replaces them; the stop handler
    moves to the new glimber-auto, on or off as it was, rather than being left
    behind as a second one."""
    global _script_dir, _auto_command
    _script_dir = script_dir
    previous = _auto_command
    if previous is None:
        # A reloaded module starts with no memory; the old one is kept on gdb.
        previous = getattr(gdb, "_glimber_auto_command", None)
    GlimberCommand()
    GlimberPrintCommand()
    _auto_command = GlimberAutoCommand()
    gdb._glimber_auto_command = _auto_command
    if previous is not None:
        # An instance of an older version knew only "connected", which meant on.
        enabled = getattr(previous, "enabled", previous.connected)
        if previous.connected:
            gdb.events.stop.disconnect(previous.on_stop)
            previous.connected = False
        _auto_command.range = previous.range
        _auto_command.enabled = enabled
        _auto_command.cobol_stops = getattr(previous, "cobol_stops", 0)
        _auto_command.shown_at = getattr(previous, "shown_at", None)
        _auto_command.shown = getattr(previous, "shown", {})
    _auto_command.connect()
