| Keeps the CPU busy with a mix of instructions while Timer B changes the
| background colour every 20 lines and the VBL resets it: the machine's
| event path (line ends, Timer B, palette writes, interrupts) every frame.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #vbl,VEC_VBL
        move.l  #timer_b,VEC_TIMER_B
        move.b  #0,MFP_TBCR
        move.b  #20,MFP_TBDR
        bset    #0,MFP_IERA
        bset    #0,MFP_IMRA
        move.b  #8,MFP_TBCR
        lea     0xf8000,%a1
1:      moveq   #63,%d2
        move.l  %a1,%a0
2:      move.l  %d2,%d0
        mulu    #3,%d0
        add.l   %d0,(%a0)+
        eor.w   %d2,%d1
        lsl.l   #2,%d1
        dbra    %d2,2b
        addq.l  #1,MAILBOX
        bra.s   1b

vbl:
        clr.w   MAILBOX+4
        move.w  #0x001,PALETTE
        rte

timer_b:
        addq.w  #1,MAILBOX+4
        move.w  MAILBOX+4,PALETTE
        bclr    #0,MFP_ISRA
        rte
