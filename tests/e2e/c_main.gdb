# In a C function of the same program, then stepping into the COBOL it calls.
python gdb.Breakpoint("helper").silent = True
run > program.out
echo <<<\n
print $cob("WS-N")
glimber-print WS-N
glimber-step
glimber-print WS-N
echo >>>\n
continue
