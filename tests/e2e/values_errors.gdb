# The CALLed program entered (a line of its generated C), then two of its
# COBOL lines, the second after its generated files are gone.
python import glob, os
python gdb.Breakpoint("main").silent = True
python gdb.Breakpoint("VALUESSUB_").silent = True
python gdb.Breakpoint("values_sub.cbl:37").silent = True
python gdb.Breakpoint("values_sub.cbl:38").silent = True
run > program.out
glimber-auto on 1
echo <<<\n
continue
glimber
glimber -names
glimber-print LK-ID
continue
python [os.remove(p) for p in glob.glob("values_*.c") + glob.glob("values_*.c.*") + glob.glob("values_*.i")]
glimber 1
glimber -names 1
glimber-print SUB-CALLS
continue
echo >>>\n
kill
