# glimber-next from the first statement of steps_main.cbl to its end: every
# PERFORM and CALL runs in full, an inline PERFORM's body is at the same level.
glimber-break STEPMAIN
run > program.out
echo <<<\n
glimber-next
glimber-next
glimber-next
glimber-next
glimber-next
glimber-next 4
glimber-next
glimber-next
glimber-next
glimber-next
echo >>>\n
