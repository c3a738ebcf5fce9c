       >>SOURCE FORMAT IS FREE
*> Stepping in free form: a PERFORM UNTIL of a section, nested IFs and an
*> inline PERFORM TIMES.
IDENTIFICATION DIVISION.
PROGRAM-ID. STEPFREE.
DATA DIVISION.
WORKING-STORAGE SECTION.
01 amount       PIC 9(3) VALUE 0.
01 rounds      PIC 9(3) VALUE 0.
PROCEDURE DIVISION.
main-para.
    PERFORM count-section UNTIL rounds = 2
    PERFORM 2 TIMES
        ADD 5 TO amount
        ADD 1 TO rounds
    END-PERFORM
    IF amount > 10
        IF rounds = 4
            DISPLAY "AMOUNT=" amount
        ELSE
            DISPLAY "ODD"
        END-IF
    END-IF
    STOP RUN.
count-section SECTION.
count-first.
    ADD 1 TO rounds.
count-second.
    ADD rounds TO amount.
