      * What libcob reports, chosen by the first argument: a subscript
      * out of range (under -debug), a CALL of a missing program, an OPEN
      * of a missing file with no FILE STATUS, an ADD past its PICTURE,
      * STOP RUN and GOBACK with RETURN-CODE 4; no argument, none of them.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. FAULTS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT MISSING-FILE ASSIGN TO "no-such-file.dat"
               ORGANIZATION LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD MISSING-FILE.
       01 MISSING-REC   PIC X(10).
       WORKING-STORAGE SECTION.
       01 CHOICE        PIC X(10).
       01 T-IDX         PIC 9(2) VALUE 4.
       01 T-TABLE.
          05 T-EL       PIC 9 OCCURS 3 VALUE 7.
       01 PROG-NAME     PIC X(10) VALUE "NOSUCHPGM".
       01 SMALL         PIC 9(2) VALUE 99.
       PROCEDURE DIVISION.
       MAIN-PARA.
           ACCEPT CHOICE FROM COMMAND-LINE
           DISPLAY "CHOICE=" CHOICE
           DISPLAY "T-IDX=" T-IDX
           DISPLAY "T-EL(1)=" T-EL(1)
           DISPLAY "T-EL(2)=" T-EL(2)
           DISPLAY "T-EL(3)=" T-EL(3)
           DISPLAY "PROG-NAME=" PROG-NAME
           DISPLAY "SMALL=" SMALL
           EVALUATE CHOICE
             WHEN "subscript"
               MOVE 1 TO T-EL(T-IDX)
             WHEN "call"
               CALL PROG-NAME
             WHEN "file"
               OPEN INPUT MISSING-FILE
             WHEN "size"
               ADD 1 TO SMALL
             WHEN "stop"
               MOVE 4 TO RETURN-CODE
               DISPLAY "RC=" RETURN-CODE
               STOP RUN
             WHEN "goback"
               PERFORM GIVE-UP
           END-EVALUATE
           DISPLAY "AFTER=" SMALL
           STOP RUN.
       GIVE-UP.
           MOVE 4 TO RETURN-CODE
           DISPLAY "RC=" RETURN-CODE
           GOBACK.
