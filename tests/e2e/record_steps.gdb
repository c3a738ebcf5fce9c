# Back by COBOL statement in a recording started at a stop of a program run
# as usual (record-ready is on by default), and the item's last change
# against what the program DISPLAYs before and after it.
python gdb.Breakpoint("record_moves.cbl:12").silent = True
run > program.out
glimber-record
python gdb.Breakpoint("record_moves.cbl:18").silent = True
echo <<<\n
continue
glimber-last-change WS-A
glimber-print WS-A
continue
glimber-reverse-next
glimber-reverse-step
glimber-print WS-N
glimber-reverse-finish
glimber-reverse-finish
glimber-reverse-next 2
glimber-reverse-step 20
glimber-last-change WS-A
echo >>>\n
record stop
delete
continue
