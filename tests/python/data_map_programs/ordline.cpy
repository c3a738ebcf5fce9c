      * One order and its lines.
       01  ORDER-REC.
           05  ORD-ID             PIC 9(6).
           05  ORD-LINE OCCURS 3 TIMES.
               10  LINE-QTY       PIC S9(3) COMP.
               10  LINE-PRICE     PIC S9(5)V99 COMP-3.
               10  LINE-TAG       PIC X OCCURS 2.
           05  ORD-STATE          PIC X.
               88  ORD-OPEN       VALUE "O".
               88  ORD-DONE       VALUES "C" "X" THRU "Z".
