| Keeps its counts in registers and only copies them to the mailbox: D0
| counts loop passes, D1 Timer A interrupts (delay mode, prescaler 4, data
| 0). A run that continues with another machine's registers shows in RAM.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #timer_a,VEC_TIMER_A
        moveq   #0,%d0
        moveq   #0,%d1
        move.b  #0,MFP_TADR
        bset    #5,MFP_IERA
        bset    #5,MFP_IMRA
        move.b  #1,MFP_TACR
1:      addq.l  #1,%d0
        move.l  %d0,MAILBOX
        move.l  %d1,MAILBOX+4
        bra.s   1b

timer_a:
        addq.l  #1,%d1
        bclr    #5,MFP_ISRA             | end of interrupt
        rte
