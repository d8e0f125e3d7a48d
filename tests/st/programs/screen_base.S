| Draws colour 1 (red) across line 0 of a second screen at $E0000 and
| switches the screen base to it once.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.w  #0x700,PALETTE+2
        lea     0xe0000,%a0
        moveq   #19,%d0
1:      move.w  #0xffff,(%a0)+          | plane 0 set, planes 1-3 clear
        clr.w   (%a0)+
        clr.l   (%a0)+
        dbra    %d0,1b
        move.b  #0x0e,0xffff8201
        move.b  #0x00,0xffff8203
        move.l  #1,MAILBOX
2:      bra.s   2b
