      * SPDX-License-Identifier: MIT
      * A watched item changed inside a PERFORM stepped over, and a
      * LOCAL-STORAGE item of a CALLed program watched to its return.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPWATCH.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 ITEM          PIC 9(4) VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY "ITEM-0=" ITEM
           PERFORM ADD-ONE 2 TIMES
           DISPLAY "ITEM-2=" ITEM
           CALL "STEPWSUB"
           STOP RUN.
       ADD-ONE.
           ADD 1 TO ITEM
           DISPLAY "ITEM-" ITEM "=" ITEM.
       END PROGRAM STEPWATCH.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPWSUB.
       DATA DIVISION.
       LOCAL-STORAGE SECTION.
       01 L-COUNT       PIC 9(3) VALUE 7.
       PROCEDURE DIVISION.
           DISPLAY "L-COUNT-0=" L-COUNT
           ADD 2 TO L-COUNT
           DISPLAY "L-COUNT-1=" L-COUNT
           GOBACK.
       END PROGRAM STEPWSUB.
