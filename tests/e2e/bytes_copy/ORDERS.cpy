      * An order and its lines, as many as ORD-COUNT says.
       01  ORDER-REC.
           05  ORD-COUNT        PIC 9(2) VALUE 2.
           05  ORD-STATE        PIC X VALUE "O".
               88  ORD-OPEN     VALUE "O".
               88  ORD-DONE     VALUES "C" "X" THRU "Z".
           05  ORD-LINE         OCCURS 1 TO 5 TIMES
                                DEPENDING ON ORD-COUNT
                                INDEXED BY ORD-IX.
               10  ORD-QTY      PIC S9(3) COMP-3 VALUE ZERO.
           COPY ORDNOTE.
