# One resident glimber-rw answers every question; killed, it is replaced and
# the question still answered; nothing of it is left once GDB quits.
break fixed_form.cbl:14
run > program.out
echo <<<\n
glimber -names 0
glimber -names 1
python import os, glimber_gdb.rw.resident_tool as r; pids = [p.pid for p in r._running.values()]; print("resident processes:", len(pids))
python open("resident.pids", "w").write(" ".join(map(str, pids)) + "\n"); os.kill(pids[0], 9)
glimber -names 2
python print("resident processes:", len(r._running))
glimber -names 3
python pids = [p.pid for p in r._running.values()]; print("resident processes:", len(pids)); open("resident.pids", "a").write(" ".join(map(str, pids)) + "\n")
echo >>>\n
kill
echo <<<\n
python print("after kill:", len(r._running))
echo >>>\n
