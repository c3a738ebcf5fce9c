# The settings, their old glimber-auto form, completion, and the debug switch.
python gdb.Breakpoint("values_main.cbl:136").silent = True
python gdb.Breakpoint("values_main.cbl:137").silent = True
python gdb.Breakpoint("values_main.cbl:138").silent = True
echo <<<\n
complete glimber-print NUM-COMP
show glimber auto
show glimber range
glimber-auto on 1
show glimber
glimber-auto off
show glimber auto
set glimber range 2
show glimber range
set glimber range -1
set glimber auto maybe
glimber-auto sometimes
complete glimber-auto o
complete glimber-auto of
complete glimber-auto on 
echo >>>\n
run > program.out
echo <<<\n
complete glimber-print num-comp
complete glimber-print NUM-CHAR
set glimber range 0
set glimber auto on
continue
set glimber auto off
continue
python import glimber_gdb.values.report; glimber_gdb.values.report.names_report = lambda *args: 1 // 0
python real_write = gdb.write; written = []; gdb.write = lambda text, stream=gdb.STDOUT: written.append(text) if stream == gdb.STDERR else real_write(text, stream)
glimber 1
python print("traceback shown" if any("Traceback" in t for t in written) else "no traceback"); written.clear()
set debug glimber on
show debug glimber
glimber 1
python print("traceback shown" if any("Traceback (most recent call last)" in t and "ZeroDivisionError" in t for t in written) else "no traceback"); written.clear()
echo >>>\n
kill
