| The main stand-in's code and data at the addresses where the main game has
| them. The linker script places this section at text offset $1000, so an
| address here is $010100 + $1000 + the section offset; each .org below
| names the absolute address it stands for.

        .set    FIXED, 0x011100         | where this section starts in RAM

        .section .text.fixed,"ax"

| shot_create(dx, dy, sprite), C arguments as longs: a new shot at the
| player's position in the first free slot of the shot table (x negative);
| nothing when all 64 slots are in use.
        .globl  shot_create
shot_create:
        lea     0x650D4,%a0
        moveq   #63,%d0
1:      tst.w   (%a0)
        bmi.s   2f
        lea     16(%a0),%a0
        dbra    %d0,1b
        rts
2:      move.w  0x5D0A4,(%a0)
#ifdef OTHER_VERSION
        movea.l %a0,%a1
#endif
        bra.w   3f
        .org    0x0111A8 - FIXED
#ifdef OTHER_VERSION
3:      move.w  0x5D0A6,2(%a1)          | same work, one byte differs
#else
3:      move.w  0x5D0A6,2(%a0)          | the "shot created" hook's instruction
#endif
        move.w  6(%sp),4(%a0)
        move.w  10(%sp),6(%a0)
        move.w  14(%sp),8(%a0)
        rts

| shots_move(): every used slot moves by its steps; a shot that leaves the
| 320 x 200 screen frees its slot.
        .org    0x011298 - FIXED
        .globl  shots_move
shots_move:
#ifdef OTHER_VERSION
        lea     0x650D4,%a1             | same work, one byte differs
        movea.l %a1,%a0
#else
        lea     0x650D4,%a0             | the "shots move" hook's instruction
#endif
        moveq   #63,%d0
1:      tst.w   (%a0)
        bmi.s   3f
        move.w  4(%a0),%d1
        add.w   %d1,(%a0)
        move.w  6(%a0),%d1
        add.w   %d1,2(%a0)
        cmpi.w  #319,(%a0)              | unsigned: a negative x is off too
        bhi.s   2f
        cmpi.w  #199,2(%a0)
        bls.s   3f
2:      move.w  #-1,(%a0)
3:      lea     16(%a0),%a0
        dbra    %d0,1b
        rts

| The two bytes that, while either is non-zero, make the game move shots by
| its own rules (the stand-in toggles the first with the H key).
        .org    0x011734 - FIXED
        .globl  own_rules
own_rules:
        .byte   0, 0

| flash(colour): the background colour for this frame, written straight to
| the shifter's colour register 0 (the "no screen flashes" patch site).
        .org    0x0154D6 - FIXED
        .globl  flash
flash:
#ifdef OTHER_VERSION
        move.w  6(%sp),%d1
        move.w  %d1,0xFF8240            | same work, one byte differs
#else
        move.w  6(%sp),%d0
        move.w  %d0,0xFF8240            | $0154DA
#endif
        rts

| Interrupt and IKBD handlers: the VBL counts frames; the joystick packet
| handler (a0 = packet: header, joystick 0, joystick 1) keeps both states.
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
