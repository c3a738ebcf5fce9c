# Each glimber-catch against a run of the program that meets it: the COBOL
# statement of the stop and what glimber-catch says there; on "continue",
# what libcob itself prints, up to a silent stop where the process would
# end. GDB's own line for the stop in libcob (its address, libcob's path) is
# held back; completion and the refusals come first.
set print frame-arguments none
set print address off
set suppress-cli-notifications on
set glimber range 0
echo <<<\n
complete glimber-catch st
complete glimber-catch exception ec-bound-s
glimber-catch
glimber-catch runtime-error now
glimber-catch exception EC-NO-SUCH
glimber-catch stop-run
glimber-catch runtime-error
run subscript >> program.out
python print(gdb.selected_frame().name())
python gdb.Breakpoint("_exit", internal=True)
continue
run call >> program.out
continue
run file >> program.out
continue
run stop >> program.out
continue
run goback >> program.out
continue
delete
glimber-catch exception EC-SIZE
glimber-catch exception ec-i-o
run size >> program.out
continue
run file >> program.out
continue
echo >>>\n
