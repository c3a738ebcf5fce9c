# A bare delete of watches in hardware alone, where GDB's software
# watchpoints stand in for hardware ones (as in watch_probe_fires.gdb):
# GDB lives, nothing more is reported, the hidden breakpoints go at the
# next safe moment.
set can-use-hw-watchpoints 0
python gdb.BP_HARDWARE_WATCHPOINT = gdb.BP_WATCHPOINT
source @SOURCE@/watch_session.py
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch COUNTER
echo <<<\n
python resume()
python resume("glimber-watch STEPS")
python print([w.mode for w in glimber_watch._watches], what(3))
python resume()
delete
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
