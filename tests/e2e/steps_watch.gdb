# A glimber-watch that stops during glimber-next, glimber-step,
# glimber-finish and GDB's next ends the step there with its report, as
# GDB's next stops at a watchpoint; a LOCAL-STORAGE watch's end is said.
glimber-break STEPWATCH
run > program.out
echo <<<\n
python gdb.execute("glimber-watch -statements ITEM", to_string=True)
next
glimber-next
glimber-step
glimber-step
glimber-next
delete 2
next
glimber-step
python gdb.execute("glimber-watch -statements L-COUNT", to_string=True)
glimber-finish
glimber-finish
echo >>>\n
continue
