| An address error while the supervisor stack pointer is odd: taking the
| exception faults again and the 68000 halts.
#include "mailbox.h"
        .text
        .globl  main
main:
        clr.l   -(%sp)
        move.w  #0x20,-(%sp)
        trap    #1                      | Super(0)
        addq.l  #6,%sp
        move.l  #1,MAILBOX
        move.l  #0x8001,%sp
        move.w  0x1001,%d0
        move.l  #2,MAILBOX
1:      bra.s   1b
