| The second stand-in's code and data at the addresses where the second game
| has them. The linker script places this section at text offset $0400, so
| an address here is $010100 + $0400 + the section offset; each .org below
| names the absolute address it stands for.

        .set    FIXED, 0x010500         | where this section starts in RAM
        .set    DRAWN, 0x60022          | objects drawn this frame, bit k
        .set    SKIPPED, 0x60024        | objects skipped this frame, bit k

        .section .text.fixed,"ax"

| lane_draw(): the game's drawing pass over the 15 lane objects (180 bytes
| each from $046770). For each object that exists (+0 and +1 not both zero)
| it runs the game's test at $01655E: type $1D is skipped (branch to
| $012C3C), every other object drawn ($016568). Drawing here only records the
| object's bit in DRAWN or SKIPPED.
        .globl  lane_draw
lane_draw:
        movem.l %d2-%d3/%a2-%a3,-(%sp)
        clr.w   DRAWN
        clr.w   SKIPPED
        lea     0x46770,%a3
        moveq   #1,%d3                  | bit of object k
        moveq   #14,%d2
1:      tst.w   (%a3)
        beq.s   2f
#ifdef OTHER_VERSION
        movea.l %a3,%a2
#endif
        bra.w   lane_test
lane_next:
2:      lea     180(%a3),%a3
        add.w   %d3,%d3
        dbra    %d2,1b
        movem.l (%sp)+,%d2-%d3/%a2-%a3
        rts

| The busy bytes: while any is non-zero the name entry is busy (the stand-in
| sets $010966 for 12 frames after each letter it takes).
        .org    0x0105BC - FIXED
        .globl  busy_b
busy_b: .byte   0, 0

        .org    0x010966 - FIXED
        .globl  busy_a
busy_a: .byte   0, 0

| The name-entry letter board: 10 to a row; the bottom row holds only the
| delete (^) and done (_) cells in columns 8 and 9.
        .org    0x01096E - FIXED
        .globl  letter_board
letter_board:
        .ascii  "abcdefghij"
        .ascii  "klmnopqrst"
        .ascii  "uvwxyz-.!?"
        .ascii  "        ^_"

| Skipped: the branch target of the game's test.
        .org    0x012C3C - FIXED
lane_skip:
        or.w    %d3,SKIPPED
        bra.w   lane_next

| The game's per-object test and what follows it.
        .org    0x01655E - FIXED
lane_test:
#ifdef OTHER_VERSION
        cmpi.w  #0x1d,6(%a2)            | same work, one byte differs
#else
        cmpi.w  #0x1d,6(%a3)            | the entry lane hook's site
#endif
        beq.w   lane_skip
        or.w    %d3,DRAWN               | $016568
        bra.w   lane_next

| Interrupt and IKBD handlers: the VBL counts frames; the mouse packet
| handler (a0 = packet: header $F8 + buttons, dx, dy) moves the game's
| pointer within the screen and keeps the buttons (bit 1 left, bit 0 right).
        .text
        .globl  vbl_handler
vbl_handler:
        addq.w  #1,vbl_count
        rte

        .globl  mouse_handler
mouse_handler:
        move.l  %d0,-(%sp)
        move.b  (%a0),%d0
        andi.w  #3,%d0
        move.w  %d0,0x60016
        move.b  1(%a0),%d0
        ext.w   %d0
        add.w   0x54DD0,%d0
        bpl.s   1f
        moveq   #0,%d0
1:      cmpi.w  #319,%d0
        ble.s   2f
        move.w  #319,%d0
2:      move.w  %d0,0x54DD0
        move.b  2(%a0),%d0
        ext.w   %d0
        add.w   0x54DD2,%d0
        bpl.s   3f
        moveq   #0,%d0
3:      cmpi.w  #199,%d0
        ble.s   4f
        move.w  #199,%d0
4:      move.w  %d0,0x54DD2
        move.l  (%sp)+,%d0
        rts

        .data
        .balign 2
        .globl  vbl_count
vbl_count:
        .word   0
