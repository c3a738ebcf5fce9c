# Every form of a bare delete, with watches of each way set (comparing at
# statements, probing or hardware, a long item), before any of them stopped
# and after one did: GDB lives, the watches are gone, their hidden
# breakpoints do nothing (the program runs to its end, nothing said) and go
# at the next safe moment. The program runs once for each.
source @SOURCE@/watch_session.py
# delete, before any watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
delete
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
# delete, after a watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
python resume()
delete
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
# delete breakpoints, before any watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
delete breakpoints
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
# delete breakpoints, after a watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
python resume()
delete breakpoints
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
# python gdb.execute("delete"), before any watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
python gdb.execute("delete")
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
# python gdb.execute("delete"), after a watch stopped
python gdb.Breakpoint("watch_items.cbl:10").silent = True
python resume("run > program.out")
glimber-watch -statements COUNTER
glimber-watch TOTAL
glimber-watch LONG-TEXT
echo <<<\n
python resume()
python gdb.execute("delete")
python print(listed(), hidden() > 0)
echo >>>\n
python resume()
echo <<<\n
python print(exited())
python print(tidied())
echo >>>\n
