# Run in a folder whose name is not UTF-8.
python import os
break fixed_form.cbl:14
python gdb.Breakpoint("fixed_form.cbl:15").silent = True
run > program.out
echo <<<\n
glimber -names 2
continue
glimber -names 1
python print("folder name ends in 0xFF:", os.fsencode(os.getcwd()).endswith(b"\xff"))
echo >>>\n
