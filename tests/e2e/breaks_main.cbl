      * SPDX-License-Identifier: MIT
      * CALLs BREAKSUB, a module of its own (cobc -m) that libcob loads
      * at the first CALL; without it each CALL says so and goes on.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. BREAKMAIN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-I          PIC 9(4) VALUE 0.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 3
               CALL "BREAKSUB" USING WS-I
                   ON EXCEPTION DISPLAY "NO-MODULE=BREAKSUB"
               END-CALL
           END-PERFORM
           STOP RUN.
