# Each stop is checked against what the program DISPLAYs just before and
# after the statement that changed the item, and is at the statement after it.
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python gdb.Breakpoint("watch_items.cbl:38").silent = True
run > program.out
# On this size the debug registers would do; -statements compares at each
# statement instead, which works wherever breakpoints do.
glimber-watch -statements COUNTER
glimber-watch -statements TOTAL
glimber-watch LONG-TEXT
echo <<<\n
continue
continue
# Disabled, a watch does not stop (the second ADD in the loop); enabled
# again, it reports the changes made from then on.
disable 3
continue
enable 3
continue
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0))
# A deleted watch's hidden breakpoints go at the next safe moment (GDB may be
# walking its list as it tells of the deletion): the prompt GDB shows next,
# which a batch session has not, so the case calls it.
python import glimber_gdb.commands.watch
delete 3 4
python glimber_gdb.commands.watch.tidy()
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0))
python print(len([b for b in gdb.breakpoints() if b.number < 0]))
echo >>>\n
continue
echo <<<\n
glimber-watch L-COUNT OF WATCHSUB
glimber-watch
glimber-watch NO-SUCH
glimber-watch -statements
echo >>>\n
glimber-watch -statements L-COUNT
echo <<<\n
continue
# The program returns, its LOCAL-STORAGE goes, and the watch with it; the
# second CALL stops at the breakpoint alone.
continue
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0))
delete 5
python glimber_gdb.commands.watch.tidy()
python print(len([b for b in gdb.breakpoints() if b.number < 0]))
echo >>>\n
# A one-byte item of the caller gets a hardware watchpoint (some virtual
# machines never fire one, so its stops are not part of this test).
frame function WATCHITEMS_
glimber-watch STEPS
echo <<<\n
python print([b.type == gdb.BP_HARDWARE_WATCHPOINT for b in gdb.breakpoints() if b.number == 7])
delete 7
python glimber_gdb.commands.watch.tidy()
python print(sorted(b.number for b in gdb.breakpoints() if b.number > 0), len([b for b in gdb.breakpoints() if b.number < 0]))
echo >>>\n
