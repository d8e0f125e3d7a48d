| An ILLEGAL in the program's own code, preceded by the marker "HOOK" so
| that a test can find it and install a hook there; then an ILLEGAL with no
| hook, which ends the run through the illegal-instruction vector.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #0x484f4f4b,%d7         | "HOOK"
        .word   0x4afc
        move.l  #0x11,MAILBOX
        .word   0x4afc
        move.l  #0x22,MAILBOX
        rts
