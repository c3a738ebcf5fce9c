       01 :PFX:-COUNT PIC 9(4) VALUE 5.
       01 :PFX:-NAME PIC X(6) VALUE "alpha".
       01 :PFX:-TABLE.
          05 :PFX:-AMT PIC 9(3) OCCURS 3 VALUE 7.
       01 :PFX:-I PIC 9 VALUE 2.
