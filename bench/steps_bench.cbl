      * The stepping bench: blocks of simple statements, then a
      * paragraph of 100,000 statements PERFORMed twice.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPBENCH.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 COUNTER       PIC 9(9) VALUE 0.
       01 IDX           PIC 9(9) COMP-5 VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           ADD 1 TO COUNTER
           PERFORM BIG-PARA
           PERFORM BIG-PARA
           DISPLAY "COUNTER=" COUNTER
           STOP RUN.
       BIG-PARA.
           PERFORM VARYING IDX FROM 1 BY 1 UNTIL IDX > 100000
               ADD 1 TO COUNTER
           END-PERFORM.
