python gdb.Breakpoint("values_dialect.cbl:50").silent = True
run > program.out
echo <<<\n
# The whole program is in the window, so the names in the reply are in its text.
glimber 51
glimber -names
echo >>>\n
kill
