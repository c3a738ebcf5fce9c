       IDENTIFICATION DIVISION.
       PROGRAM-ID. USAGES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  NUMS.
           05  N-ZONED          PIC 9(5)         VALUE 42.
           05  N-SIGNED         PIC S9(5)V99     VALUE -123.45.
           05  N-LEAD           PIC S9(3) SIGN LEADING VALUE -12.
           05  N-LEAD-SEP       PIC S9(3) SIGN IS LEADING SEPARATE.
           05  N-TRAIL-SEP      PIC S9(3) TRAILING SEPARATE CHARACTER.
           05  N-P-RIGHT        PIC 9PP.
           05  N-P-LEFT         PIC VPP99.
           05  FILLER           PIC X(3).
           05  N-COMP1          PIC S9     COMP.
           05  N-COMP2          PIC 99     COMPUTATIONAL.
           05  N-COMP4          PIC S9(4)  COMP-4.
           05  N-BIN9           PIC 9(9)   BINARY.
           05  N-BIN18          PIC S9(16)V99 BINARY.
           05  N-PACKED         PIC S9(7)V99 COMP-3.
           05  N-PACKED-U       PIC 9(4)   PACKED-DECIMAL.
           05  N-COMP6          PIC 9(5)   COMP-6.
           05  N-COMP5          PIC S9(9)  COMP-5.
           05  N-COMP5-U        PIC 9(3)V9 COMP-5.
           05  N-COMPX-9        PIC 9(5)   COMP-X.
           05  N-COMPX-X        PIC X(3)   COMP-X.
           05  N-FLOAT          COMP-1.
           05  N-DOUBLE         COMP-2.
           05  N-FSHORT         USAGE FLOAT-SHORT.
           05  N-FLONG          USAGE IS FLOAT-LONG.
           05  N-CHAR           BINARY-CHAR.
           05  N-CHAR-U         BINARY-CHAR UNSIGNED.
           05  N-SHORT          BINARY-SHORT SIGNED.
           05  N-SHORT-U        BINARY-SHORT UNSIGNED.
           05  N-LONG           BINARY-LONG.
           05  N-LONG-U         BINARY-LONG UNSIGNED.
           05  N-DBL            BINARY-DOUBLE.
           05  N-DBL-U          BINARY-DOUBLE UNSIGNED.
           05  N-INDEX          USAGE INDEX.
           05  N-POINTER        USAGE POINTER.
       01  TEXTS.
           05  T-ALNUM          PIC X(10)        VALUE "HELLO".
           05  T-ALPHA          PIC A(4).
           05  T-JUST           PIC X(6) JUSTIFIED RIGHT.
           05  T-NATIONAL       PIC N(3).
           05  T-MIXED          PIC XX99AA.
       01  EDITED.
           05  E-MONEY          PIC $$,$$9.99CR.
           05  E-STARS          PIC ***9.
           05  E-PLUS           PIC +++9.
           05  E-MINUS          PIC -(5).99.
           05  E-DATE           PIC 99/99/99.
           05  E-ZEROS          PIC 00099.
           05  E-Z              PIC ZZZV99.
           05  E-DB             PIC Z(4)9.99DB.
           05  E-BWZ            PIC 9(4) BLANK WHEN ZERO.
           05  E-BWZ-Z          PIC ZZ9.9 BLANK ZERO.
           05  E-ALNUM          PIC X(3)/XX.
           05  E-ALPHA          PIC A(2)BA.
       01  GRP-USAGE USAGE COMP-3.
           05  GU-A             PIC S9(3).
           05  GU-B             PIC 9(5)V9.
       01  GRP-SIGN SIGN LEADING SEPARATE.
           05  GS-A             PIC S9(3).
       01  SYNCED.
           05  S-BYTE           PIC X.
           05  S-LONG           PIC S9(9) COMP SYNC.
           05  S-BYTE2          PIC X.
           05  S-SHORT          PIC S9(4) COMP SYNCHRONIZED.
           05  S-BYTE3          PIC X.
           05  S-DBL            PIC S9(12) COMP-5 SYNC.
       01  MORE-EDITED.
           05  ME-LEAD-MINUS    PIC -9(3).
           05  ME-TRAIL-MINUS   PIC 9(3)-.
           05  ME-LEAD-PLUS     PIC +9(3).99.
           05  ME-DOLLAR        PIC $9(3).99.
           05  ME-COMMAS        PIC ZZ,ZZZ.99.
           05  ME-STARS         PIC ***,**9.99.
           05  ME-BLANK         PIC 9(4)B99.
           05  ME-POINT         PIC 99.99.
           05  ME-ZV            PIC Z(3)9V99.
           05  ME-CR            PIC 9(5)CR.
           05  ME-PLUS-RUN      PIC ++,+++.
           05  ME-SLASH-ZERO    PIC 99/00/99.
           05  ME-NAT-EDIT      PIC NNBNN.
       01  MORE-NUMBERS.
           05  MN-SEP-TRAIL     PIC S9(3)V9(2) SIGN TRAILING SEPARATE.
           05  MN-COMPX-S       PIC S9(4) COMP-X.
           05  MN-COMP6-V       PIC 9(3)V99 COMP-6.
           05  MN-PACKED-18     PIC S9(18) COMP-3.
           05  MN-COMP5-10      PIC 9(10) COMP-5.
           05  MN-BIN-1         PIC 9 BINARY.
           05  MN-BIN-3         PIC S999 COMP.
           05  MN-BIN-7         PIC S9(7) COMP.
           05  MN-BIN-12        PIC 9(12) COMP.
           05  MN-BIN-17        PIC S9(17) COMP.
           05  MN-PACKED-P      PIC S9(3)PP COMP-3.
           05  MN-BIN-P         PIC 9(3)PP COMP.
           05  MN-BIN-LEAD-P    PIC SVPP9(3) COMP-5.
           05  MN-DISPLAY-V     PIC V9(4).
           05  MN-JUST          PIC X(5) JUST.
           05  MN-ALPHA-JUST    PIC A(5) JUSTIFIED.
       01  FILLER.
           05  UF-A             PIC X(2).
       01  FILLER               PIC X(3) VALUE "abc".
       01.
           05  UF-B             PIC 9(3).
           05  FILLER           PIC X.
       01  FILLER.
           05  UF-C             PIC X(4).
       77  LONE-COUNTER         PIC S9(4) COMP VALUE 0.
       PROCEDURE DIVISION.
           DISPLAY N-ZONED N-SIGNED N-LEAD N-LEAD-SEP N-TRAIL-SEP
           DISPLAY N-P-RIGHT N-P-LEFT N-COMP1 N-COMP2 N-COMP4 N-BIN9
           DISPLAY N-BIN18 N-PACKED N-PACKED-U N-COMP6 N-COMP5
           DISPLAY N-COMP5-U N-COMPX-9 N-COMPX-X N-FLOAT N-DOUBLE
           DISPLAY N-FSHORT N-FLONG N-CHAR N-CHAR-U N-SHORT N-SHORT-U
           DISPLAY N-LONG N-LONG-U N-DBL N-DBL-U N-INDEX
           DISPLAY T-ALNUM T-ALPHA T-JUST T-NATIONAL T-MIXED
           DISPLAY E-MONEY E-STARS E-PLUS E-MINUS E-DATE E-ZEROS E-Z
           DISPLAY E-DB E-BWZ E-BWZ-Z E-ALNUM E-ALPHA
           DISPLAY GU-A GU-B GS-A GRP-USAGE
           DISPLAY S-BYTE S-LONG S-BYTE2 S-SHORT S-BYTE3 S-DBL SYNCED
           DISPLAY LONE-COUNTER NUMS TEXTS EDITED
           DISPLAY ME-LEAD-MINUS ME-TRAIL-MINUS ME-LEAD-PLUS ME-DOLLAR
           DISPLAY ME-COMMAS ME-STARS ME-BLANK ME-POINT ME-ZV ME-CR
           DISPLAY ME-PLUS-RUN ME-SLASH-ZERO ME-NAT-EDIT
           DISPLAY MN-SEP-TRAIL MN-COMPX-S MN-COMP6-V MN-PACKED-18
           DISPLAY MN-COMP5-10 MN-BIN-1 MN-BIN-3 MN-BIN-7 MN-BIN-12
           DISPLAY MN-BIN-17 MN-PACKED-P MN-DISPLAY-V MN-JUST
           DISPLAY MN-ALPHA-JUST MN-BIN-P MN-BIN-LEAD-P UF-A UF-C
           SET N-POINTER TO ADDRESS OF T-ALNUM
           STOP RUN.
