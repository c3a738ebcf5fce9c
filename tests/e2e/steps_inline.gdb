# Each stepping command started inside cob_cmp_u32, inlined into the
# program's code from its .c.h, where a Ctrl-C in a long PERFORM may leave
# GDB: glimber shows the statement of the program's frame that the helper
# is in, glimber-next and glimber-step go on to the next statement of the
# PERFORMed paragraph, glimber-finish to where the PERFORM returns. GDB's
# own stops on the way there are not printed: they show libcob's header.
glimber-break STEPINL
run > program.out
python [gdb.execute(c, to_string=True) for c in ("set suppress-cli-notifications on", "tbreak cob_cmp_u32", "continue", "stepi", "set suppress-cli-notifications off")]
echo <<<\n
python print(gdb.newest_frame().type() == gdb.INLINE_FRAME, gdb.newest_frame().name())
python print(gdb.execute("glimber", to_string=True).splitlines()[0])
glimber-next
python [gdb.execute(c, to_string=True) for c in ("set suppress-cli-notifications on", "tbreak cob_cmp_u32", "continue", "stepi", "set suppress-cli-notifications off")]
python print(gdb.newest_frame().type() == gdb.INLINE_FRAME, gdb.newest_frame().name())
glimber-step
python [gdb.execute(c, to_string=True) for c in ("set suppress-cli-notifications on", "tbreak cob_cmp_u32", "continue", "stepi", "set suppress-cli-notifications off")]
python print(gdb.newest_frame().type() == gdb.INLINE_FRAME, gdb.newest_frame().name())
glimber-finish
glimber-print COUNTER
echo >>>\n
continue
