# glimber-jump back (a statement runs again), forward (one is skipped),
# within a PERFORMed paragraph, refused out of it while the PERFORM is
# active, into another paragraph once it has returned, refused out of the
# program and into a paragraph with no code (nothing reaches it); then what
# the program DISPLAYed, in the order it ran.
set print frame-arguments none
echo <<<\n
glimber-jump 9
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("break jump_moves.cbl:11", to_string=True)))
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("break jump_moves.cbl:19", to_string=True)))
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("break jump_moves.cbl:14", to_string=True)))
run > program.out
python b = gdb.Breakpoint("_exit", internal=True); b.silent = True
glimber-jump 9
continue
glimber-jump 12
continue
glimber-jump 18
glimber-jump OTHER-PARA
glimber-jump 14
continue
delete 2
continue
glimber-jump 33
glimber-jump NEST-PARA
glimber-jump 99
glimber-jump NO-SUCH-PARA
glimber-jump UNREACHED-PARA
complete glimber-jump work-p
glimber-jump work-para
continue
shell cat program.out
echo >>>\n
