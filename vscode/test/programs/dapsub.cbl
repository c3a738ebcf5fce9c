      * SPDX-License-Identifier: MIT
      * A module (cobc -m) that DAPMAIN's CALL loads: not in GDB before it.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. dapsub.
       DATA DIVISION.
       LINKAGE SECTION.
       01 LK-CALLS         PIC 9.
       PROCEDURE DIVISION USING LK-CALLS.
       SUB-PARA.
           ADD 1 TO LK-CALLS
           PERFORM SUB-HELPER
           GOBACK.
       SUB-HELPER.
           DISPLAY "SUB=" LK-CALLS.
