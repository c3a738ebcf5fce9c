# REPLACE gives the item another name than the source writes: both find it.
python gdb.Breakpoint("replaced.cbl:10").silent = True
run > program.out
echo <<<\n
glimber 1
glimber-print WS-OLDNAME
glimber-print WS-NEWNAME
echo >>>\n
continue
