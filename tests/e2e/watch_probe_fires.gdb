# The same where hardware watchpoints do fire, which this machine may not
# have: GDB's software watchpoints (which fire wherever GDB runs) stand in
# for them, so the probe hits and the watches go on as watchpoints alone.
set can-use-hw-watchpoints 0
python gdb.BP_HARDWARE_WATCHPOINT = gdb.BP_WATCHPOINT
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
python print([w.mode for w in glimber_watch._watches] == ["hardware", "hardware"])
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0))
# A deleted watch's hidden breakpoints go at the next safe moment (GDB may be
# walking its list as it tells of the deletion): the prompt GDB shows next,
# which a batch session has not, so the case calls it.
delete 2 3
python glimber_watch.tidy()
python print(len([b for b in gdb.breakpoints() if b.number < 0]))
echo >>>\n
