| Counts loop passes as fast as it can; the VBL handler counts frames.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #vbl,VEC_VBL
        lea     MAILBOX,%a0
1:      addq.l  #1,(%a0)
        bra.s   1b
vbl:
        addq.l  #1,MAILBOX+4
        rte
