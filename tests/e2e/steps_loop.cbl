      * A PERFORM that runs far longer than any test waits: Ctrl-C must
      * stop the stepping command in it and leave GDB usable.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPLOOP.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 COUNTER       PIC 9(9) VALUE 0.
       01 IDX           PIC 9(9) COMP-5 VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM LONG-PARA
           DISPLAY "COUNTER=" COUNTER
           STOP RUN.
       LONG-PARA.
           PERFORM VARYING IDX FROM 1 BY 1 UNTIL IDX > 4000000000
               ADD 1 TO COUNTER
           END-PERFORM.
