IDENTIFICATION DIVISION.
PROGRAM-ID. freeform.
DATA DIVISION.
WORKING-STORAGE SECTION.
01 item-count   PIC 9(3) VALUE 7.
01 unit-price   PIC 9(3) VALUE 12.
01 order-total  PIC 9(6).
01 note-text    PIC X(30).
PROCEDURE DIVISION.
main-line.
    *> order-draft and tax_rate are only mentioned in a comment
    MOVE "item-count * unit-price" TO note-text
    MULTIPLY item-count BY unit-price GIVING order-total *> result-unused
    DISPLAY 'Total: ' order-total
    DISPLAY "He said ""stop-it"" " note-text
    STOP RUN.
