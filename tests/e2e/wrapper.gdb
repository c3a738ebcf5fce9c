# GLIMBER_RW is slow_tool.sh: a wrapper that never answers until told to.
python import os, glimber_gdb.rw.tool; glimber_gdb.rw.tool.TIMEOUT_SECONDS = 1
break fixed_form.cbl:14
python gdb.Breakpoint("fixed_form.cbl:15").silent = True
python gdb.Breakpoint("fixed_form.cbl:16").silent = True
run > program.out
echo <<<\n
glimber -names 1
python os.environ["GLIMBER_TEST_MODE"] = "interrupt"
glimber -names 1
glimber-auto on 1
continue
glimber-auto off
python os.environ["GLIMBER_TEST_MODE"] = "answer"
continue
glimber -names 0
echo >>>\n
