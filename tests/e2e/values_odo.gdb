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
# Bytes of the group as long as its count makes it now.
glimber-print ORDERS(2:)
echo >>>\n
continue
