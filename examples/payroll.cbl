000100 IDENTIFICATION DIVISION.                                         PAYROLL
000200 PROGRAM-ID. PAYROLL.                                             PAYROLL
000300*----------------------------------------------------------------*PAYROLL
000400* Works out the weekly pay of a few employees and their total.   *PAYROLL
000500*----------------------------------------------------------------*PAYROLL
000600 DATA DIVISION.                                                   PAYROLL
000700 WORKING-STORAGE SECTION.                                         PAYROLL
000800 01  WS-EMPLOYEES.                                                PAYROLL
000900     05  WS-EMPLOYEE OCCURS 3 TIMES INDEXED BY EMP-IDX.           PAYROLL
001000         10  EMP-NAME          PIC X(12).                         PAYROLL
001100         10  EMP-HOURS         PIC 9(3)V9.                        PAYROLL
001200         10  EMP-RATE          PIC 9(3)V99.                       PAYROLL
001300 01  WS-PAY                    PIC 9(5)V99 VALUE ZERO.            PAYROLL
001400 01  WS-TOTAL-PAY              PIC 9(7)V99 VALUE ZERO.            PAYROLL
001500 01  WS-OVERTIME-HOURS         PIC 9(3)V9  VALUE ZERO.            PAYROLL
001600 01  WS-PAY-OUT                PIC Z(6)9.99.                      PAYROLL
001700 PROCEDURE DIVISION.                                              PAYROLL
001800 MAIN-PARA.                                                       PAYROLL
001900     MOVE "Ada"   TO EMP-NAME (1)                                 PAYROLL
002000     MOVE 38.5    TO EMP-HOURS (1)                                PAYROLL
002100     MOVE 21.00   TO EMP-RATE (1)                                 PAYROLL
002200     MOVE "Grace" TO EMP-NAME (2)                                 PAYROLL
002300     MOVE 45.0    TO EMP-HOURS (2)                                PAYROLL
002400     MOVE 19.50   TO EMP-RATE (2)                                 PAYROLL
002500     MOVE "Alan"  TO EMP-NAME (3)                                 PAYROLL
002600     MOVE 40.0    TO EMP-HOURS (3)                                PAYROLL
002700     MOVE 20.25   TO EMP-RATE (3)                                 PAYROLL
002800     PERFORM VARYING EMP-IDX FROM 1 BY 1 UNTIL EMP-IDX > 3        PAYROLL
002900*        Hours past forty are paid half again.                    PAYROLL
003000         COMPUTE WS-PAY = EMP-HOURS (EMP-IDX) * EMP-RATE (EMP-IDX)PAYROLL
003100         IF EMP-HOURS (EMP-IDX) > 40                              PAYROLL
003200             COMPUTE WS-OVERTIME-HOURS = EMP-HOURS (EMP-IDX) - 40 PAYROLL
003300             COMPUTE WS-PAY = WS-PAY + WS-OVERTIME-HOURS          PAYROLL
003400                 * EMP-RATE (EMP-IDX) / 2                         PAYROLL
003500         END-IF                                                   PAYROLL
003600         ADD WS-PAY TO WS-TOTAL-PAY                               PAYROLL
003700         MOVE WS-PAY TO WS-PAY-OUT                                PAYROLL
003800         DISPLAY EMP-NAME (EMP-IDX) " earns " WS-PAY-OUT          PAYROLL
003900     END-PERFORM                                                  PAYROLL
004000     MOVE WS-TOTAL-PAY TO WS-PAY-OUT                              PAYROLL
004100     DISPLAY "Total pay:   " WS-PAY-OUT                           PAYROLL
004200     STOP RUN.                                                    PAYROLL
