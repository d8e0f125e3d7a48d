| Switches the video to 60 Hz timing.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.b  #0,0xffff820a
        move.l  #1,MAILBOX
1:      bra.s   1b
