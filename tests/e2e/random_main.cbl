      * The program of the randomized sessions: every statement that
      * changes a watched item is followed by a DISPLAY of it, so that
      * what a glimber-watch reports can be held to what the program says.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. RANDMAIN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 W-COUNT       PIC 9(4) VALUE 0.
       01 W-TOTAL       PIC S9(5)V99 COMP-3 VALUE 0.
       01 W-NAME        PIC X(8) VALUE "START".
       01 W-FLAG        PIC X VALUE "N".
           88 W-DONE    VALUE "Y".
       01 W-TABLE.
           05 W-ELT     PIC 9(3) OCCURS 4 VALUE 0.
       01 W-I           PIC 9 VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY "W-COUNT=" W-COUNT
           DISPLAY "W-TOTAL=" W-TOTAL
           DISPLAY "W-NAME=" W-NAME
           DISPLAY "W-FLAG=" W-FLAG
           PERFORM ROUND-PARA 6 TIMES
           MOVE "Y" TO W-FLAG
           DISPLAY "W-FLAG=" W-FLAG
           CALL "RANDSUB" USING W-COUNT
           DISPLAY "W-COUNT=" W-COUNT
           PERFORM FINAL-PARA
           STOP RUN.
       ROUND-PARA.
           ADD 1 TO W-COUNT
           DISPLAY "W-COUNT=" W-COUNT
           PERFORM ADD-PARA
           PERFORM VARYING W-I FROM 1 BY 1 UNTIL W-I > 4
               ADD W-I TO W-ELT(W-I)
           END-PERFORM
           IF W-COUNT = 3
               MOVE "THIRD" TO W-NAME
               DISPLAY "W-NAME=" W-NAME
           END-IF.
       ADD-PARA.
           ADD 1.25 TO W-TOTAL
           DISPLAY "W-TOTAL=" W-TOTAL.
       FINAL-PARA.
           SUBTRACT 2 FROM W-TOTAL
           DISPLAY "W-TOTAL=" W-TOTAL
           MOVE "END" TO W-NAME
           DISPLAY "W-NAME=" W-NAME.
       END PROGRAM RANDMAIN.
