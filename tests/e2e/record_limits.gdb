# A program started unready cannot be recorded and is told why; run again
# ready (the user's own GLIBC_TUNABLES kept), a tiny log is said to be full.
set glimber record-ready off
python gdb.Breakpoint("record_moves.cbl:12").silent = True
python gdb.Breakpoint("record_moves.cbl:17").silent = True
run > program.out
echo <<<\n
glimber-reverse-next
glimber-record
show environment GLIBC_TUNABLES
set environment GLIBC_TUNABLES=glibc.malloc.check=0
set glimber record-ready on
show environment GLIBC_TUNABLES
show glimber record-ready
echo >>>\n
run > program.out
echo <<<\n
set glimber record-max 100
show glimber record-max
glimber-record
glimber-record
continue
python print([l for l in gdb.execute("info record", to_string=True).splitlines() if l.startswith("Log contains")])
glimber-last-change NO-SUCH-ITEM
echo >>>\n
