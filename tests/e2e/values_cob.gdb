# The cob_field printer and $cob(): values against what the program DISPLAYs.
# The f_N are the fields cobc 3.1 generates for values_main.cbl's items
# (their comments in values_main.c.l.h name them).
# A condition on the loop that DISPLAYs MONTH-NAME(I): it must stop once,
# at the eleventh time round.
break values_main.cbl:109 if $cob("I") > 10
python gdb.Breakpoint("values_main.cbl:136").silent = True
run > program.out
echo <<<\n
print $cob("I")
print $cob("MONTH-NAME(11)")
python print("hits:", gdb.breakpoints()[0].hit_count, gdb.breakpoints()[0].condition)
delete 1
continue
print f_8
print &f_9
print *&f_13
print f_14
print (cob_field *) &f_16
print f_18
print f_22
print f_27
print f_29
print f_31
print f_38
print (cob_field *) 0
print (cob_field *) 8
print $cob("num-unsigned")
print $cob("NUM-SIGNED")
print $cob("NUM-COMP3")
print $cob("NUM-BINARY")
print $cob("NUM-TRAIL")
print $cob("NUM-COMP5")
print $cob("NUM-DOUBLE-S")
print $cob("NUM-DOUBLE-U")
print $cob("NUM-CHAR-S")
print $cob("GRID-CELL(2, 1)")
print $cob("AMOUNT OF SUPPLIER-REC")
print $cob("NUM-FLOAT-LONG")
print $cob("CUST-NAME")
print $cob("MONTH-NAME(12)")
print $cob("TEXT-ODD")
print $cob("COMFORTABLE") ? "true" : "false"
print $cob("FLAG-ON(2)") ? "true" : "false"
print $cob("NUM-SIGNED") < -123.4 && $cob("NUM-SIGNED") > -123.5
print $_streq($cob("MONTH-NAME(1)"), "JAN")
print $cob("NO-SUCH-ITEM")
print $cob("AMOUNT")
print $cob("MONTH-NAME")
print $cob("MONTH-NAME(13)")
print $cob("TEXT-ODD(1)")
print $cob("LK-BUFFER")
print $cob(42)
print $cob()
print $cob("GRID-CELL OF")
display $cob("STEP-COUNT")
display f_31
# A batch session shows new displays only when asked (or at the next stop).
display
echo >>>\n
kill
