       >>SOURCE FORMAT IS FREE
*> A CALLed program in free form: its LINKAGE comes from the caller.
IDENTIFICATION DIVISION.
PROGRAM-ID. VALUESSUB.
DATA DIVISION.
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
    DISPLAY "SUB-CALLS=" sub-calls
    DISPLAY "LOCAL-COUNT=" local-count
    DISPLAY "LOCAL-TEXT=" local-text
    DISPLAY "LK-AMOUNT=" lk-amount
    DISPLAY "LK-ID=" lk-id
    DISPLAY "LK-NAME=" lk-name
    DISPLAY "LK-RECORD=" lk-record
    *> Stop here, where values_main.gdb looks at the items.
    ADD 1 TO sub-calls
    GOBACK.
