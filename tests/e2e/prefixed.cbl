       IDENTIFICATION DIVISION.
       PROGRAM-ID. PREFIXED.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY pfxdata REPLACING ==:PFX:== BY ==WS==.
       COPY pfxdata REPLACING ==:PFX:== BY ==HS==.
       COPY lead REPLACING LEADING ==X-== BY ==Y-==.
       PROCEDURE DIVISION.
           MOVE 9 TO HS-COUNT
           COPY pfxproc REPLACING ==:PFX:== BY ==WS==.
           COPY leadproc REPLACING LEADING ==X-== BY ==Y-==.
           DISPLAY "HS-COUNT=" HS-COUNT
           STOP RUN.
