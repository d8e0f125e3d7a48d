| A TOS call whose exception frame lands at the very top of RAM.
#include "mailbox.h"
        .text
        .globl  main
main:
        clr.l   -(%sp)
        move.w  #0x20,-(%sp)
        trap    #1                      | Super(0)
        addq.l  #6,%sp
        move.l  #1,MAILBOX
        move.l  #0x100002,%sp
        trap    #1
        move.l  #2,MAILBOX
1:      bra.s   1b
