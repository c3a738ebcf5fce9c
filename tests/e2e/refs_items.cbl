      * SPDX-License-Identifier: MIT
      * Items named with data-name and index-name subscripts and with
      * reference modification, for $cob, glimber-set and glimber-watch:
      * what the program DISPLAYs is what they must show and store.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. REFSITEMS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-I             PIC 99 VALUE 0.
       01 WS-TAB.
          05 WS-ELT        PIC 9(3) OCCURS 5 INDEXED BY ELT-IX.
       01 WS-NAME          PIC X(8) VALUE "ABCDEFGH".
       01 WS-TWIN          PIC X(8).
       PROCEDURE DIVISION.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 5
               COMPUTE WS-ELT(WS-I) = WS-I * 11
           END-PERFORM
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 5
               DISPLAY "WS-ELT(" WS-I ")=" WS-ELT(WS-I)
           END-PERFORM
           MOVE 2 TO WS-I
           SET ELT-IX TO 4
           DISPLAY "NAME-PART-3=" WS-NAME(WS-I:3)
           DISPLAY "NAME-PART-2=" WS-NAME(WS-I:2)
      * The breakpoint of refs_items.gdb where it sets and watches.
           DISPLAY "READY"
           DISPLAY "SET-ELT-2=" WS-ELT(2)
           DISPLAY "SET-ELT-5=" WS-ELT(5)
           DISPLAY "SET-NAME=" WS-NAME
           DISPLAY "SET-NAME-PART-2=" WS-NAME(2:2)
      * What glimber-set stored, against the same MOVEs made here.
           MOVE "ABCDEFGH" TO WS-TWIN
           MOVE "xyz" TO WS-TWIN(2:3)
           MOVE 42 TO WS-TWIN(7:2)
           IF WS-TWIN = WS-NAME
               DISPLAY "NAME-SAME=YES"
           ELSE
               DISPLAY "NAME-SAME=NO " WS-TWIN
           END-IF
      * WS-I changes, the watched occurrence does not.
           MOVE 4 TO WS-I
           MOVE 7 TO WS-ELT(WS-I)
           DISPLAY "MOVED-ELT-4=" WS-ELT(4)
           MOVE 8 TO WS-ELT(2)
           DISPLAY "WATCH-ELT-2=" WS-ELT(2)
           MOVE "QQ" TO WS-NAME(2:2)
           DISPLAY "WATCH-NAME-PART-2=" WS-NAME(2:2)
           STOP RUN.
