| The sound chip's ports as ST music code uses them: the long-write idiom
| (select register RR, write VV with one move.l #$RR00VV00), MOVEP, and the
| read-back rules (only the select port returns a register).
#include "mailbox.h"
        .text
        .globl  main
main:
        move.l  #0x08000f00,0xffff8800  | R8 = 15
        lea     0xffff8800,%a0
        move.w  #0x0105,%d0
        movep.w %d0,0(%a0)              | R1 = 5
        move.l  #0x02aa030b,%d0
        movep.l %d0,0(%a0)              | R2 = $AA, R3 = $0B
        move.b  #8,(%a0)
        move.b  (%a0),MAILBOX           | R8: 15
        move.b  1(%a0),MAILBOX+1        | odd address: $FF
        move.b  2(%a0),MAILBOX+2        | data port: $FF
        move.b  #1,(%a0)
        move.b  (%a0),MAILBOX+3         | R1: 5
        move.w  (%a0),MAILBOX+4         | word: R1, then $FF
        movep.w 0(%a0),%d1              | reads $FF8800 and $FF8802
        move.w  %d1,MAILBOX+6
        move.b  #2,(%a0)
        move.b  (%a0),MAILBOX+8         | R2: $AA
        move.b  #3,(%a0)
        move.b  (%a0),MAILBOX+9         | R3: $0B
        rts
