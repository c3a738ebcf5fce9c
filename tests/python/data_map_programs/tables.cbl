       IDENTIFICATION DIVISION.
       PROGRAM-ID. TABLES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  SUB-I                PIC 9(2) VALUE 2.
       01  SUB-J                PIC 9(2) VALUE 1.
       01  MONTHS.
           05  MONTH-ENTRY OCCURS 12 TIMES INDEXED BY MONTH-IX.
               10  MONTH-NAME   PIC X(9).
               10  MONTH-DAYS   PIC 99.
               10  FILLER       PIC X.
               10  MONTH-SALES  PIC S9(5)V99 COMP-3 OCCURS 4.
               10  MONTH-FLAGS.
                   15  MONTH-FLAG PIC X OCCURS 3 TIMES.
                       88  FLAG-SET VALUE "Y".
       01  MONTH-TABLE-R REDEFINES MONTHS.
           05  MONTH-RAW        PIC X(31) OCCURS 12.
       01  MATRIX.
           05  ROW OCCURS 3.
               10  CELL OCCURS 4.
                   15  CELL-VAL PIC S9(3) COMP.
                   15  CELL-TAG PIC X(2).
       01  ODO-COUNT            PIC 9(2) VALUE 3.
       01  ODO-TABLE.
           05  ODO-HEAD         PIC X(4).
           05  ODO-ITEM         PIC X(5)
                   OCCURS 1 TO 20 TIMES DEPENDING ON ODO-COUNT
                   ASCENDING KEY IS ODO-ITEM INDEXED BY ODO-IX.
       01  OVERLAY.
           05  OV-WHOLE         PIC X(8).
           05  OV-PARTS REDEFINES OV-WHOLE.
               10  OV-HIGH      PIC 9(4).
               10  OV-LOW       PIC 9(4).
           05  OV-NUM REDEFINES OV-WHOLE PIC S9(7)V9.
           05  OV-AFTER         PIC X(2).
       01  SYNCED-TABLE.
           05  ST-ROW OCCURS 3.
               10  ST-A         PIC X(3).
               10  ST-B         PIC S9(4) COMP SYNC.
               10  ST-C         PIC S9(9) COMP SYNC.
               10  ST-D         PIC X.
           05  ST-AFTER         PIC X.
       01  REN-REC.
           05  REN-A            PIC X(2).
           05  REN-B            PIC S9(3) COMP-3.
           05  REN-C            PIC X(4).
           05  REN-D            PIC S9(4)V9 COMP.
       66  REN-AB RENAMES REN-A THRU REN-B.
       66  REN-ONLY-B RENAMES REN-B.
       66  REN-ONLY-D RENAMES REN-D.
       PROCEDURE DIVISION.
           DISPLAY MONTH-NAME(SUB-I) MONTH-DAYS(SUB-I)
           DISPLAY MONTH-SALES(SUB-I, SUB-J) MONTH-FLAG(SUB-I, SUB-J)
           DISPLAY MONTH-ENTRY(SUB-I) MONTH-FLAGS(SUB-I)
           IF FLAG-SET(SUB-I, SUB-J) DISPLAY "SET" END-IF
           DISPLAY MONTH-RAW(SUB-J)
           DISPLAY ROW(SUB-I) CELL(SUB-I, SUB-J)
           DISPLAY CELL-VAL(SUB-I, SUB-J) CELL-TAG(SUB-I, SUB-J)
           DISPLAY ODO-HEAD ODO-ITEM(SUB-I) ODO-TABLE
           DISPLAY OV-WHOLE OV-PARTS OV-HIGH OV-LOW OV-NUM OV-AFTER
           DISPLAY REN-AB REN-ONLY-B REN-ONLY-D ST-AFTER
           DISPLAY ST-A(SUB-I) ST-B(SUB-I) ST-C(SUB-I) ST-D(SUB-I)
           SET MONTH-IX TO 2
           DISPLAY MONTH-NAME(MONTH-IX)
           STOP RUN.
