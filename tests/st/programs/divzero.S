| A division by zero with no handler installed: the run ends with the
| exception logged. The mailbox holds the address after the DIVU.
#include "mailbox.h"
        .text
        .globl  main
main:
        lea     after(%pc),%a0
        move.l  %a0,MAILBOX
        moveq   #0,%d1
        moveq   #5,%d0
        divu    %d1,%d0
after:  move.l  #0xbad,MAILBOX+4
        rts
