       IDENTIFICATION DIVISION.
       PROGRAM-ID. VALUESODO.
      * A table whose length is a count the program sets: glimber shows
      * the occurrences there are now, not the most there can be.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ORD-COUNT           PIC 99 VALUE 3.
       01  ORDERS.
           05  ORD-LINE        OCCURS 1 TO 20 DEPENDING ON ORD-COUNT.
               10  ORD-QTY     PIC 9(3).
       01  I                   PIC 99.
       PROCEDURE DIVISION.
           MOVE 5 TO ORD-QTY(1)
           MOVE 6 TO ORD-QTY(2)
           MOVE 7 TO ORD-QTY(3)
           DISPLAY "ORD-COUNT=" ORD-COUNT
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > ORD-COUNT
               DISPLAY "ORD-QTY(" I ")=" ORD-QTY(I)
               DISPLAY "ORD-LINE(" I ")=" ORD-LINE(I)
           END-PERFORM
           DISPLAY "ORDERS=" ORDERS
           MOVE 2 TO ORD-COUNT
           DISPLAY "ORDERS AFTER=" ORDERS
           DISPLAY "ORDERS TAIL=" ORDERS(2:)
           STOP RUN.
