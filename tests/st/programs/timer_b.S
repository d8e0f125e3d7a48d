| Timer B counts display lines with data 100: the VBL sets colour 0 to red,
| the first interrupt of a frame (after line 100) to green, the second
| (after line 200) to blue.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #vbl,VEC_VBL
        move.l  #timer_b,VEC_TIMER_B
        move.w  #0x700,PALETTE
        move.b  #0,MFP_TBCR
        move.b  #100,MFP_TBDR
        bset    #0,MFP_IERA
        bset    #0,MFP_IMRA
        move.b  #8,MFP_TBCR             | event count
1:      bra.s   1b

vbl:
        move.w  #0x700,PALETTE
        clr.w   MAILBOX+4
        addq.l  #1,MAILBOX+8
        rte

timer_b:
        addq.l  #1,MAILBOX
        addq.w  #1,MAILBOX+4
        move.w  #0x070,PALETTE
        cmp.w   #2,MAILBOX+4
        bne.s   2f
        move.w  #0x007,PALETTE
2:      bclr    #0,MFP_ISRA
        rte
