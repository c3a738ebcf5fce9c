# Stops where the program has displayed its items holding what MOVEs leave
# (68), where it has put in bytes no MOVE leaves and displayed them (84), and
# at the next line, with glimber-auto on.
python gdb.Breakpoint("values_bytes.cbl:68").silent = True
python gdb.Breakpoint("values_bytes.cbl:84").silent = True
python gdb.Breakpoint("values_bytes.cbl:85").silent = True
run > program.out
echo <<<\n
glimber-print -x ZONED-U
glimber-print ZONED-U
glimber-print -x ZONED-T
glimber-print -x ZONED-L
glimber-print -x ZONED-TS
glimber-print -x ZONED-LS
glimber-print -x PACKED
glimber-print -x NUM-BIN
glimber-print -x NUM-NATIVE
glimber-print -x NUM-FLOAT
glimber-print -x TEXT-ITEM
glimber-print -x NAT-ITEM
glimber-print -x AMOUNT
glimber-print -x AMOUNT(2)
glimber-print -x AMOUNTS(4:3)
glimber-print -x AMOUNT(ORD-COUNT)
glimber-print -x AMOUNT(ORD-COUNT + 5)
glimber-print -x CODE-N OF PART-A
glimber-print -x CODE-N IN PART-B
glimber-print -x ORD-OPEN
glimber-print -x
glimber-print -y ZONED-U
echo >>>\n
continue
echo <<<\n
glimber-print ZONED-U
glimber-print ZONED-T
glimber-print ZONED-L
glimber-print ZONED-TS
glimber-print ZONED-LS
glimber-print PACKED
glimber-print -x PACKED
glimber-print NUM-BIN
glimber-print -x NUM-NATIVE
glimber-print NUM-FLOAT
glimber-print AMOUNT
glimber-print AMOUNT(2)
glimber-print -x AMOUNT(2)
glimber-print CODE-N OF PART-A
glimber-print CODE-N OF PART-B
glimber 0
print $cob("PACKED")
print $cob("NUM-NATIVE")
print $cob("AMOUNT(3)")
print $cob_item("PACKED")
echo >>>\n
glimber-auto on 1
echo <<<\n
continue
echo >>>\n
glimber-auto off
continue
