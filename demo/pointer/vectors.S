| FADING SPARKS: the interrupt and IKBD handlers, and the innermost
| drawing step.

        .set    POINTER_X, 0x54DD0      | the game's pointer, 0-319
        .set    POINTER_Y, 0x54DD2      | and 0-199

        .text

| The vertical blank: one more frame.
        .globl  vbl_handler
vbl_handler:
        addq.w  #1,vbl_count
        rte

| The mouse packet handler that Initmous installs (a0 = packet: header $F8 +
| buttons, dx, dy). It keeps the buttons (bit 1 left, bit 0 right), counts
| each press of the left button, so that a click shorter than a frame still
| counts, and moves the pointer within the screen.
        .globl  mouse_handler
mouse_handler:
        movem.l %d0-%d1,-(%sp)
        move.b  (%a0),%d0
        andi.w  #3,%d0
        move.w  mouse_buttons,%d1
        move.w  %d0,mouse_buttons
        not.w   %d1
        and.w   %d0,%d1
        btst    #1,%d1
        beq.s   1f
        addq.w  #1,left_presses
1:      move.b  1(%a0),%d0
        ext.w   %d0
        add.w   POINTER_X,%d0
        bpl.s   2f
        moveq   #0,%d0
2:      cmpi.w  #319,%d0
        ble.s   3f
        move.w  #319,%d0
3:      move.w  %d0,POINTER_X
        move.b  2(%a0),%d0
        ext.w   %d0
        add.w   POINTER_Y,%d0
        bpl.s   4f
        moveq   #0,%d0
4:      cmpi.w  #199,%d0
        ble.s   5f
        move.w  #199,%d0
5:      move.w  %d0,POINTER_Y
        movem.l (%sp)+,%d0-%d1
        rts

| paint_group(group, mask, colour): in low resolution a group of 16 pixels
| is four words, one bit of each pixel's colour per word. Bit n of the
| colour decides whether plane n's mask bits are set or cleared; plane 3
| belongs to the pointer and is not touched.
        .macro  plane offset
        lsr.w   #1,%d1
        bcc.s   1\@f
        or.w    %d0,\offset(%a0)
        bra.s   2\@f
1\@:    not.w   %d0
        and.w   %d0,\offset(%a0)
        not.w   %d0
2\@:
        .endm

        .globl  paint_group
paint_group:
        movea.l 4(%sp),%a0
        move.w  10(%sp),%d0
        move.w  14(%sp),%d1
        plane   0
        plane   2
        plane   4
        rts

        .data
        .balign 2
        .globl  vbl_count, left_presses, mouse_buttons
vbl_count:
        .word   0
left_presses:
        .word   0
mouse_buttons:
        .word   0
