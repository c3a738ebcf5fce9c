      * SPDX-License-Identifier: MIT
      * A PERFORM UNTIL on a COMP-5 item: its test runs cob_cmp_u32, one
      * of the helpers cobc inlines from the program's .c.h.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPINL.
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
           PERFORM VARYING IDX FROM 1 BY 1 UNTIL IDX > 3
               ADD 1 TO COUNTER
           END-PERFORM.
