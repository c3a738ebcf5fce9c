# The first build runs to its end; STAMP#1 is when it was compiled.
run > program.out
shell sh "@SOURCE@/module_stamp.sh" values_stale.c >> program.out
# The program is rebuilt (STAMP#2) from another source in another folder, and
# what cobc generated there is removed: beside the new executable are the
# first build's generated files.
shell sleep 1.1 && mkdir elsewhere && cp "@SOURCE@/values_stale_v2.cbl" elsewhere/values_stale.cbl && cd elsewhere && cobc -g -x -o ../stale values_stale.cbl && sh "@SOURCE@/module_stamp.sh" values_stale.c >> ../program.out && grep "^#define[[:space:]]*COB_MODULE_\(DATE\|TIME\)" values_stale.c > ../v2.stamp && rm values_stale.c values_stale.c.h values_stale.c.l.h values_stale.i
python gdb.Breakpoint("values_stale.cbl:12").silent = True
run >> program.out
echo <<<\n
glimber 3
glimber-print WS-A
echo >>>\n
# As if both builds were made within one second: the first build's files
# with the second's stamp. Their storage sizes tell them apart.
shell cp -p values_stale.c first.c && sed -i '/^#define[[:space:]]*COB_MODULE_\(DATE\|TIME\)/d' values_stale.c && sed -i '1r v2.stamp' values_stale.c
echo <<<\n
glimber 3
echo >>>\n
shell mv first.c values_stale.c
# Rebuilt (STAMP#3) from its own source while GDB holds the other build's process.
shell sleep 1.1 && cobc -g -x -o stale values_stale.cbl && sh "@SOURCE@/module_stamp.sh" values_stale.c >> program.out
echo <<<\n
glimber 3
echo >>>\n
# Run again, the process is of the files beside it.
run >> program.out
echo <<<\n
glimber 3
glimber-print WS-C
echo >>>\n
kill
