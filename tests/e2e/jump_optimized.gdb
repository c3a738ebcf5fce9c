# In C the compiler optimized, glimber-jump is refused: a value kept in a
# register from one statement to the next would be wrong after it.
set print frame-arguments none
python gdb.Breakpoint("jump_moves.cbl:11", internal=True)
run > program.out
echo <<<\n
glimber-jump 9
echo >>>\n
