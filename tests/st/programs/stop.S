| Stops the CPU for good with every interrupt masked: from then on each
| slice's whole cycle budget passes at once, whatever the CPU speed.
#include "mailbox.h"
        .text
        .globl  main
main:
        clr.l   -(%sp)                  | Super(0): STOP is privileged
        move.w  #0x20,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.l  #0x570B570B,MAILBOX
1:      stop    #0x2700
        bra.s   1b
