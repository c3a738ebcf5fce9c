       IDENTIFICATION DIVISION.
       PROGRAM-ID. WATCHBENCH.
      * A loop of simple statements that leave the watched items alone
      * until the last statement before the end.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-I              PIC 9(7) VALUE 0.
       01 WS-TOTAL          PIC 9(9) VALUE 0.
       01 WS-SMALL          PIC S9(5) VALUE 0.
       01 WS-LONG           PIC X(200) VALUE SPACES.
       PROCEDURE DIVISION.
           DISPLAY "START"
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 20000
               ADD 3 TO WS-TOTAL
               ADD 1 TO WS-TOTAL
           END-PERFORM
           MOVE 1 TO WS-SMALL
           MOVE "X" TO WS-LONG
           DISPLAY "END"
           STOP RUN.
