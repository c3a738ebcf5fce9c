# SPDX-License-Identifier: MIT
"""Puts the extension into GDB: its settings, its commands and its stop handler."""

import gdb

from glimber_gdb.commands import auto, breaks, catch, jump, print_item, set_item, show_near, steps, watch
from glimber_gdb.frontends import cob_function, field_printer, frame_filter, tui_window
from glimber_gdb.inferior import build_ahead, items_near
from glimber_gdb.rw import resident_tool
from glimber_gdb.session import output_options, settings
from glimber_gdb.commands.auto_stop_display import AutoDisplay, current_run


def register(script_dir):
    """Creates everything. Registering again (sourcing glimber.py again)
    replaces it; the stop handler moves to the new state, glimber-auto on or
    off as it was, rather than being left behind as a second one."""
    items_near.script_dir = script_dir
    # A reloaded module starts with no memory; the old state is kept on gdb.
    previous = getattr(gdb, "_glimber_auto_command", None)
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
    frame_filter.register()
    field_printer.register()
    cob_function.CobFunction()
    tui_window.register()
    set_item.GlimberSetCommand()
    watch.register()
    steps.register(auto_display)
    breaks.register()
    jump.register()
    build_ahead.register()
    gdb._glimber_auto_command = auto_display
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
    for registry in ("exited", "clear_objfiles", "gdb_exiting"):
        events = getattr(gdb.events, registry, None)
        if events is None:
            continue
        old = getattr(gdb, "_glimber_stop_resident_" + registry, None)
        if old is not None:
            try:
                events.disconnect(old)
            except Exception:
                pass
            old()
        events.connect(stop)
        setattr(gdb, "_glimber_stop_resident_" + registry, stop)


def _carry_over(previous, auto_display, enabled, range_):
    if previous.connected:
        gdb.events.stop.disconnect(previous.on_stop)
        if hasattr(previous, "on_exited"):
            gdb.events.exited.disconnect(previous.on_exited)
        if hasattr(previous, "on_cont"):
            gdb.events.cont.disconnect(previous.on_cont)
        previous.connected = False
    settings.auto.value = bool(enabled)
    settings.range_.value = range_
    auto_display.cobol_stops = getattr(previous, "cobol_stops", 0)
    auto_display.shown_at = getattr(previous, "shown_at", None)
    auto_display.shown = getattr(previous, "shown", {})
    auto_display.shown_run = getattr(previous, "shown_run", current_run())
