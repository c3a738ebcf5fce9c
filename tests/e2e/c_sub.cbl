      * SPDX-License-Identifier: MIT
      * CALLed from C.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CSUB.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-N PIC 9(3) VALUE 7.
       PROCEDURE DIVISION.
           DISPLAY "WS-N=" WS-N
           GOBACK.
