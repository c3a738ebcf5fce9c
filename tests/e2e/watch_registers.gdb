# Three small watches set before the first statement, the first with the
# probe: the debug registers are counted across them (three of the four at
# most), one for which none is left compares at each statement and says so,
# and every way of resuming goes on: continue, glimber-next, glimber-step,
# kill and run, glimber-break. The hardware watchpoint is listed with the
# item's name.
source @SOURCE@/watch_session.py
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
echo <<<\n
python resume("glimber-watch COUNTER")
python resume("glimber-watch TOTAL")
python resume("glimber-watch STEPS")
python print([(w.mode, w.hardware is not None) for w in glimber_watch._watches], glimber_watch.registers_free())
python print(what(2))
python resume()
python resume()
python resume("glimber-next")
python resume("glimber-step")
python resume()
echo >>>\n
kill
python resume("run > program.out")
echo <<<\n
python print(reports(), line())
python resume("glimber-break WATCHSUB")
python resume()
echo >>>\n
# The program runs to its end, so that program.out holds all it DISPLAYs.
python [b.delete() for b in gdb.breakpoints() if b.number > 0]
continue
