# A new process of the inferior (run again, kill and run, start, detach and
# run, file and run) starts each watch from the item's value there: nothing
# is reported as the new process starts, and the change the program then
# makes is reported as in the first process, with the values it DISPLAYs.
# What ends or starts a process runs outside the marked lines (GDB prints
# process numbers past to_string); reports() tells what a watch said there.
source @SOURCE@/watch_session.py
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
echo <<<\n
python resume()
echo >>>\n
# run again; the detach below leaves this process running on its own, so
# what it writes goes elsewhere
python resume("run > detached.out")
echo <<<\n
python print(reports(), line())
python resume()
echo >>>\n
detach
python resume("run > program.out")
echo <<<\n
python print(reports(), line())
python resume()
echo >>>\n
kill
python resume("run > program.out")
echo <<<\n
python print(reports(), line())
python resume()
echo >>>\n
python resume("start > program.out")
echo <<<\n
python print(reports(), gdb.selected_frame().name())
python resume()
python print(reports(), line())
python resume()
echo >>>\n
file ./watch_items
python resume("run > program.out")
echo <<<\n
python print(reports(), line())
python resume()
python print(listed())
echo >>>\n
# The program runs to its end, so that program.out holds all it DISPLAYs.
python [b.delete() for b in gdb.breakpoints() if b.number > 0]
continue
