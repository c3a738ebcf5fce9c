# SPDX-License-Identifier: MIT
"""glimber-record: GDB's process record (`record full`) started at a stop of
a COBOL program, its log bounded, and the program made recordable before it
runs (`set glimber record-ready`).

record full cannot follow glibc's AVX-512 string routines, which glibc picks
as the program starts: with record-ready on, the inferior's environment holds
a GLIBC_TUNABLES that masks them (merged with the user's own), so a program
run as usual can be recorded at any later stop."""

import gdb

from glimber_gdb.inferior import frame_program
from glimber_gdb.session import events
from glimber_gdb.session.guard import guarded, own_prefix
from glimber_gdb.system import glibc_tunables

DEFAULT_MAX = 200000
NOT_RECORDING = "the program is not being recorded (glimber-record starts a recording)"

ready_setting = None
max_setting = None
# Whether the full log has been said for the recording running now.
_full_said = [False]


def _environment_value():
    """GLIBC_TUNABLES as the next run's environment holds it, or None."""
    text = gdb.execute("show environment %s" % glibc_tunables.NAME, to_string=True).strip()
    prefix = glibc_tunables.NAME + " = "
    return text[len(prefix):] if text.startswith(prefix) else None


def apply_environment():
    """Puts the masked capabilities into the next run's GLIBC_TUNABLES (record-ready
    on) or takes them out again (off), the user's own tunables kept."""
    current = _environment_value()
    wanted = glibc_tunables.merged(current) if _ready() else glibc_tunables.without(current)
    if wanted == current:
        return
    if wanted is None:
        gdb.execute("unset environment %s" % glibc_tunables.NAME, to_string=True)
    else:
        gdb.execute("set environment %s=%s" % (glibc_tunables.NAME, wanted), to_string=True)


def _ready():
    return ready_setting is None or bool(ready_setting.value)


def _on_prompt():
    try:
        apply_environment()
    except gdb.error:
        pass   # no inferior to set it in: the next prompt will


class RecordReadyParameter(gdb.Parameter):
    """When on, each program is started ready for glimber-record.
GDB's record full cannot follow the AVX-512 string routines glibc picks when
the program starts, so the program's environment gets GLIBC_TUNABLES with
glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-EVEX,-ERMS
(added to any GLIBC_TUNABLES of your own; "show environment" shows it). The
cost: the program's string and memory routines (strlen, memcpy...) run their
plain forms, a little slower. Off takes them out again; a program started so
cannot be recorded until it runs again."""

    set_doc = "Set whether programs are started ready for glimber-record."
    show_doc = "Show whether programs are started ready for glimber-record."

    def __init__(self):
        super().__init__("glimber record-ready", gdb.COMMAND_RUNNING, gdb.PARAM_BOOLEAN)
        self.value = True

    def get_set_string(self):
        try:
            apply_environment()
        except gdb.error:
            pass
        return ""

    def get_show_string(self, svalue):
        return "Starting programs ready for glimber-record is %s." % svalue


class RecordMaxParameter(gdb.Parameter):
    """The most machine instructions glimber-record keeps in its log.
It is record full's insn-number-max; unlimited keeps them all (memory grows
with the run). A COBOL statement is a few hundred instructions, a DISPLAY
some thousands."""

    set_doc = "Set the most instructions glimber-record keeps."
    show_doc = "Show the most instructions glimber-record keeps."

    def __init__(self):
        super().__init__("glimber record-max", gdb.COMMAND_RUNNING, gdb.PARAM_ZUINTEGER_UNLIMITED)
        self.value = DEFAULT_MAX

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "glimber-record keeps at most %s instructions." % svalue


def record_info():
    """`info record`'s text, or None when nothing is recorded."""
    try:
        text = gdb.execute("info record", to_string=True)
    except gdb.error:
        return None
    return None if text.startswith("No recording") or "record-full" not in text else text


def _number(text, before):
    for line in text.splitlines():
        if line.startswith(before):
            word = line[len(before):].strip().rstrip(".")
            return int(word) if word.isdigit() else None
    return None


