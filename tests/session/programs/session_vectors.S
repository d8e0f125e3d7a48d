| Interrupt and IKBD handlers of the session test programs: a VBL handler
| that counts frames, and a joystick packet handler that keeps the last state
| of each joystick at $60030 (joystick 0) and $60031 (joystick 1). The IKBD
| handler is called with the packet's address in a0: a header byte $FE or
| $FF for joystick 0 or 1, then the state byte.
        .text
        .globl  vbl_handler
vbl_handler:
        addq.w  #1,vbl_count
        rte

        .globl  joy_handler
joy_handler:
        move.l  %d0,-(%sp)
        moveq   #0,%d0
        move.b  (%a0),%d0
        sub.w   #0xFE,%d0
        bcs.s   1f
        cmp.w   #1,%d0
        bhi.s   1f
        add.l   #0x60030,%d0
        move.l  %a1,-(%sp)
        move.l  %d0,%a1
        move.b  1(%a0),(%a1)
        move.l  (%sp)+,%a1
1:      move.l  (%sp)+,%d0
        rts

        .data
        .balign 2
        .globl  vbl_count
vbl_count:
        .word   0
