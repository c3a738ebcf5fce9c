# glimber-break on a program libcob loads at its first CALL, a module of its
# own (cobc -m) in a folder of COB_LIBRARY_PATH: its paragraph and its
# PROGRAM-ID are found in the C cobc generated for it, and the breakpoints
# are GDB's own pending ones until the module is loaded; a condition is
# parsed then, as GDB does for break.
set print frame-arguments none
python import os, shutil, subprocess; os.makedirs("modules"); shutil.copy("@SOURCE@/breaks_sub.cbl", "modules")
python subprocess.run(["cobc", "-g", "-m", "-o", "BREAKSUB.so", "breaks_sub.cbl"], cwd="modules", check=True)
set environment COB_LIBRARY_PATH=modules
echo <<<\n
glimber-break SUB-PARA
glimber-break BREAKSUB if $cob("LK-I") == 2
glimber-break NO-SUCH-PARA
set breakpoint pending off
glimber-break SUB-PARA OF BREAKSUB
set breakpoint pending auto
info breakpoints
run > program.out
print $cob("LK-I")
delete 1
continue
print $cob("LK-I")
python print([(b.number, b.pending, b.hit_count) for b in gdb.breakpoints()])
echo >>>\n
continue
