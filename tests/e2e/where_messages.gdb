# What the commands say where nothing of a program can be shown, and their
# help and settings; every message starts with the command's name.
python import subprocess
echo <<<\n
glimber-print WS-I
python text = gdb.execute("help glimber", to_string=True); lines = gdb.execute("apropos glimber", to_string=True)
python print([line for line in text.splitlines() if line.startswith("Related commands")][0])
# What GDB lists of ours is all named in "help glimber", and each first help line is a sentence.
python listed = [line.split(" -- ", 1) for line in lines.splitlines() if " -- " in line]
python written = lambda name: name.replace("function ", "$").replace("show ", "set ").replace("tui ", "")
python print("help glimber leaves out:", [name for name, _ in listed if written(name) not in text])
python print("first lines no sentence:", [n for n, f in listed if not (f[:1].isupper() and f.endswith("."))])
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
# Stepping would find no COBOL line to stop at: it is refused as well.
glimber-next
glimber-step
echo >>>\n
kill
