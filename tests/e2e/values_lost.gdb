# Stops after the DISPLAYs, then in the called program.
python gdb.Breakpoint("values_lost.cbl:44").silent = True
python gdb.Breakpoint("values_lost.cbl:58").silent = True
run > program.out
echo <<<\n
glimber-print R2-N
glimber-print R2-X
glimber-print R1
glimber-print GRP
glimber-print NO-DIGITS
continue
glimber-print L-A
glimber-print L-A1
glimber-print L-B
echo >>>\n
continue
