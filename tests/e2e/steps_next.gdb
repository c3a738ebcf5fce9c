# glimber-next from the first statement of steps_main.cbl to its end: every
# PERFORM and CALL runs in full, an inline PERFORM's body is at the same level.
# A watchpoint on IDX (software, so that it works wherever GDB runs) stops it
# where IDX changes, and only there.
glimber-break STEPMAIN
run > program.out
set can-use-hw-watchpoints 0
echo <<<\n
watch -l *(char(*)[4])b_9
glimber-next
glimber-next
glimber-next
glimber-next
delete 2
glimber-next
glimber-next
glimber-next 4
glimber-next
glimber-next
glimber-next
glimber-next
echo >>>\n
