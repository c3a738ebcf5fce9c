           ADD 1 TO :PFX:-COUNT
           MOVE "beta" TO :PFX:-NAME
           ADD :PFX:-COUNT TO :PFX:-AMT(:PFX:-I)
           DISPLAY "COUNT=" :PFX:-COUNT
           DISPLAY "NAME=" :PFX:-NAME
           DISPLAY "NAME23=" :PFX:-NAME(2:3)
           DISPLAY "AMT2=" :PFX:-AMT(:PFX:-I)
           DISPLAY "I=" :PFX:-I
           DISPLAY "AMT(1)=" :PFX:-AMT(1)
           DISPLAY "AMT(2)=" :PFX:-AMT(2)
           DISPLAY "AMT(3)=" :PFX:-AMT(3)
