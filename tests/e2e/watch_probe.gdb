# A default glimber-watch on a small item stops at each change whether or not
# hardware watchpoints fire here (on some virtual machines GDB takes them and
# they never fire): the first one asks, at the program's next statement.
# The one line said when they never fire is kept apart, so that this output is
# the same on every machine; it must be said once, exactly when they do not.
python gdb.Breakpoint("watch_items.cbl:10").silent = True
run > program.out
python notices = []
python import glimber_gdb.commands.watch as glimber_watch
python def resume(): out = gdb.execute("continue", to_string=True); lines = out.splitlines(); notices.extend(l for l in lines if l.startswith("glimber-watch: hardware watchpoints never fire")); print("\n".join(l for l in lines if not l.startswith("glimber-watch: hardware watchpoints never fire") and not l.startswith("[Inferior")))
glimber-watch COUNTER
echo <<<\n
python print([b.type == gdb.BP_HARDWARE_WATCHPOINT for b in gdb.breakpoints() if b.number == 2])
python resume()
python resume()
python resume()
python gdb.execute("glimber-watch STEPS", to_string=True)
python resume()
python resume()
python print(glimber_watch._hardware_fires is not None, len(notices) == (0 if glimber_watch._hardware_fires else 1))
python print([w.mode for w in glimber_watch._watches] == 2 * ["hardware" if glimber_watch._hardware_fires else "statements"])
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0))
# A deleted watch's hidden breakpoints go at the next safe moment (GDB may be
# walking its list as it tells of the deletion): the prompt GDB shows next,
# which a batch session has not, so the case calls it.
delete 2 3
python glimber_watch.tidy()
python print(len([b for b in gdb.breakpoints() if b.number < 0]))
echo >>>\n
