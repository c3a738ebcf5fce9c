# Frames of no COBOL program print as GDB prints them without glimber: a
# function of libcob with no symbol (?? ()) and one with a symbol but no
# line information (from the library, not "at" it), their "No symbol table
# info available." and the C frames' "No locals." in bt full, under each
# -frame-arguments; the COBOL frames alone are glimber's.
source @SOURCE@/frames_session.py
python gdb.Breakpoint("steps_main.cbl:28").silent = True
run > program.out
python gdb.Breakpoint("dlsym", internal=True).silent = True
continue
echo <<<\n
compare-bt
compare-bt full
compare-bt -frame-arguments all
echo >>>\n
python [b.delete() for b in gdb.breakpoints()]; gdb.Breakpoint("cob_stop_run").silent = True
continue
echo <<<\n
compare-bt
compare-bt full
compare-bt -frame-arguments presence
compare-bt -frame-arguments none full
echo >>>\n
