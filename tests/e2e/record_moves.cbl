      * Statements to go back over: MOVEs, PERFORMs of a paragraph, and
      * the values DISPLAYed before and after they change.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. RECMOVES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-A          PIC X(8) VALUE "FIRST".
       01 WS-N          PIC 9(4) VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY "OLD=" WS-A
           MOVE 5 TO WS-N
           PERFORM ADD-PARA
           MOVE "SECOND" TO WS-A
           ADD 1 TO WS-N
           PERFORM ADD-PARA
           MOVE 7 TO WS-N
           DISPLAY "NEW=" WS-A
           DISPLAY "N=" WS-N
           STOP RUN.
       ADD-PARA.
           ADD 2 TO WS-N
           ADD 3 TO WS-N.
