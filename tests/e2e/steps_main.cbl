      * Stepping paths: nested PERFORMs, THRU, VARYING, GO TO,
      * EVALUATE, a CALL and a nested program.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPMAIN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 COUNTER       PIC 9(4) VALUE 0.
       01 IDX           PIC 9(4) VALUE 0.
       01 CHOICE        PIC 9    VALUE 2.
       01 TOTAL         PIC 9(6) VALUE 0.
       PROCEDURE DIVISION.
       MAIN-SECTION SECTION.
       START-HERE.
           MOVE 1 TO COUNTER
           PERFORM OUTER-PARA
           PERFORM FIRST-PARA THRU SECOND-PARA
           PERFORM VARYING IDX FROM 1 BY 1 UNTIL IDX > 2
               ADD IDX TO TOTAL
           END-PERFORM
           EVALUATE CHOICE
               WHEN 1
                   MOVE 10 TO TOTAL
               WHEN 2
                   ADD 20 TO TOTAL
               WHEN OTHER
                   MOVE 0 TO TOTAL
           END-EVALUATE
           CALL "STEPSUB" USING COUNTER
           CALL "STEPNEST"
           GO TO FINISH-PARA.
       SKIPPED-PARA.
           MOVE 9 TO COUNTER.
       FINISH-PARA.
           DISPLAY "TOTAL=" TOTAL
           STOP RUN.
       WORK-SECTION SECTION.
       OUTER-PARA.
           ADD 1 TO COUNTER
           PERFORM INNER-PARA
           ADD 1 TO COUNTER.
       INNER-PARA.
           ADD 2 TO COUNTER.
       FIRST-PARA.
           ADD 3 TO COUNTER
           GO TO SECOND-PARA.
       MIDDLE-PARA.
           ADD 100 TO COUNTER.
       SECOND-PARA.
           ADD 4 TO COUNTER.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. STEPNEST.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 NEST-VALUE    PIC 9(2) VALUE 5.
       PROCEDURE DIVISION.
       NEST-PARA.
           ADD 1 TO NEST-VALUE
           DISPLAY "NEST=" NEST-VALUE
           GOBACK.
       END PROGRAM STEPNEST.
       END PROGRAM STEPMAIN.
