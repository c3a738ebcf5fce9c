      * SPDX-License-Identifier: MIT
      * A program that waits, for the DAP test that attaches to it: it
      * ends when WS-ROUND passes 600, or at once when the debugger sets it.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DAPWAIT.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-ROUND         PIC 9(6) VALUE 0.
       PROCEDURE DIVISION.
       WAIT-PARA.
           PERFORM UNTIL WS-ROUND > 600
               ADD 1 TO WS-ROUND
               CALL "C$SLEEP" USING 1
           END-PERFORM
           DISPLAY "ROUND=" WS-ROUND
           STOP RUN.
