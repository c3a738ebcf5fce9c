# $cob, glimber-set and glimber-watch take the references glimber-print
# takes; each is checked against what refs_items.cbl DISPLAYs.
# A condition whose subscript is a data name follows it at each round: it
# stops once, at the first element above 30, the third.
break refs_items.cbl:19 if $cob("WS-ELT(WS-I)") > 30
python gdb.Breakpoint("refs_items.cbl:26").silent = True
run > program.out
echo <<<\n
print $cob("WS-I")
print $cob("WS-ELT(WS-I)")
python print("hits:", gdb.breakpoints()[0].hit_count)
delete 1
continue
print $cob("WS-ELT(ELT-IX)")
print $cob("WS-ELT(WS-I + 1)")
print $cob("WS-NAME(WS-I:3)")
print $_streq($cob("WS-NAME(WS-I:)"), "BCDEFGH")
# Both commands complete data names, in a subscript too.
complete glimber-set WS-E
complete glimber-watch -statements WS-ELT(WS-N
complete glimber-print WS-
complete glimber -
# The same mistake says the same in each command but for its name.
glimber-print WS-ELT(WS-I + 9)
print $cob("WS-ELT(WS-I + 9)")
glimber-set WS-ELT(WS-I + 9) = 1
glimber-watch WS-ELT(WS-I + 9)
glimber-print WS-ELT(NO-SUCH)
print $cob("WS-ELT(NO-SUCH)")
glimber-set WS-ELT(NO-SUCH) = 1
glimber-watch WS-ELT(NO-SUCH)
print $cob("WS-NAME(WS-I:9)")
glimber-set WS-NAME(WS-I:9) = "A"
print $cob("WS-ELT")
glimber-set WS-ELT = 1
glimber-watch WS-ELT
print $cob_item("WS-NAME(1:2)")
print $cob_item("WS-ELT(WS-I)")
print $cob_item("WS-ELT(WS-I + 9)")
glimber-set WS-ELT(WS-I) = 5
glimber-set WS-ELT(ELT-IX + 1) = 9
glimber-set WS-NAME(WS-I:3) = "xyz"
glimber-set WS-NAME(7:2) = 42
glimber-print WS-NAME
# A watch's data-name subscript is read once, when it is set (WS-I is 2).
python print(gdb.execute("glimber-watch -statements WS-ELT(WS-I)", to_string=True).splitlines()[-1].split(",")[0])
python print(gdb.execute("glimber-watch -statements WS-NAME(WS-I:2)", to_string=True).splitlines()[-1].split(",")[0])
# WS-I becomes 4 and WS-ELT(4) changes first: no stop for that.
continue
print $cob("WS-ELT(WS-I)")
continue
echo >>>\n
continue
echo <<<\n
shell grep -a NAME-SAME= program.out
echo >>>\n
