# Stops before the program compares the items set here with the ones it
# MOVEd the same literals to itself, and DISPLAYs them all.
python gdb.Breakpoint("set_items.cbl:107").silent = True
run > program.out
echo <<<\n
glimber-set N-DISP = -12.5
glimber-set N-LEAD = -12.5
glimber-set N-SEP = -12.5
glimber-set N-LSEP = -12.5
glimber-set N-UNS = -12.5
glimber-set N-COMP = 12345.678
glimber-set N-COMPU = -7.25
glimber-set N-COMP3 = 12345.678
glimber-set N-COMP3U = 12345.678
glimber-set N-COMP5 = 99999
glimber-set N-COMP6 = 12345.678
glimber-set N-COMPX = 65534
glimber-set N-BCHAR = -100
glimber-set N-BSHORT = 65535
glimber-set N-BLONG = -2000000000
glimber-set N-BDOUBLE = 1234567890123
glimber-set N-COMP1 = -12.5
glimber-set N-COMP2 = 0.1
glimber-set N-EDIT = -5.5
glimber-set N-EDIT2 = -1234.5
glimber-set N-EDIT3 = 42
glimber-set T-SHORT = "AB"
glimber-set T-JUST = "AB"
glimber-set T-LONG = "ABCDE"
glimber-set T-EDIT = "ABCDE"
glimber-set T-LOW = LOW-VALUES
glimber-set T-HIGH = high-value
glimber-set T-ZERO = ZEROS
glimber-set T-NUM = 42
glimber-set T-GROUP = "A\"\x41"
glimber-set CELL(2) = 7
glimber-set AMOUNT OF SUPPLIER = 123
glimber-set STATUS-BAD = false
glimber-set LEVEL-HIGH = true
glimber-set N-DISP = "ABC"
glimber-set N-COMP3 = SPACES
glimber-set T-SHORT = 1.5
glimber-set CELL = 1
glimber-set STATUS-OK = false
glimber-set LEVEL-HIGH = 5
glimber-set AMOUNT = 1
glimber-set N-DISP = 12..5
glimber-set T-SHORT = "A\q"
glimber-set N-DISP
# What the refusals left, read again before the program DISPLAYs it.
glimber-print STATUS-CODE
glimber-print LEVEL-NUM
echo >>>\n
continue
echo <<<\n
shell grep -a SAME= program.out
echo >>>\n
