# Where glimber looks: subscripts as they are now (WS-I = 3, AMT-IDX = 7 at
# line 21), the caller of a CALL after up and after finish (a line of its
# generated C), a frame in libcob, an out-of-range subscript (WS-I = 60 at
# line 36), values bounded by max-chars, UTF-8 text, and a second run. Line
# 20 has WS-NAME in its identification area (columns 73-80), which is no
# reference to it; words there (WHEREMN1...) are no other names either.
python gdb.Breakpoint("where_main.cbl:21").silent = True
python gdb.Breakpoint("where_main.cbl:36").silent = True
python gdb.Breakpoint("where_sub.cbl:9").silent = True
run > program.out
echo <<<\n
glimber 1
glimber-print WS-AMT(WS-I)
glimber-print ws-amt (ws-i + 1)
glimber-print WS-AMT(WS-I - 1)
glimber-print WS-AMT(AMT-IDX)
glimber-print WS-AMT(2)
glimber-print WS-NAME(WS-I:4)
glimber-print WS-NAME(1:3)
glimber-print WS-NAME(WS-I:)
glimber-print WS-NAME
glimber-print WS-AMT(WS-NAME)
glimber-print WS-AMT(NO-SUCH)
glimber-print WS-NAME(0:2)
glimber-print WS-NAME(12:2)
glimber-print WS-UTF
glimber-print WS-BIG(1:20)
set glimber max-chars 20
glimber-print WS-BIG
glimber-print WS-NAME
glimber-print WS-BIG-PART
glimber-print WS-AMT
show glimber max-chars
set glimber max-chars 200
set host-charset ASCII
glimber-print WS-UTF
set host-charset auto
# Stepping through the generated C of the statement just shown adds nothing;
# the next COBOL line is shown.
set glimber stepping c
glimber-auto on 0
echo >>>\n
python shown = [[l for l in gdb.execute("next", to_string=True).splitlines() if " = " in l or "glimber" in l] for _ in range(3)]
echo <<<\n
python print("\n".join("next shows: %r" % s for s in shown))
glimber-auto off
set glimber stepping cobol
echo >>>\n
continue
python gdb.execute("gcore where.core", to_string=True)
echo <<<\n
glimber 0
python gdb.selected_frame().older().select()
glimber 0
python gdb.selected_frame().older().select()
glimber 0
glimber-print WS-I
python gdb.newest_frame().select()
echo >>>\n
set glimber stepping c
finish
finish
set glimber stepping cobol
echo <<<\n
glimber 0
python in_libcob = gdb.Breakpoint("cob_display", internal=True); in_libcob.silent = True
continue
glimber 0
glimber-print WS-I
python in_libcob.delete()
continue
glimber 0
glimber-print WS-AMT(WS-I)
glimber-print WS-NAME(WS-I:1)
echo >>>\n
# The second run's first stop: nothing marked (was OLD) from the first run.
glimber-auto on 0
python gdb.execute("continue", to_string=True)
echo <<<\n
python print("\n".join(l for l in gdb.execute("run > program2.out", to_string=True).splitlines() if " = " in l or ": " in l))
echo >>>\n
kill
# The core file written in the CALLed program: its frame, and its caller on
# a line of the generated C.
core-file where.core
echo <<<\n
glimber 0
python gdb.selected_frame().older().older().select()
glimber 0
echo >>>\n
