000010 IDENTIFICATION DIVISION.                                         WHEREMN1
000020 PROGRAM-ID. WHEREMAIN.                                           WHEREMN2
000030 DATA DIVISION.                                                   WHEREMN3
000040 WORKING-STORAGE SECTION.                                         WHEREMN4
000050 01 WS-TABLE.                                                     WHEREMN5
000060    05 WS-AMT PIC S9(9)V99 OCCURS 50 INDEXED BY AMT-IDX.          WHEREMN6
000070 01 WS-I PIC 9(5) VALUE 1.                                        WHEREMN7
000080 01 WS-NAME PIC X(12) VALUE "hello world".                        WHEREMN8
000090 01 WS-UTF PIC X(16) VALUE "héllo wörld".                       WHEREMN9
000100 01 WS-BIG.                                                       WHEREMN0
000110    05 WS-BIG-PART PIC X(1000) OCCURS 5000.                       WHEREMN1
000120 PROCEDURE DIVISION.                                              WHEREMN2
000130 MAIN-PARA.                                                       WHEREMN3
000140     PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 50             WHEREMN4
000150         COMPUTE WS-AMT(WS-I) = WS-I * 1.5                        WHEREMN5
000160         DISPLAY "WS-AMT(" WS-I ")=" WS-AMT(WS-I)                 WHEREMN6
000170     END-PERFORM                                                  WHEREMN7
000180     MOVE ALL "ab" TO WS-BIG                                      WHEREMN8
000190     MOVE 3 TO WS-I                                               WHEREMN9
000200     SET AMT-IDX TO 7                                             WS-NAME 
000210     DISPLAY "AMT-AT-I=" WS-AMT(WS-I)                             WHEREMN1
000220     DISPLAY "AMT-AT-IDX=" WS-AMT(AMT-IDX)                        WHEREMN2
000230     DISPLAY "AMT-AT-NEXT=" WS-AMT(WS-I + 1)                      WHEREMN3
000240     DISPLAY "AMT-AT-BEFORE=" WS-AMT(WS-I - 1)                    WHEREMN4
000250     DISPLAY "NAME-PART=" WS-NAME(WS-I:4)                         WHEREMN5
000260     DISPLAY "NAME-HEAD=" WS-NAME(1:3)                            WHEREMN6
000270     DISPLAY "NAME=" WS-NAME                                      WHEREMN7
000280     DISPLAY "UTF=" WS-UTF                                        WHEREMN8
000290     DISPLAY "AMT-IDX=" AMT-IDX                                   WHEREMN9
000300     DISPLAY "I-AT-3=" WS-I                                       WHEREMN0
000310     DISPLAY "BIG-HEAD=" WS-BIG(1:20)                             WHEREMN1
000320     MOVE 40 TO WS-I                                              WHEREMN2
000330     CALL "WHERESUB" USING WS-I                                   WHEREMN3
000340     DISPLAY "AFTER-CALL=" WS-I                                   WHEREMN4
000350     MOVE 60 TO WS-I                                              WHEREMN5
000360     IF WS-I <= 50 DISPLAY WS-AMT(WS-I) END-IF                    WHEREMN6
000370     DISPLAY "I-AT-60=" WS-I                                      WHEREMN7
000380     CALL "C$SLEEP" USING 3                                       WHEREMN8
000390     STOP RUN.                                                    WHEREMN9
