      * SPDX-License-Identifier: MIT
      * The module BREAKMAIN CALLs (cobc -m -o BREAKSUB.so).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. BREAKSUB.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-CALLS      PIC 9(4) VALUE 0.
       LINKAGE SECTION.
       01 LK-I          PIC 9(4).
       PROCEDURE DIVISION USING LK-I.
       SUB-PARA.
           ADD 1 TO WS-CALLS
           DISPLAY "LK-I=" LK-I
           GOBACK.
