       IDENTIFICATION DIVISION.
       PROGRAM-ID. CALLS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT ACCT-FILE ASSIGN TO "acct.dat"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT SHARED-FILE ASSIGN TO "shared.dat"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  ACCT-FILE.
       01  FILE-REC.
           05  FILE-KEY         PIC X(6).
           05  FILE-AMOUNT      PIC S9(7)V99.
       01  FILE-REC-SHORT       PIC X(8).
       FD  SHARED-FILE IS EXTERNAL.
       01  SHARED-REC.
           05  SHARED-KEY       PIC X(4).
           05  SHARED-COUNT     PIC 9(5).
       WORKING-STORAGE SECTION.
       COPY acct.
       01  WS-STATUS            PIC X(2) GLOBAL.
           88  STATUS-OK        VALUE "00".
           88  STATUS-BAD       VALUES "10" THRU "99", SPACES.
       01  EXT-AREA EXTERNAL.
           05  EXT-TOTAL        PIC S9(7) COMP-3.
           05  EXT-NAME         PIC X(6).
       LOCAL-STORAGE SECTION.
       01  LS-COUNT             PIC 9(4) VALUE 0.
       01  LS-WORK.
           05  LS-WORK-A        PIC X(3).
           05  LS-WORK-N        PIC S9(5) COMP-3.
           05  LS-WORK-T        PIC X(2) OCCURS 3.
       LINKAGE SECTION.
       01  LK-REQUEST.
           05  LK-CODE          PIC X(4).
           05  LK-AMOUNT        PIC S9(7)V99.
       01  LK-REPLY             PIC X(30).
       01  LK-UNUSED            PIC X(4).
       01  LK-FLAG-1            PIC X.
       01  LK-FLAG-2            PIC X.
       01  LK-FLAG-3            PIC X.
       01  LK-FLAG-4            PIC X.
       01  LK-FLAG-5            PIC X.
       PROCEDURE DIVISION USING LK-REQUEST LK-REPLY LK-FLAG-1
               LK-FLAG-2 LK-FLAG-3 LK-FLAG-4 LK-FLAG-5.
           DISPLAY LK-CODE LK-AMOUNT LK-REPLY LK-FLAG-5
           DISPLAY LS-COUNT LS-WORK-A LS-WORK-N LS-WORK-T(2) LS-WORK
           DISPLAY ACCT-ID ACCT-NAME ACCT-BAL WS-STATUS
           DISPLAY FILE-KEY FILE-AMOUNT FILE-REC-SHORT
           DISPLAY SHARED-KEY SHARED-COUNT EXT-TOTAL EXT-NAME
           IF ACCT-EMPTY OR ACCT-SMALL OR STATUS-OK OR STATUS-BAD
               DISPLAY "COND"
           END-IF
           CALL "INNER"
           GOBACK.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. INNER.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  INNER-REC.
           05  ACCT-ID          PIC 9(3).
           05  INNER-TEXT       PIC X(5).
       PROCEDURE DIVISION.
           DISPLAY ACCT-ID INNER-TEXT WS-STATUS
           GOBACK.
       END PROGRAM INNER.
       END PROGRAM CALLS.
