# In a C function of the same program, then stepping into the COBOL it calls.
python gdb.Breakpoint("helper").silent = True
run > program.out
echo <<<\n
print $cob("WS-N")
glimber-print WS-N
info locals
glimber-step
glimber-print WS-N
# info locals there: the COBOL records, then GDB's own listing as it is
# without them (the hook that shows them made empty).
python mine = gdb.execute("info locals", to_string=True); print(mine.splitlines()[0])
python gdb.execute("define info hook-locals\nend", to_string=True); own = gdb.execute("info locals", to_string=True)
python print("then GDB's own:", own.strip() != "" and mine == mine.splitlines(True)[0] + own)
echo >>>\n
continue
