      * SPDX-License-Identifier: MIT
      * CALLed by mi_commands.cbl with its CUST-REC.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. MICMDSSUB.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  SUB-CALLS           PIC 9(3) VALUE 0.
       LINKAGE SECTION.
       01  LK-REC.
           05  LK-ID           PIC 9(5).
           05  LK-NAME         PIC X(12).
           05  LK-STATUS       PIC X.
               88  LK-ACTIVE   VALUE "A".
           05  LK-BAL          PIC S9(5)V99 COMP-3.
       PROCEDURE DIVISION USING LK-REC.
       SUB-PARA.
           ADD 1 TO SUB-CALLS
           DISPLAY "LK-ID=" LK-ID
           DISPLAY "LK-NAME=" LK-NAME
           DISPLAY "SUB-CALLS=" SUB-CALLS
           DISPLAY "LK-STATUS=" LK-STATUS
           GOBACK.
