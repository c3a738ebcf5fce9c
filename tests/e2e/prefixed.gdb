# COPY ... REPLACING makes the copybooks' :PFX: and X- names others: the
# names as the copybook writes them find the items they became.
python gdb.Breakpoint("pfxproc.cpy:4").silent = True
python gdb.Breakpoint("leadproc.cpy:2").silent = True
python gdb.Breakpoint("prefixed.cbl:12").silent = True
run > program.out
echo <<<\n
glimber 1
glimber-print :pfx:-count
glimber-print :PFX:-NAME(2:3)
glimber-print :PFX:-AMT(:pfx:-I)
glimber-print WS-COUNT
continue
glimber 0
continue
glimber-print X-TOTAL
glimber-print :PFX:-COUNT
glimber-print :PFX:-NOTHING
echo >>>\n
continue
