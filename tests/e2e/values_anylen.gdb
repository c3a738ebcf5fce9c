# Stops in the called program at each call, once it has displayed what it was passed.
python gdb.Breakpoint("values_anylen.cbl:23").silent = True
run > program.out
echo <<<\n
glimber-print LK-TEXT
# A reference modification within what was passed, not the one byte declared.
glimber-print LK-TEXT(3:)
glimber-print LK-TEXT(19:5)
continue
glimber-print LK-TEXT
glimber-print LK-TEXT(3:)
echo >>>\n
kill
