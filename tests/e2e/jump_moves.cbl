      * Statements to skip and to run again: each DISPLAYs that it ran.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. JUMPS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 COUNTER       PIC 9(4) VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY "STEP=A"
           ADD 1 TO COUNTER
           DISPLAY "STEP=B"
           DISPLAY "STEP=C"
           PERFORM WORK-PARA
           DISPLAY "STEP=D"
           DISPLAY "COUNTER=" COUNTER
           STOP RUN.
       WORK-PARA.
           DISPLAY "STEP=W1"
           ADD 10 TO COUNTER
           DISPLAY "STEP=W2".
       OTHER-PARA.
           DISPLAY "STEP=O"
           DISPLAY "COUNTER=" COUNTER
           GO TO LAST-PARA.
       UNREACHED-PARA.
           DISPLAY "STEP=U".
       LAST-PARA.
           EXIT.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. NESTED.
       PROCEDURE DIVISION.
       NEST-PARA.
           DISPLAY "STEP=N".
       END PROGRAM NESTED.
       END PROGRAM JUMPS.
