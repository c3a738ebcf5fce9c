python gdb.Breakpoint("values_dialect.cbl:39").silent = True
run > program.out
echo <<<\n
# The whole program is in the window, so the names in the reply are in its text.
glimber 40
glimber -names
echo >>>\n
kill
