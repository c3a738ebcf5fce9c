# SPDX-License-Identifier: MIT
"""Puts the extension into GDB: its settings, its commands and its stop handler."""

import gdb

from glimber_gdb.commands import (auto, breaks, catch, describe, info_locals, jump, print_item, record,
                                  reverse_steps, set_item, show_near, steps, watch)
from glimber_gdb.frontends import (cob_function, cob_item, field_printer, frame_filter, marker_printers, mi_breaks,
                                   mi_data, mi_frames, mi_stack, tui_window)
from glimber_gdb.inferior import build_ahead
from glimber_gdb.rw import resident_tool, source_names
from glimber_gdb.session import carried, events, output_options, settings
from glimber_gdb.commands.auto_stop_display import AutoDisplay, current_run


def register(script_dir):
    """Creates everything. Registering again (sourcing glimber.py again)
    replaces it; the stop handler moves to the new state, glimber-auto on or
    off as it was, rather than being left behind as a second one."""
    source_names.script_dir = script_dir
    # Whatever an earlier load connected is disconnected before anything of
    # this one is; its glimber-auto is carried over below.
    events.take_over()
    previous = carried.previous("auto_display", getattr(gdb, "_glimber_auto_command", None))
    # Read before the settings are made anew: newer versions keep on and the
    # range in them. The oldest knew only "connected", which meant on.
    if previous is not None:
        enabled = getattr(previous, "enabled", previous.connected)
        range_ = getattr(previous, "range", settings.DEFAULT_RANGE)
    settings.register()
    output_options.register()
    auto_display = AutoDisplay()
    show_near.GlimberCommand(auto_display)
    auto.GlimberAutoCommand(auto_display)
    print_item.GlimberPrintCommand()
    describe.GlimberDescribeCommand()
    frame_filter.register()
    marker_printers.register()
    cob_item.CobItemFunction()
    mi_frames.register()
    field_printer.register()
    cob_function.CobFunction()
    tui_window.register()
    set_item.GlimberSetCommand()
    watch.register()
    steps.register(auto_display)
    record.register()
    reverse_steps.register(auto_display)
    breaks.register()
    info_locals.register()
    jump.register()
    build_ahead.register()
    for commands in (mi_stack, mi_data, mi_breaks):
        commands.register()
    carried.keep("auto_display", auto_display)
    if hasattr(gdb, "_glimber_auto_command"):
        del gdb._glimber_auto_command
    if previous is not None:
        _carry_over(previous, auto_display, enabled, range_)
    auto_display.connect()
    # After glimber-auto's stop handler: a catch's stop selects the COBOL
    # frame and shows its items itself, which glimber-auto would show again.
    catch.register(auto_display)
    _end_resident_tool_with_the_session()


def _end_resident_tool_with_the_session():
    # The resident glimber-rw ends at end of its input when GDB dies; these end
    # it sooner: on kill (the inferior exits), on `file` (the objfiles go) and on
    # quit. Sourcing again ends the old module's process before it is forgotten.
    def stop(_event=None):
        try:
            resident_tool.stop()
        except Exception:
            pass  # nothing to show: it is only cleaning up
    old = carried.previous("stop_resident_tool")
    if old is not None:
        old()
    for name in ("exited", "clear_objfiles", "gdb_exiting"):
        events.connect(name, stop)
    carried.keep("stop_resident_tool", stop)


def _carry_over(previous, auto_display, enabled, range_):
    if previous.connected:
        # Versions before the events module connected these to GDB itself.
        for name, method in (("stop", "on_stop"), ("exited", "on_exited"), ("cont", "on_cont")):
            handler = getattr(previous, method, None)
            if handler is not None:
                try:
                    getattr(gdb.events, name).disconnect(handler)
                except Exception:
                    pass
        previous.connected = False
    settings.auto.value = bool(enabled)
    settings.range_.value = range_
    auto_display.cobol_stops = getattr(previous, "cobol_stops", 0)
    auto_display.shown_at = getattr(previous, "shown_at", None)
    auto_display.shown = getattr(previous, "shown", {})
    auto_display.shown_run = getattr(previous, "shown_run", current_run())
