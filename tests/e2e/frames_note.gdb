# up, down and frame N into the caller of a CALL, which GDB prints at the
# line of the generated C its pc is on, are followed by the COBOL line of
# the CALL; into a frame on a COBOL line, a frame that is no COBOL program
# or the frame already selected, by nothing.
set prompt
set width 0
set print address off
set print frame-arguments none
python gdb.Breakpoint("steps_sub.cbl:8").silent = True
run > program.out
echo <<<\n
frame 2
frame
up
down
frame 0
up 2
echo >>>\n
continue
