# Compiled with -fsign=EBCDIC, and its source says DECIMAL-POINT IS COMMA:
# stops before the program compares the items set here with the ones it
# MOVEd the same literals to itself, and DISPLAYs them.
python gdb.Breakpoint("set_options.cbl:47").silent = True
run > program.out
echo <<<\n
glimber-set N-DISP = -12,5
glimber-set N-LEAD = 12.5
glimber-set N-NEG = -120
glimber-set N-POS = 123
glimber-set N-FRAC = -,125
glimber-set N-PACK = -12,5
glimber-set N-EDIT = -1234,5
glimber-set LEVEL-LOW = true
glimber-set N-CUR = 7,25
glimber-set N-DISP = 1.234,5
glimber-print ZONED
glimber-print R-ZONED
echo >>>\n
continue
echo <<<\n
shell grep -a -e SAME= -e ZONED= program.out
echo >>>\n
