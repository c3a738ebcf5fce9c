# Stops in the called program at each call, once it has displayed what it was passed.
python gdb.Breakpoint("values_anylen.cbl:22").silent = True
run > program.out
echo <<<\n
glimber-print LK-TEXT
continue
glimber-print LK-TEXT
echo >>>\n
kill
