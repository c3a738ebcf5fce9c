#line 1 "free.cbl"
identification division.
program-id. freeform.
data division.
working-storage section.
01 ws-rec. 
 05 ws-name pic x(12) value "free form".
 05 ws-amount pic s9(5)v99 comp-3 value -42.5.
 05 ws-code pic x.
 88 code-ok values 'A' 'B' thru 'D'.
01 ws-other.
 05 ws-name pic x(4).
procedure division.
 display ws-name of ws-rec ws-amount ws-code
 display ws-name of ws-other
 if code-ok display "ok" end-if
 goback.
