# glimber-break on a paragraph in two programs, a section, a qualified
# paragraph, a PROGRAM-ID and names that are nowhere; each stop in turn. The
# stepping commands' refusals; completion of the names.
set print frame-arguments none
echo <<<\n
glimber-step
complete glimber-break inn
complete glimber-break INNER-PARA OF WORK-SECTION OF STEPS
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("glimber-break FINISH-PARA", to_string=True)))
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("glimber-break work-section", to_string=True)))
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("glimber-break START-HERE IN MAIN-SECTION OF STEPMAIN", to_string=True)))
python import re; gdb.write(re.sub(r"0x[0-9a-f]+", "ADDR", gdb.execute("glimber-break STEPSUB", to_string=True)))
glimber-break INNER-PARA OF MAIN-SECTION
glimber-break NO-SUCH-PARA
glimber-break STEPSUB OF STEPMAIN
glimber-break SUB-PARA OF
run > program.out
glimber-step 0
glimber-next two
glimber-finish 1
continue
continue
continue
continue
echo >>>\n
