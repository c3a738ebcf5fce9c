      * Account record shared by the callers.
       01  ACCT-REC.
           05  ACCT-ID          PIC 9(6).
           05  ACCT-NAME        PIC X(20).
           05  ACCT-BAL         PIC S9(9)V99 COMP-3.
               88  ACCT-EMPTY   VALUE ZERO.
               88  ACCT-SMALL   VALUE 0.01 THRU 99.99.
