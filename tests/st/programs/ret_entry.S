| Returns from the program's entry with RTS instead of ending with Pterm:
| main drops the start-up code's return address and returns to whatever
| TOS put at the top of the initial stack.
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  4(%sp),MAILBOX+4        | return address given at the entry
        move.l  8(%sp),MAILBOX+8        | basepage address at 4(sp) of the entry
        move.l  #0x600df00d,MAILBOX
        addq.l  #4,%sp
        rts
