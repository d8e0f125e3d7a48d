| Interrupt and IKBD handlers of the session test programs: a VBL handler
| that counts frames, and a joystick packet handler that keeps the last state
| of each joystick at $60030 (joystick 0) and $60031 (joystick 1). The IKBD
| handler is called with the packet's address in a0: a header byte $FE or
| $FF, then the states of joystick 0 and joystick 1.
        .text
        .globl  vbl_handler
vbl_handler:
        addq.w  #1,vbl_count
        rte

        .globl  joy_handler
joy_handler:
        move.b  1(%a0),0x60030
        move.b  2(%a0),0x60031
        rts

        .data
        .balign 2
        .globl  vbl_count
vbl_count:
        .word   0
