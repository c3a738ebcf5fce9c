      * SPDX-License-Identifier: MIT
      * The program the DAP tests debug: a group, a table, a condition
      * name, nested PERFORMs and a CALL of a module the CALL loads.
      * What it DISPLAYs is what the debugger must have shown or stored.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DAPMAIN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-REC.
          05 WS-NAME       PIC X(8) VALUE "ADA".
          05 WS-TOTAL      PIC 9(5)V99 VALUE 12.5.
          05 WS-COUNT      PIC S9(4) COMP VALUE 3.
       01 WS-TABLE.
          05 WS-ELT        PIC 9(3) OCCURS 5.
       01 WS-I             PIC 99 VALUE 0.
       01 WS-STATE         PIC X VALUE "N".
          88 WS-DONE       VALUE "Y".
       01 WS-CALLS         PIC 9 VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM FILL-PARA
           DISPLAY "ELT-3=" WS-ELT(3)
           PERFORM OUTER-PARA
           DISPLAY "NAME=" WS-NAME
           DISPLAY "TOTAL=" WS-TOTAL
           DISPLAY "COUNT=" WS-COUNT
           CALL "dapsub" USING WS-CALLS
           DISPLAY "CALLS=" WS-CALLS
           MOVE "Y" TO WS-STATE
           DISPLAY "STATE=" WS-STATE
           STOP RUN.
       FILL-PARA.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 5
               COMPUTE WS-ELT(WS-I) = WS-I * 11
           END-PERFORM.
       OUTER-PARA.
           ADD 1 TO WS-COUNT
           PERFORM INNER-PARA
           ADD 1 TO WS-COUNT.
       INNER-PARA.
           ADD 2.5 TO WS-TOTAL OF WS-REC
           MOVE WS-TOTAL TO WS-ELT(1).
