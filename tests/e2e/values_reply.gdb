python gdb.Breakpoint("values_dialect.cbl:39").silent = True
run > program.out
echo <<<\n
glimber
glimber -names
echo >>>\n
kill
