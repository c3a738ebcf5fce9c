      * The note of an order line.
               10  ORD-NOTE     PIC X(4).
