       >>SOURCE FORMAT IS FREE
*> A CALLed program in free form: its LINKAGE comes from the caller.
IDENTIFICATION DIVISION.
PROGRAM-ID. VALUESSUB.
ENVIRONMENT DIVISION.
INPUT-OUTPUT SECTION.
FILE-CONTROL.
    SELECT report-file ASSIGN TO "values-report.txt"
        ORGANIZATION LINE SEQUENTIAL.
DATA DIVISION.
FILE SECTION.
FD report-file.
01 report-line    PIC X(12).
WORKING-STORAGE SECTION.
01 sub-calls      PIC 9(3) VALUE 1.
LOCAL-STORAGE SECTION.
01 local-count    PIC S9(4) COMP VALUE -7.
01 local-text     PIC X(6) VALUE 'it\s'.
LINKAGE SECTION.
01 lk-amount      PIC S9(7)V99 COMP-3.
01 lk-record.
   05 lk-id       PIC 9(5).
   05 lk-name     PIC X(10).
01 lk-missing     PIC X(4).
PROCEDURE DIVISION USING lk-amount lk-record lk-missing.
show-linkage.
    MOVE "first line" TO report-line
    DISPLAY "REPORT-LINE=" report-line
    DISPLAY "SUB-CALLS=" sub-calls
    DISPLAY "LOCAL-COUNT=" local-count
    DISPLAY "LOCAL-TEXT=" local-text
    DISPLAY "LK-AMOUNT=" lk-amount
    DISPLAY "LK-ID=" lk-id
    DISPLAY "LK-NAME=" lk-name
    DISPLAY "LK-RECORD=" lk-record
    *> Stop here, where values_main.gdb looks at the items.
    ADD 1 TO sub-calls
    CALL "VALUESNEST" USING lk-id
    GOBACK.

IDENTIFICATION DIVISION.
PROGRAM-ID. VALUESNEST.
*> Nested: its SUB-CALLS is not the one of the program around it.
DATA DIVISION.
WORKING-STORAGE SECTION.
01 nest-text      PIC X(5) VALUE "inner".
01 sub-calls      PIC 9 VALUE 9.
LINKAGE SECTION.
01 nest-id        PIC 9(5).
PROCEDURE DIVISION USING nest-id.
    DISPLAY "NEST-TEXT=" nest-text
    DISPLAY "NEST-SUB-CALLS=" sub-calls
    DISPLAY "NEST-ID=" nest-id
    *> Stop here too.
    GOBACK.
END PROGRAM VALUESNEST.
END PROGRAM VALUESSUB.
