# Stops where the main program has displayed all its items (136), at the
# next two lines, and where the CALLed program and the one nested in it have
# displayed their own.
python gdb.Breakpoint("values_main.cbl:136").silent = True
python gdb.Breakpoint("values_main.cbl:137").silent = True
python gdb.Breakpoint("values_main.cbl:138").silent = True
python gdb.Breakpoint("values_sub.cbl:37").silent = True
python gdb.Breakpoint("values_sub.cbl:55").silent = True
run > program.out
echo <<<\n
glimber 200
glimber -names 1
glimber-print num-comp3
glimber-print MONTH-NAME(11)
glimber-print MONTH-NAME
glimber-print GRID-CELL(2, 1)
glimber-print GRID-CELL (2)
glimber-print GRID-CELL(2,3) OF GRID
glimber-print FLAG-ON(2)
glimber-print AMOUNT IN PART OF SUPPLIER-REC
glimber-print LK-BUFFER
glimber-print NO-SUCH-ITEM
glimber-print AMOUNT
glimber-print AMOUNT OF GRID
glimber-print MONTH-NAME(13)
glimber-print MONTH-NAME(0)
glimber-print GRID-CELL(1, 2, 3)
glimber-print NUM-COMP(1)
glimber-print MONTH-NAME(X)
glimber-print
glimber-print GRID-CELL OF
echo >>>\n
glimber-auto on 1
echo <<<\n
continue
# Loaded again, the commands keep one stop handler and what it showed.
source share/glimber/glimber.py
continue
continue
glimber-auto off
glimber 30
glimber-print LK-MISSING
glimber-print NUM-UNSIGNED
echo >>>\n
frame function VALUESMAIN_
echo <<<\n
glimber-print NUM-UNSIGNED
glimber-print LOCAL-COUNT
echo >>>\n
frame 0
echo <<<\n
set var cob_local_ptr = 16
glimber-print LOCAL-COUNT
glimber-print LOCAL-TEXT
glimber-print LK-ID
echo >>>\n
set var cob_local_ptr = 0
continue
echo <<<\n
glimber 5
glimber-print LK-ID
echo >>>\n
kill
