# Stops where the program has displayed all its items.
python gdb.Breakpoint("values_dialect.cbl:50").silent = True
run > program.out
echo <<<\n
glimber 51
glimber-print WS-TRAIL-42
# Laid out without a field of the generated code to go by.
glimber-print WS-QB
glimber-print WS-QX
# $cob() reads the sign as the dialect stores it, as the commands do.
python print("$cob WS-TRAIL-42 = " + ("true" if int(gdb.parse_and_eval('$cob("WS-TRAIL-42")')) else "false"))
echo >>>\n
kill
