| Timer A in delay mode, prescaler 4, data 0 (256): 2400 interrupts per
| second, each counted in the mailbox.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #timer_a,VEC_TIMER_A
        clr.l   MAILBOX
        move.b  #0,MFP_TADR
        bset    #5,MFP_IERA
        bset    #5,MFP_IMRA
        move.b  #1,MFP_TACR
1:      bra.s   1b

timer_a:
        addq.l  #1,MAILBOX
        bclr    #5,MFP_ISRA             | end of interrupt
        rte
