       IDENTIFICATION DIVISION.
       PROGRAM-ID. SETOPTS.
       ENVIRONMENT DIVISION.
       CONFIGURATION SECTION.
       SPECIAL-NAMES.
           CURRENCY SIGN IS "#"
           DECIMAL-POINT IS COMMA.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 NUMS.
          05 ZONED.
             10 N-DISP    PIC S9(3)V99.
             10 N-LEAD    PIC S9(3)V99 SIGN LEADING.
             10 N-NEG     PIC S999.
             10 N-POS     PIC S999.
             10 N-FRAC    PIC SV999.
          05 N-PACK       PIC S9(3)V99 COMP-3.
          05 N-EDIT       PIC ZZZ.ZZ9,99-.
          05 N-CUR        PIC ###9,99.
          05 N-LEVEL      PIC S9.
             88 LEVEL-LOW VALUE -5.
       01 REFS.
          05 R-ZONED.
             10 R-DISP    PIC S9(3)V99.
             10 R-LEAD    PIC S9(3)V99 SIGN LEADING.
             10 R-NEG     PIC S999.
             10 R-POS     PIC S999.
             10 R-FRAC    PIC SV999.
          05 R-PACK       PIC S9(3)V99 COMP-3.
          05 R-EDIT       PIC ZZZ.ZZ9,99-.
          05 R-CUR        PIC ###9,99.
          05 R-LEVEL      PIC S9.
       01 SAME-FLAG       PIC XXX.
       PROCEDURE DIVISION.
           MOVE ZEROS TO NUMS
           MOVE ZEROS TO REFS
           MOVE -12,5 TO R-DISP
           MOVE 12,5 TO R-LEAD
           MOVE -120 TO R-NEG
           MOVE 123 TO R-POS
           MOVE -0,125 TO R-FRAC
           MOVE -12,5 TO R-PACK
           MOVE -1234,5 TO R-EDIT
           MOVE 7,25 TO R-CUR
           MOVE -5 TO R-LEVEL
           DISPLAY "READY"
           MOVE "NO" TO SAME-FLAG
           IF NUMS = REFS MOVE "YES" TO SAME-FLAG
           END-IF
           DISPLAY "SAME=" SAME-FLAG
           DISPLAY "ZONED=" ZONED
           DISPLAY "R-ZONED=" R-ZONED
           DISPLAY "N-DISP=" N-DISP
           DISPLAY "N-LEAD=" N-LEAD
           DISPLAY "N-NEG=" N-NEG
           DISPLAY "N-POS=" N-POS
           DISPLAY "N-FRAC=" N-FRAC
           DISPLAY "N-PACK=" N-PACK
           DISPLAY "N-EDIT=" N-EDIT
           DISPLAY "N-LEVEL=" N-LEVEL
           DISPLAY "N-CUR=" N-CUR
           STOP RUN.
