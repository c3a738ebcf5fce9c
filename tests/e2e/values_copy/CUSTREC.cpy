      * The customer record, shared through COPY.
       01  CUSTOMER-REC.
           05  REC-ID              PIC 9(5) VALUE 42.
           05  CUST-NAME           PIC X(10) VALUE 'ACME "1"'.
           05  CUST-STATUS         PIC X VALUE "A".
               88  CUST-ACTIVE     VALUE "A".
               88  CUST-CLOSED     VALUE "C" "X".
           05  CUST-BALANCE        PIC S9(5)V99 COMP-3 VALUE 100.5.
           05  PART.
               10  AMOUNT          PIC S9(4)V99 VALUE -3.25.
