       IDENTIFICATION DIVISION.
       PROGRAM-ID. ORDERS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT ORDER-FILE ASSIGN TO "orders.dat"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  ORDER-FILE.
       01  ORDER-LINE-IN          PIC X(40).
       WORKING-STORAGE SECTION.
       COPY ordline.
       01  TOTALS.
           05  ORD-ID             PIC 9(6).
           05  TOTAL-DUE          PIC S9(7)V99 VALUE 0.
               88  NOTHING-DUE    VALUE ZERO.
               88  SMALL-DUE      VALUE 0.01 THRU 100.
           05  TOTAL-TEXT REDEFINES TOTAL-DUE PIC X(9).
       LOCAL-STORAGE SECTION.
       01  LS-PASS                PIC 9(3) VALUE 0.
       01  LS-NOTE                PIC X(10).
       LINKAGE SECTION.
       01  LK-ORDER-NO            PIC 9(6).
       01  LK-RESULT.
           05  LK-CODE            PIC X(2).
           05  LK-AMOUNT          PIC S9(7)V99 COMP-3.
       PROCEDURE DIVISION USING LK-ORDER-NO LK-RESULT.
           MOVE LK-ORDER-NO TO ORD-ID OF ORDER-REC
           ADD 1 TO LS-PASS
           DISPLAY ORD-ID OF ORDER-REC LINE-QTY(1) LS-NOTE
           IF ORD-OPEN OR SMALL-DUE
               MOVE "OK" TO LK-CODE
           END-IF
           MOVE TOTAL-DUE TO LK-AMOUNT
           CALL "SHIPPING"
           GOBACK.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHIPPING.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  SHIP-REC.
           05  ORD-ID             PIC 9(4).
           05  SHIP-DAYS          PIC 99 VALUE 3.
       PROCEDURE DIVISION.
           DISPLAY ORD-ID OF SHIP-REC SHIP-DAYS
           GOBACK.
       END PROGRAM SHIPPING.
       END PROGRAM ORDERS.
