# What the commands say where nothing of a program can be shown, and their
# help and settings; every message starts with the command's name.
python import subprocess
echo <<<\n
glimber-print WS-I
python print([l for l in gdb.execute("help glimber", to_string=True).splitlines() if l.startswith("Related commands")][0])
glimber-auto
glimber-auto ON 2
glimber-auto
glimber-auto Off
glimber-auto
glimber-auto maybe
glimber-auto on x
glimber-print ""
show glimber
echo >>>\n
python gdb.Breakpoint("where_main.cbl:38").silent = True
run > program.out
echo <<<\n
continue &
glimber
glimber-print WS-I
echo >>>\n
interrupt
python import time; time.sleep(1)
kill
python subprocess.run(["cobc", "-x", "-o", "nodebug", "where_main.cbl", "where_sub.cbl"], check=True)
file nodebug
break WHERESUB_
run > /dev/null
echo <<<\n
glimber
glimber-print LK-I
echo >>>\n
kill
