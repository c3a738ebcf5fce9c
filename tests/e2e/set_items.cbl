       IDENTIFICATION DIVISION.
       PROGRAM-ID. SETITEMS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 NUMS.
          05 N-DISP       PIC S9(3)V99.
          05 N-LEAD       PIC S9(3)V99 SIGN LEADING.
          05 N-SEP        PIC S9(3)V99 SIGN TRAILING SEPARATE.
          05 N-LSEP       PIC S9(3)V99 SIGN LEADING SEPARATE.
          05 N-UNS        PIC 9(3)V99.
          05 N-COMP       PIC S9(4) COMP.
          05 N-COMPU      PIC 9(3)V9 COMP.
          05 N-COMP3      PIC S9(5)V99 COMP-3.
          05 N-COMP3U     PIC 9(4) COMP-3.
          05 N-COMP5      PIC S9(4) COMP-5.
          05 N-COMP6      PIC 9(4)V9 COMP-6.
          05 N-COMPX      PIC 9(4) COMP-X.
          05 N-BCHAR      BINARY-CHAR.
          05 N-BSHORT     BINARY-SHORT UNSIGNED.
          05 N-BLONG      BINARY-LONG.
          05 N-BDOUBLE    BINARY-DOUBLE.
          05 N-COMP1      COMP-1.
          05 N-COMP2      COMP-2.
          05 N-EDIT       PIC -ZZ9.99.
          05 N-EDIT2      PIC $$,$$9.99CR.
          05 N-EDIT3      PIC ***,**9.
       01 REFS.
          05 R-DISP       PIC S9(3)V99.
          05 R-LEAD       PIC S9(3)V99 SIGN LEADING.
          05 R-SEP        PIC S9(3)V99 SIGN TRAILING SEPARATE.
          05 R-LSEP       PIC S9(3)V99 SIGN LEADING SEPARATE.
          05 R-UNS        PIC 9(3)V99.
          05 R-COMP       PIC S9(4) COMP.
          05 R-COMPU      PIC 9(3)V9 COMP.
          05 R-COMP3      PIC S9(5)V99 COMP-3.
          05 R-COMP3U     PIC 9(4) COMP-3.
          05 R-COMP5      PIC S9(4) COMP-5.
          05 R-COMP6      PIC 9(4)V9 COMP-6.
          05 R-COMPX      PIC 9(4) COMP-X.
          05 R-BCHAR      BINARY-CHAR.
          05 R-BSHORT     BINARY-SHORT UNSIGNED.
          05 R-BLONG      BINARY-LONG.
          05 R-BDOUBLE    BINARY-DOUBLE.
          05 R-COMP1      COMP-1.
          05 R-COMP2      COMP-2.
          05 R-EDIT       PIC -ZZ9.99.
          05 R-EDIT2      PIC $$,$$9.99CR.
          05 R-EDIT3      PIC ***,**9.
       01 TEXTS.
          05 T-SHORT      PIC X(5).
          05 T-JUST       PIC X(5) JUSTIFIED RIGHT.
          05 T-LONG       PIC X(3).
          05 T-EDIT       PIC XXBXX/X.
          05 T-LOW        PIC X(3).
          05 T-HIGH       PIC X(2).
          05 T-ZERO       PIC X(4).
          05 T-NUM        PIC X(4).
       01 TREFS.
          05 U-SHORT      PIC X(5).
          05 U-JUST       PIC X(5) JUSTIFIED RIGHT.
          05 U-LONG       PIC X(3).
          05 U-EDIT       PIC XXBXX/X.
          05 U-LOW        PIC X(3).
          05 U-HIGH       PIC X(2).
          05 U-ZERO       PIC X(4).
          05 U-NUM        PIC X(4).
       01 SAME-FLAG       PIC X(3).
       01 T-GROUP.
          05 G-A          PIC X(2).
          05 G-B          PIC 9(2).
       01 TABLE-AREA.
          05 CELL         PIC 9(3) OCCURS 3.
       01 CUSTOMER.
          05 AMOUNT       PIC 9(3).
       01 SUPPLIER.
          05 AMOUNT       PIC 9(3).
       01 STATUS-CODE     PIC X.
          88 STATUS-OK    VALUE "Y" "O".
          88 STATUS-BAD   VALUE "N" WHEN SET TO FALSE "?".
       01 LEVEL-NUM       PIC 99.
          88 LEVEL-HIGH   VALUE 90 THRU 99.
       PROCEDURE DIVISION.
           INITIALIZE NUMS REFS TEXTS T-GROUP TABLE-AREA
           MOVE "X" TO STATUS-CODE
           MOVE 0 TO LEVEL-NUM AMOUNT OF CUSTOMER AMOUNT OF SUPPLIER
           MOVE -12.5 TO R-DISP R-LEAD R-SEP R-LSEP R-UNS
           MOVE 12345.678 TO R-COMP R-COMP3 R-COMP3U R-COMP6
           MOVE -7.25 TO R-COMPU
           MOVE 99999 TO R-COMP5
           MOVE 65534 TO R-COMPX
           MOVE -100 TO R-BCHAR
           MOVE 65535 TO R-BSHORT
           MOVE -2000000000 TO R-BLONG
           MOVE 1234567890123 TO R-BDOUBLE
           MOVE -12.5 TO R-COMP1
           MOVE 0.1 TO R-COMP2
           MOVE -5.5 TO R-EDIT
           MOVE -1234.5 TO R-EDIT2
           MOVE 42 TO R-EDIT3
           MOVE "AB" TO U-SHORT U-JUST
           MOVE "ABCDE" TO U-LONG
           MOVE "ABCDE" TO U-EDIT
           MOVE LOW-VALUES TO U-LOW
           MOVE HIGH-VALUES TO U-HIGH
           MOVE ZEROS TO U-ZERO
           MOVE 42 TO U-NUM
           DISPLAY "READY"
           MOVE "NO" TO SAME-FLAG
           IF NUMS = REFS MOVE "YES" TO SAME-FLAG
           END-IF
           DISPLAY "NUMS-SAME=" SAME-FLAG
           MOVE "NO" TO SAME-FLAG
           IF TEXTS = TREFS MOVE "YES" TO SAME-FLAG
           END-IF
           DISPLAY "TEXTS-SAME=" SAME-FLAG
           DISPLAY "N-DISP=" N-DISP
           DISPLAY "R-DISP=" R-DISP
           DISPLAY "N-LEAD=" N-LEAD
           DISPLAY "R-LEAD=" R-LEAD
           DISPLAY "N-SEP=" N-SEP
           DISPLAY "R-SEP=" R-SEP
           DISPLAY "N-LSEP=" N-LSEP
           DISPLAY "R-LSEP=" R-LSEP
           DISPLAY "N-UNS=" N-UNS
           DISPLAY "R-UNS=" R-UNS
           DISPLAY "N-COMP=" N-COMP
           DISPLAY "R-COMP=" R-COMP
           DISPLAY "N-COMPU=" N-COMPU
           DISPLAY "R-COMPU=" R-COMPU
           DISPLAY "N-COMP3=" N-COMP3
           DISPLAY "R-COMP3=" R-COMP3
           DISPLAY "N-COMP3U=" N-COMP3U
           DISPLAY "R-COMP3U=" R-COMP3U
           DISPLAY "N-COMP5=" N-COMP5
           DISPLAY "R-COMP5=" R-COMP5
           DISPLAY "N-COMP6=" N-COMP6
           DISPLAY "R-COMP6=" R-COMP6
           DISPLAY "N-COMPX=" N-COMPX
           DISPLAY "R-COMPX=" R-COMPX
           DISPLAY "N-BCHAR=" N-BCHAR
           DISPLAY "R-BCHAR=" R-BCHAR
           DISPLAY "N-BSHORT=" N-BSHORT
           DISPLAY "R-BSHORT=" R-BSHORT
           DISPLAY "N-BLONG=" N-BLONG
           DISPLAY "R-BLONG=" R-BLONG
           DISPLAY "N-BDOUBLE=" N-BDOUBLE
           DISPLAY "R-BDOUBLE=" R-BDOUBLE
           DISPLAY "N-COMP1=" N-COMP1
           DISPLAY "R-COMP1=" R-COMP1
           DISPLAY "N-COMP2=" N-COMP2
           DISPLAY "R-COMP2=" R-COMP2
           DISPLAY "N-EDIT=" N-EDIT
           DISPLAY "R-EDIT=" R-EDIT
           DISPLAY "N-EDIT2=" N-EDIT2
           DISPLAY "R-EDIT2=" R-EDIT2
           DISPLAY "N-EDIT3=" N-EDIT3
           DISPLAY "R-EDIT3=" R-EDIT3
           DISPLAY "T-SHORT=" T-SHORT
           DISPLAY "U-SHORT=" U-SHORT
           DISPLAY "T-JUST=" T-JUST
           DISPLAY "U-JUST=" U-JUST
           DISPLAY "T-LONG=" T-LONG
           DISPLAY "U-LONG=" U-LONG
           DISPLAY "T-EDIT=" T-EDIT
           DISPLAY "U-EDIT=" U-EDIT
           DISPLAY "T-LOW=" T-LOW
           DISPLAY "U-LOW=" U-LOW
           DISPLAY "T-HIGH=" T-HIGH
           DISPLAY "U-HIGH=" U-HIGH
           DISPLAY "T-ZERO=" T-ZERO
           DISPLAY "U-ZERO=" U-ZERO
           DISPLAY "T-NUM=" T-NUM
           DISPLAY "U-NUM=" U-NUM
           DISPLAY "T-GROUP=" T-GROUP
           DISPLAY "CELL(2)=" CELL(2)
           DISPLAY "AMOUNT OF SUPPLIER=" AMOUNT OF SUPPLIER
           DISPLAY "AMOUNT OF CUSTOMER=" AMOUNT OF CUSTOMER
           DISPLAY "STATUS-CODE=" STATUS-CODE
           DISPLAY "LEVEL-NUM=" LEVEL-NUM
           STOP RUN.
