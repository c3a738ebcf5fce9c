# GLIMBER_RW is slow_tool.sh, which never answers until told to: glimber-auto
# says so at the first stop, stays quiet at the next, and asks again once the
# user does.
python import os, glimber_gdb.rw.tool; glimber_gdb.rw.tool.TIMEOUT_SECONDS = 1
python gdb.Breakpoint("fixed_form.cbl:12").silent = True
python gdb.Breakpoint("fixed_form.cbl:14").silent = True
python gdb.Breakpoint("fixed_form.cbl:15").silent = True
python gdb.Breakpoint("fixed_form.cbl:16").silent = True
python gdb.Breakpoint("fixed_form.cbl:17").silent = True
run > program.out
glimber-auto on 1
echo <<<\n
continue
continue
glimber-auto
python os.environ["GLIMBER_TEST_MODE"] = "answer"
glimber-auto on 0
continue
echo >>>\n
