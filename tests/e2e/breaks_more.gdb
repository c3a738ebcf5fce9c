# glimber-break's condition and what it refuses; the note of the breakpoints
# already at a place, as GDB's own break gives it to a user at a terminal
# (from_tty), against GDB's own beside it. Stopped in cobc's main by start,
# the commands that read items say that main is no COBOL program.
set print frame-arguments none
python import re; tty = lambda command: gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute(command, from_tty=True, to_string=True)))
python gdb.Breakpoint("main", temporary=True).silent = True
echo <<<\n
python tty("glimber-break START-HERE")
python tty("break steps_main.cbl:14")
disable 2
python tty("glimber-break START-HERE OF STEPMAIN")
python tty("break steps_main.cbl:14")
delete 2-5
python tty('glimber-break SUB-HELPER if $cob("LK-COUNTER") > 1000')
python tty('glimber-break FINISH-PARA OF STEPMAIN IF $cob("TOTAL") > 0')
glimber-break FIRST-PARA if no_such_symbol
glimber-break FINISH-PARA if no_such_symbol
glimber-break FIRST-PARA if
python print([(b.number, b.condition) for b in gdb.breakpoints()])
run > program.out
glimber-print COUNTER
glimber-set COUNTER = 5
glimber-watch COUNTER
print $cob("COUNTER")
info locals
continue
print $cob("TOTAL")
python print([(b.number, b.hit_count) for b in gdb.breakpoints()])
echo >>>\n
continue
