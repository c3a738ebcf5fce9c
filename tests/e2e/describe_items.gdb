# How items are defined: of a copybook, in and of a table under OCCURS
# DEPENDING ON, an index name, REDEFINES, a condition name, SIGN and SYNC.
python gdb.Breakpoint("values_bytes.cbl:68").silent = True
run > program.out
echo <<<\n
glimber-describe ORD-QTY
glimber-describe ord-line
glimber-describe ORD-DONE
glimber-describe ORD-IX
glimber-describe PACKED-X
glimber-describe ZONED-LS
glimber-describe SYNC-B
glimber-describe CODE-N IN PART-B
glimber-describe NUM-FLOAT
glimber-describe ORD-NOTE
glimber-describe AMOUNT
glimber-describe ORDER-REC
glimber-describe CODE-N
glimber-describe NO-SUCH
glimber-describe AMOUNT(1)
glimber-describe
complete glimber-describe ord-
complete glimber-print -x NUM-N
echo >>>\n
continue
