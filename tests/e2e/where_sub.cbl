000010 IDENTIFICATION DIVISION.                                         WHERESB1
000020 PROGRAM-ID. WHERESUB.                                            WHERESB2
000030 DATA DIVISION.                                                   WHERESB3
000040 LINKAGE SECTION.                                                 WHERESB4
000050 01 LK-I PIC 9(5).                                                WHERESB5
000060 PROCEDURE DIVISION USING LK-I.                                   WHERESB6
000070 SUB-PARA.                                                        WHERESB7
000080     DISPLAY "LK-I=" LK-I                                         WHERESB8
000090     ADD 1 TO LK-I                                                WHERESB9
000100     GOBACK.                                                      WHERESB0
