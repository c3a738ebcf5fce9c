# Stops where the program has displayed all its items.
python gdb.Breakpoint("values_dialect.cbl:39").silent = True
run > program.out
echo <<<\n
glimber 40
glimber-print WS-TRAIL-42
echo >>>\n
kill
