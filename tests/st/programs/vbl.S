| Counts VBL interrupts with its own level-4 handler.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #vbl,VEC_VBL
1:      bra.s   1b
vbl:
        addq.l  #1,MAILBOX
        rte
