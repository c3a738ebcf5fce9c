           ADD 1 TO X-TOTAL
           DISPLAY "TOTAL=" X-TOTAL