def _held(text):
    for line in text.splitlines():
        if line.startswith("Log contains "):
            word = line.split()[2]
            return int(word) if word.isdigit() else None
    return None


def _on_stop(event):
    if _full_said[0]:
        return
    text = record_info()
    if text is None:
        return
    held, most = _held(text), _number(text, "Max logged instructions is")
    if held is not None and most and held >= most:
        _full_said[0] = True
        gdb.write("glimber: the record log is full (%d instructions, set glimber record-max): from here on the "
                  "oldest are dropped (GDB asks first: y drops them, n stops the program), so going back reaches "
                  "only the last %d.\n" % (most, most))


def _started_ready(name):
    """Raises the reason the running process cannot be recorded, if it is known."""
    pid = gdb.selected_inferior().pid
    try:
        with open("/proc/%d/environ" % pid, "rb") as environ:
            data = environ.read()
    except OSError:
        return   # not a local process (a remote target, rr): it may be recordable
    if not glibc_tunables.ready(glibc_tunables.from_environ(data)):
        raise gdb.GdbError(
            "%s: this run of the program started without the GLIBC_TUNABLES record full needs (glibc chose "
            "AVX-512 string routines GDB cannot record); with \"set glimber record-ready on\" (the default), "
            "run it again, then glimber-record" % name)


class GlimberRecordCommand(gdb.Command):
    """Start recording the program, to go back by COBOL statement.
Usage: glimber-record
Starts GDB's process record (record full) here, keeping at most "show glimber
record-max" instructions (record full insn-number-max; record full
stop-at-limit is on). When the log is full a line says so; GDB then asks
whether to drop the oldest instructions (y: recording goes on, going back
reaches only the most recent ones) or stop the program (n). Then
glimber-reverse-next, glimber-reverse-step, glimber-reverse-finish and
glimber-last-change go back, reverse-continue to a breakpoint; glimber and
glimber-print show the values of the moment gone back to; continue or next
from there replays up to the present, then records again. "record stop"
ends the recording. The program must have been started ready for it (set
glimber record-ready on, the default). Recording runs the program about a
thousand times slower."""

    _name = "glimber-record"

    def __init__(self):
        super().__init__(self._name, gdb.COMMAND_RUNNING)

    @guarded
    def invoke(self, argument, from_tty):
        if argument.strip():
            raise gdb.GdbError("glimber-record: usage: glimber-record")
        if not gdb.selected_inferior().pid:
            raise gdb.GdbError(own_prefix(self._name, frame_program.NOT_BEING_RUN))
        if record_info() is not None:
            raise gdb.GdbError("glimber-record: the program is being recorded already (info record; record stop "
                               "ends it)")
        _started_ready(self._name)
        most = max_setting.value if max_setting is not None else DEFAULT_MAX
        gdb.execute("set record full insn-number-max %s" % ("unlimited" if most is None or most < 0 else most),
                    to_string=True)
        gdb.execute("set record full stop-at-limit on", to_string=True)
        gdb.execute("record full", to_string=True)
        _full_said[0] = False
        gdb.write("glimber-record: recording, keeping at most %s instructions\n" % (
            "unlimited" if most is None or most < 0 else most))


def recording(name):
    """Raises unless the program is being recorded (or replayed)."""
    if not gdb.selected_inferior().pid:
        raise gdb.GdbError(own_prefix(name, frame_program.NOT_BEING_RUN))
    if record_info() is None and not _replay_target():
        raise gdb.GdbError("%s: %s" % (name, NOT_RECORDING))


def _replay_target():
    # rr's replay (a remote target) goes back without any record target of GDB's.
    try:
        return gdb.selected_inferior().connection.type == "remote"
    except (AttributeError, gdb.error, RuntimeError):
        return False


def register():
    global ready_setting, max_setting
    ready_setting = RecordReadyParameter()
    max_setting = RecordMaxParameter()
    GlimberRecordCommand()
    events.connect("before_prompt", _on_prompt)
    events.connect("stop", _on_stop)
    try:
        apply_environment()
    except gdb.error:
        pass
