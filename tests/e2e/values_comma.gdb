# Stops where the program has displayed all its items.
python gdb.Breakpoint("values_comma.cbl:29").silent = True
run > program.out
echo <<<\n
glimber 40
glimber-print WS-IN-REC OF WS-REC
echo >>>\n
kill
