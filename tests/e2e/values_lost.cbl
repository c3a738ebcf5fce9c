       IDENTIFICATION DIVISION.
       PROGRAM-ID. VALUESLOST.
      * Records that share storage with another one: the records of files
      * in one SAME RECORD AREA, a LINKAGE record another one REDEFINES;
      * and bad or no data: a count holding spaces, PIC P alone.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT F1 ASSIGN TO "f1.dat" ORGANIZATION LINE SEQUENTIAL.
           SELECT F2 ASSIGN TO "f2.dat" ORGANIZATION LINE SEQUENTIAL.
       I-O-CONTROL.
           SAME RECORD AREA FOR F1 F2.
       DATA DIVISION.
       FILE SECTION.
       FD  F1.
       01  R1.
           05  R1-N    PIC 9(3).
           05  R1-X    PIC X(5).
       FD  F2.
       01  R2.
           05  R2-X    PIC X(2).
           05  R2-N    PIC 9(3).
       WORKING-STORAGE SECTION.
       01  W-A         PIC 9 VALUE 7.
       01  W-B         PIC 9 VALUE 4.
       01  CNT         PIC 99 VALUE 3.
       01  CNT-X REDEFINES CNT PIC XX.
       01  GRP.
           05  G-HEAD  PIC X(2) VALUE "HD".
           05  G-T     PIC X OCCURS 0 TO 5 DEPENDING ON CNT.
       01  NO-DIGITS   PIC P.
       PROCEDURE DIVISION.
           MOVE "AB" TO R2-X
           MOVE 123 TO R2-N
           MOVE "ABCDE" TO GRP(3:5)
           MOVE SPACES TO CNT-X
           DISPLAY "R2-N=" R2-N
           DISPLAY "R2-X=" R2-X
           DISPLAY "R1=" R1
           DISPLAY "GRP=" GRP
           DISPLAY "NO-DIGITS=" NO-DIGITS
           DISPLAY "W-A=" W-A
           DISPLAY "W-B=" W-B
           CALL "LOSTSUB" USING W-A W-B
           STOP RUN.
       END PROGRAM VALUESLOST.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. LOSTSUB.
      * Its LINKAGE items are used by no statement: nothing in the
      * generated code points at them, their order alone tells.
       DATA DIVISION.
       LINKAGE SECTION.
       01  L-A         PIC 9.
       01  L-A1 REDEFINES L-A PIC 9.
       01  L-B         PIC 9.
       PROCEDURE DIVISION USING L-A L-B.
           DISPLAY "IN LOSTSUB"
           GOBACK.
       END PROGRAM LOSTSUB.
