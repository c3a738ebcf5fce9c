      * Items of each USAGE holding what a MOVE leaves there, then
      * bytes no MOVE would leave, put in through a PIC X item
      * redefining each. DISPLAY puts a bad zoned sign right in the
      * item it shows, so those are shown through a twin holding the
      * same bytes, which takes the repair.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. BYTES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ZONED-U          PIC 9(5).
       01  ZONED-U-X        REDEFINES ZONED-U PIC X(5).
       01  ZONED-T          PIC S9(5).
       01  ZONED-T-X        REDEFINES ZONED-T PIC X(5).
       01  ZONED-L          PIC S9(5) SIGN LEADING.
       01  ZONED-L-X        REDEFINES ZONED-L PIC X(5).
       01  ZONED-TS         PIC S9(5) SIGN TRAILING SEPARATE.
       01  ZONED-TS-X       REDEFINES ZONED-TS PIC X(6).
       01  ZONED-LS         PIC S9(5) SIGN LEADING SEPARATE.
       01  ZONED-LS-X       REDEFINES ZONED-LS PIC X(6).
       01  PACKED           PIC S9(5) COMP-3.
       01  PACKED-X         REDEFINES PACKED PIC X(3).
       01  NUM-BIN          PIC 9(4) COMP.
       01  NUM-BIN-X        REDEFINES NUM-BIN PIC X(2).
       01  NUM-NATIVE       PIC S9(4) COMP-5.
       01  NUM-NATIVE-X     REDEFINES NUM-NATIVE PIC X(2).
       01  NUM-FLOAT        COMP-1.
       01  NUM-FLOAT-X      REDEFINES NUM-FLOAT PIC X(4).
       01  TEXT-ITEM        PIC X(4).
       01  NAT-ITEM         PIC N(2).
       01  NAT-X            REDEFINES NAT-ITEM PIC X(4).
       01  AMOUNTS.
           05  AMOUNT       PIC S9(3)V99 COMP-3 OCCURS 3.
       01  AMOUNTS-X        REDEFINES AMOUNTS PIC X(9).
       01  PAIR.
           05  PART-A.
               10  CODE-N   PIC 99.
           05  PART-B.
               10  CODE-N   PIC 99.
       01  PAIR-X           REDEFINES PAIR PIC X(4).
       01  TWIN-T           PIC S9(5).
       01  TWIN-T-X         REDEFINES TWIN-T PIC X(5).
       01  TWIN-L           PIC S9(5) SIGN LEADING.
       01  TWIN-L-X         REDEFINES TWIN-L PIC X(5).
       01  TWIN-TS          PIC S9(5) SIGN TRAILING SEPARATE.
       01  TWIN-TS-X        REDEFINES TWIN-TS PIC X(6).
       01  TWIN-LS          PIC S9(5) SIGN LEADING SEPARATE.
       01  TWIN-LS-X        REDEFINES TWIN-LS PIC X(6).
       01  SYNC-REC.
           05  SYNC-A       PIC X.
           05  SYNC-B       PIC S9(4) COMP SYNC VALUE -7.
       COPY ORDERS.
       PROCEDURE DIVISION.
           MOVE 123 TO ZONED-U
           MOVE -123 TO ZONED-T ZONED-L ZONED-LS
           MOVE 123 TO ZONED-TS
           MOVE -1234 TO PACKED NUM-NATIVE
           MOVE 1234 TO NUM-BIN
           MOVE 1.5 TO NUM-FLOAT
           MOVE X"41004243" TO TEXT-ITEM
           MOVE N"AB" TO NAT-ITEM
           MOVE 1.5 TO AMOUNT(1)
           MOVE -2.25 TO AMOUNT(2)
           MOVE 300 TO AMOUNT(3)
           MOVE 12 TO CODE-N OF PART-A
           MOVE 34 TO CODE-N OF PART-B
           PERFORM SHOW-ALL
           PERFORM SHOW-SIGNED
           MOVE X"3031324133" TO ZONED-U-X
           MOVE X"3030313243" TO ZONED-T-X
           MOVE X"4130313233" TO ZONED-L-X
           MOVE X"303031323320" TO ZONED-TS-X
           MOVE X"203030313233" TO ZONED-LS-X
           MOVE X"01234A" TO PACKED-X
           MOVE X"FFFF" TO NUM-BIN-X NUM-NATIVE-X
           MOVE X"0000C07F" TO NUM-FLOAT-X
           MOVE X"012A4C" TO AMOUNTS-X(4:3)
           MOVE "1A23" TO PAIR-X
           MOVE ZONED-T-X TO TWIN-T-X
           MOVE ZONED-L-X TO TWIN-L-X
           MOVE ZONED-TS-X TO TWIN-TS-X
           MOVE ZONED-LS-X TO TWIN-LS-X
           PERFORM SHOW-ALL
           PERFORM SHOW-TWINS
           DISPLAY PACKED NUM-BIN NUM-NATIVE
           STOP RUN.
       SHOW-ALL.
           DISPLAY "ZONED-U=" ZONED-U
           DISPLAY "ZONED-U-X=" ZONED-U-X
           DISPLAY "ZONED-T-X=" ZONED-T-X
           DISPLAY "ZONED-L-X=" ZONED-L-X
           DISPLAY "ZONED-TS-X=" ZONED-TS-X
           DISPLAY "ZONED-LS-X=" ZONED-LS-X
           DISPLAY "PACKED=" PACKED
           DISPLAY "PACKED-X=" PACKED-X
           DISPLAY "NUM-BIN=" NUM-BIN
           DISPLAY "NUM-BIN-X=" NUM-BIN-X
           DISPLAY "NUM-NATIVE=" NUM-NATIVE
           DISPLAY "NUM-NATIVE-X=" NUM-NATIVE-X
           DISPLAY "NUM-FLOAT=" NUM-FLOAT
           DISPLAY "NUM-FLOAT-X=" NUM-FLOAT-X
           DISPLAY "TEXT-ITEM=" TEXT-ITEM
           DISPLAY "NAT-X=" NAT-X
           DISPLAY "AMOUNT(1)=" AMOUNT(1)
           DISPLAY "AMOUNT(2)=" AMOUNT(2)
           DISPLAY "AMOUNT(3)=" AMOUNT(3)
           DISPLAY "AMOUNT-X(1)=" AMOUNTS-X(1:3)
           DISPLAY "AMOUNT-X(2)=" AMOUNTS-X(4:3)
           DISPLAY "AMOUNT-X(3)=" AMOUNTS-X(7:3)
           DISPLAY "CODE-N OF PART-A=" CODE-N OF PART-A
           DISPLAY "CODE-N OF PART-B=" CODE-N OF PART-B
           DISPLAY "CODE-N-X OF PART-A=" PAIR-X(1:2)
           DISPLAY "CODE-N-X OF PART-B=" PAIR-X(3:2)
           DISPLAY "ORD-STATE=" ORD-STATE.
       SHOW-SIGNED.
           DISPLAY "ZONED-T=" ZONED-T
           DISPLAY "ZONED-L=" ZONED-L
           DISPLAY "ZONED-TS=" ZONED-TS
           DISPLAY "ZONED-LS=" ZONED-LS.
       SHOW-TWINS.
           DISPLAY "ZONED-T=" TWIN-T
           DISPLAY "ZONED-L=" TWIN-L
           DISPLAY "ZONED-TS=" TWIN-TS
           DISPLAY "ZONED-LS=" TWIN-LS.
