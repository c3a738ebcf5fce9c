      * SPDX-License-Identifier: MIT
      * The -cobol- MI commands: groups, a table of 10,000, a table of
      * two dimensions, 88s, LOCAL-STORAGE, a FILE record, PERFORMs in
      * sections, and a CALL whose LINKAGE is the caller's record.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. MICMDS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO "mi_commands.dat"
               ORGANIZATION LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  OUT-FILE.
       01  OUT-REC             PIC X(20).
       WORKING-STORAGE SECTION.
       01  CUST-REC.
           05  CUST-ID         PIC 9(5) VALUE 42.
           05  CUST-NAME       PIC X(12) VALUE "ACME".
           05  CUST-STATUS     PIC X VALUE "A".
               88  CUST-ACTIVE VALUE "A".
               88  CUST-CLOSED VALUE "C".
           05  CUST-BAL        PIC S9(5)V99 COMP-3 VALUE -123.45.
       01  BIG-TABLE.
           05  BIG-EL          PIC 9(5) OCCURS 10000.
       01  GRID.
           05  GRID-ROW        OCCURS 3.
               10  GRID-CELL   PIC X(2) OCCURS 2.
       01  WS-I                PIC 9(5) VALUE 0.
       77  WS-COUNT            PIC 9(3) VALUE 7.
       LOCAL-STORAGE SECTION.
       01  LS-TEMP             PIC X(4) VALUE "TEMP".
       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       START-HERE.
           PERFORM FILL-TABLE
           PERFORM SHOW-STATE
           MOVE 3 TO WS-I
           PERFORM INNER-PARA
           CALL "MICMDSSUB" USING CUST-REC
           DISPLAY "CUST-NAME-AFTER=" CUST-NAME
           STOP RUN.
       WORK-PARAS SECTION.
       FILL-TABLE.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 10000
               MOVE WS-I TO BIG-EL (WS-I)
           END-PERFORM
           MOVE "a1" TO GRID-CELL (1, 1)
           MOVE "a2" TO GRID-CELL (1, 2)
           MOVE "b1" TO GRID-CELL (2, 1)
           MOVE "b2" TO GRID-CELL (2, 2)
           MOVE "c1" TO GRID-CELL (3, 1)
           MOVE "c2" TO GRID-CELL (3, 2).
       SHOW-STATE.
           DISPLAY "CUST-REC=" CUST-REC
           DISPLAY "CUST-ID=" CUST-ID
           DISPLAY "CUST-NAME=" CUST-NAME
           DISPLAY "CUST-STATUS=" CUST-STATUS
           DISPLAY "CUST-BAL=" CUST-BAL
           IF CUST-ACTIVE DISPLAY "CUST-ACTIVE=true"
           ELSE DISPLAY "CUST-ACTIVE=false" END-IF
           IF CUST-CLOSED DISPLAY "CUST-CLOSED=true"
           ELSE DISPLAY "CUST-CLOSED=false" END-IF
           DISPLAY "BIG-EL(1)=" BIG-EL (1)
           DISPLAY "BIG-EL(3)=" BIG-EL (3)
           DISPLAY "BIG-EL(5001)=" BIG-EL (5001)
           DISPLAY "BIG-EL(5002)=" BIG-EL (5002)
           DISPLAY "BIG-EL(10000)=" BIG-EL (10000)
           DISPLAY "GRID-CELL(2,1)=" GRID-CELL (2, 1)
           DISPLAY "GRID-CELL(2,2)=" GRID-CELL (2, 2)
           DISPLAY "GRID-ROW(2)=" GRID-ROW (2)
           DISPLAY "LS-TEMP=" LS-TEMP
           DISPLAY "WS-COUNT=" WS-COUNT.
       INNER-PARA.
           ADD 1 TO WS-COUNT
           DISPLAY "WS-COUNT-1=" WS-COUNT
           DISPLAY "BIG-EL(WS-I)=" BIG-EL (WS-I)
           DISPLAY "WS-I=" WS-I.
