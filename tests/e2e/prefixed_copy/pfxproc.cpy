           ADD 1 TO :PFX:-COUNT
           MOVE "beta" TO :PFX:-NAME
           DISPLAY "COUNT=" :PFX:-COUNT
           DISPLAY "NAME=" :PFX:-NAME
           DISPLAY "NAME23=" :PFX:-NAME(2:3)
