# A watch looks in the inferior it was set in. A second inferior running the
# same program, where GDB puts the watch's breakpoints too, gets no report
# and leaves the first one's values alone, whichever way the watch is.
source @SOURCE@/watch_session.py
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
add-inferior
inferior 2
file ./watch_items
python resume("run > program2.out")
echo <<<\n
python print(reports(), gdb.selected_inferior().num, line())
echo >>>\n
python resume()
echo <<<\n
python print(exited())
echo >>>\n
inferior 1
echo <<<\n
python resume()
python resume()
python print(listed())
echo >>>\n
# The program runs to its end, so that program.out holds all it DISPLAYs.
python [b.delete() for b in gdb.breakpoints() if b.number > 0]
continue
