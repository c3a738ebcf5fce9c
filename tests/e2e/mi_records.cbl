      * SPDX-License-Identifier: MIT
      * Many records: a front end lists them in groups.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. MIRECORDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  LONG-REC            PIC X(300) VALUE ALL "AB".
       01  R01                 PIC 99 VALUE 1.
       01  R02                 PIC 99 VALUE 2.
       01  R03                 PIC 99 VALUE 3.
       01  R04                 PIC 99 VALUE 4.
       01  R05                 PIC 99 VALUE 5.
       01  R06                 PIC 99 VALUE 6.
       01  R07                 PIC 99 VALUE 7.
       01  R08                 PIC 99 VALUE 8.
       01  R09                 PIC 99 VALUE 9.
       01  R10                 PIC 99 VALUE 10.
       01  R11                 PIC 99 VALUE 11.
       01  R12                 PIC 99 VALUE 12.
       01  R13                 PIC 99 VALUE 13.
       01  R14                 PIC 99 VALUE 14.
       01  R15                 PIC 99 VALUE 15.
       01  R16                 PIC 99 VALUE 16.
       01  R17                 PIC 99 VALUE 17.
       01  R18                 PIC 99 VALUE 18.
       01  R19                 PIC 99 VALUE 19.
       01  R20                 PIC 99 VALUE 20.
       01  R21                 PIC 99 VALUE 21.
       01  R22                 PIC 99 VALUE 22.
       01  R23                 PIC 99 VALUE 23.
       01  R24                 PIC 99 VALUE 24.
       01  R25                 PIC 99 VALUE 25.
       01  R26                 PIC 99 VALUE 26.
       01  R27                 PIC 99 VALUE 27.
       01  R28                 PIC 99 VALUE 28.
       01  R29                 PIC 99 VALUE 29.
       01  R30                 PIC 99 VALUE 30.
       01  R31                 PIC 99 VALUE 31.
       01  R32                 PIC 99 VALUE 32.
       01  R33                 PIC 99 VALUE 33.
       01  R34                 PIC 99 VALUE 34.
       01  R35                 PIC 99 VALUE 35.
       01  R36                 PIC 99 VALUE 36.
       01  R37                 PIC 99 VALUE 37.
       01  R38                 PIC 99 VALUE 38.
       01  R39                 PIC 99 VALUE 39.
       01  R40                 PIC 99 VALUE 40.
       01  R41                 PIC 99 VALUE 41.
       01  R42                 PIC 99 VALUE 42.
       01  R43                 PIC 99 VALUE 43.
       01  R44                 PIC 99 VALUE 44.
       01  R45                 PIC 99 VALUE 45.
       01  R46                 PIC 99 VALUE 46.
       01  R47                 PIC 99 VALUE 47.
       01  R48                 PIC 99 VALUE 48.
       01  R49                 PIC 99 VALUE 49.
       01  R50                 PIC 99 VALUE 50.
       01  R51                 PIC 99 VALUE 51.
       01  R52                 PIC 99 VALUE 52.
       01  R53                 PIC 99 VALUE 53.
       01  R54                 PIC 99 VALUE 54.
       01  R55                 PIC 99 VALUE 55.
       01  R56                 PIC 99 VALUE 56.
       01  R57                 PIC 99 VALUE 57.
       01  R58                 PIC 99 VALUE 58.
       01  R59                 PIC 99 VALUE 59.
       01  R60                 PIC 99 VALUE 60.
       01  R61                 PIC 99 VALUE 61.
       01  R62                 PIC 99 VALUE 62.
       01  R63                 PIC 99 VALUE 63.
       01  R64                 PIC 99 VALUE 64.
       01  R65                 PIC 99 VALUE 65.
       01  R66                 PIC 99 VALUE 66.
       01  R67                 PIC 99 VALUE 67.
       01  R68                 PIC 99 VALUE 68.
       01  R69                 PIC 99 VALUE 69.
       01  R70                 PIC 99 VALUE 70.
       01  R71                 PIC 999 VALUE 71.
       01  R72                 PIC 999 VALUE 72.
       01  R73                 PIC 999 VALUE 73.
       01  R74                 PIC 999 VALUE 74.
       01  R75                 PIC 999 VALUE 75.
       01  R76                 PIC 999 VALUE 76.
       01  R77                 PIC 999 VALUE 77.
       01  R78                 PIC 999 VALUE 78.
       01  R79                 PIC 999 VALUE 79.
       01  R80                 PIC 999 VALUE 80.
       01  R81                 PIC 999 VALUE 81.
       01  R82                 PIC 999 VALUE 82.
       01  R83                 PIC 999 VALUE 83.
       01  R84                 PIC 999 VALUE 84.
       01  R85                 PIC 999 VALUE 85.
       01  R86                 PIC 999 VALUE 86.
       01  R87                 PIC 999 VALUE 87.
       01  R88                 PIC 999 VALUE 88.
       01  R89                 PIC 999 VALUE 89.
       01  R90                 PIC 999 VALUE 90.
       01  R91                 PIC 999 VALUE 91.
       01  R92                 PIC 999 VALUE 92.
       01  R93                 PIC 999 VALUE 93.
       01  R94                 PIC 999 VALUE 94.
       01  R95                 PIC 999 VALUE 95.
       01  R96                 PIC 999 VALUE 96.
       01  R97                 PIC 999 VALUE 97.
       01  R98                 PIC 999 VALUE 98.
       01  R99                 PIC 999 VALUE 99.
       01  R100                PIC 999 VALUE 100.
       01  R101                PIC 999 VALUE 101.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY "R101=" R101
           DISPLAY "R01=" R01
           DISPLAY "R63=" R63
           DISPLAY "R64=" R64
           DISPLAY "R70=" R70
           MOVE 99 TO R70
           DISPLAY "R70-AFTER=" R70
           STOP RUN.
