# Stops before and after the count goes down from 3 to 2.
python gdb.Breakpoint("values_odo.cbl:22").silent = True
python gdb.Breakpoint("values_odo.cbl:23").silent = True
run > program.out
echo <<<\n
glimber-print ORD-QTY
glimber-print ORD-LINE
glimber-print ORD-QTY(5)
glimber-print ORDERS
continue
glimber-print ORD-QTY
glimber-print ORDERS
echo >>>\n
continue
