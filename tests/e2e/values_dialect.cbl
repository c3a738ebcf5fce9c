       IDENTIFICATION DIVISION.
       PROGRAM-ID. DIALECT.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-COMP PIC 99 COMP VALUE 4.
       01 WS-S5 PIC S9(5) COMP VALUE 5.
       01 WS-Z PIC S999V99 VALUE -12.50.
       01 WS-U PIC 999V99 COMP VALUE 3.
       01 WS-B PIC S9(6) COMP VALUE 123456.
       01 WS-TRAIL PIC S999 VALUE -42.
          88 WS-TRAIL-42 VALUE -42.
       01 WS-LEAD PIC S999 SIGN LEADING VALUE -42.
       01 WS-POS PIC S999 VALUE 42.
       01 WS-SEP PIC S99V9 SIGN TRAILING SEPARATE VALUE -4.5.
       01 WS-P3 PIC S9(3)V9 COMP-3 VALUE -12.5.
       01 WS-PU PIC 9(3) COMP-3 VALUE 7.
       01 WS-C5 PIC S9(4) COMP-5 VALUE -7.
       01 WS-ZERO PIC S9(3) VALUE 0.
       01 WS-TEXT PIC X(5) VALUE "HELLO".
      * Binary items the code never names: laid out by glimber alone,
      * their values displayed through the record that redefines them.
       01 WS-QUIET.
          05 WS-QB PIC S9(8) COMP VALUE -300.
          05 WS-QX PIC 9(4) COMP-X VALUE 258.
       01 WS-SHOWN REDEFINES WS-QUIET.
          05 WS-SB PIC S9(8) COMP.
          05 WS-SX PIC 9(4) COMP-X.
       PROCEDURE DIVISION.
           COMPUTE WS-COMP = 100 + 4.
           COMPUTE WS-S5 = 12345.
           DISPLAY "WS-COMP=" WS-COMP.
           DISPLAY "WS-S5=" WS-S5.
           DISPLAY "WS-Z=" WS-Z.
           DISPLAY "WS-U=" WS-U.
           DISPLAY "WS-B=" WS-B.
           DISPLAY "WS-TRAIL=" WS-TRAIL.
           DISPLAY "WS-LEAD=" WS-LEAD.
           DISPLAY "WS-POS=" WS-POS.
           DISPLAY "WS-SEP=" WS-SEP.
           DISPLAY "WS-P3=" WS-P3.
           DISPLAY "WS-PU=" WS-PU.
           DISPLAY "WS-C5=" WS-C5.
           DISPLAY "WS-ZERO=" WS-ZERO.
           DISPLAY "WS-TEXT=" WS-TEXT.
           DISPLAY "WS-SB=" WS-SB.
           DISPLAY "WS-SX=" WS-SX.
           DISPLAY "WS-QUIET=" WS-QUIET.
           IF WS-TRAIL-42 DISPLAY "WS-TRAIL-42=true"
           ELSE DISPLAY "WS-TRAIL-42=false".
           STOP RUN.
