| A word read at an odd address with no handler: an address error, which
| ends the run.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #1,MAILBOX
        move.w  0x1001,%d0
        move.l  #2,MAILBOX
        rts
