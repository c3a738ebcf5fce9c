       01 :PFX:-COUNT PIC 9(4) VALUE 5.
       01 :PFX:-NAME PIC X(6) VALUE "alpha".
