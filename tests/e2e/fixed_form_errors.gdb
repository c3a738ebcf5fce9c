python import os
echo <<<\n
glimber
echo >>>\n
break fixed_form.cbl:14
run > program.out
echo <<<\n
glimber x
glimber -1
glimber 1 2
glimber-auto sometimes
python glimber_tool = os.environ.pop("GLIMBER_RW"); os.environ["PATH"] = "/nonexistent"
glimber 1
python os.environ["PATH"] = os.path.dirname(glimber_tool)
glimber 1
python os.environ["GLIMBER_RW"] = "./no-such-glimber-rw"
glimber 1
python os.environ["GLIMBER_RW"] = glimber_tool
python os.rename("fixed_form.cbl", "moved.cbl")
glimber 1
echo >>>\n
glimber-auto on 1
python gdb.Breakpoint("fixed_form.cbl:15").silent = True
python gdb.Breakpoint("fixed_form.cbl:16").silent = True
python gdb.Breakpoint("cob_stop_run").silent = True
echo <<<\n
continue
python os.rename("moved.cbl", "fixed_form.cbl")
continue
continue
glimber
echo >>>\n
