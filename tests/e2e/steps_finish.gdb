# glimber-next stopped by a breakpoint inside the paragraph it PERFORMs, and
# at the end of a PERFORMed range and of a CALLed program; glimber-finish in
# nested PERFORMs and outside any PERFORM of a CALLed program; glimber-step
# into a nested program; glimber-auto shows each stop once.
python gdb.Breakpoint("steps_sub.cbl:8").silent = True
glimber-break STEPMAIN
run > program.out
echo <<<\n
glimber-next
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("glimber-break INNER-PARA", to_string=True)))
glimber-next
glimber-auto on 0
glimber-next
glimber-auto off
glimber-finish
delete 3
continue
glimber-next
glimber-finish
glimber-step
glimber-next
glimber-next
glimber-next
echo >>>\n
