| Glint Arena's code at fixed addresses, and its interrupt handlers. The
| linker script places .text.fixed at text offset $1000, so an address here
| is $010100 + $1000 + the section offset; each .org names the absolute
| address it stands for. The front end's shot hooks and flash patch look for
| the exact instructions at $0111A8, $011298 and $0154DA.

        .set    FIXED, 0x011100         | where this section starts in RAM
        .set    PLAYER_X, 0x5D0A4
        .set    PLAYER_Y, 0x5D0A6
        .set    SHOTS, 0x650D4

        .section .text.fixed,"ax"

| shot_create(dx, dy, sprite), C arguments as longs: a new shot at the
| player's position in the first free slot of the shot table (x negative);
| nothing when all 64 slots are in use.
        .globl  shot_create
shot_create:
        lea     SHOTS,%a0
        moveq   #63,%d0
1:      tst.w   (%a0)
        bmi.s   2f
        lea     16(%a0),%a0
        dbra    %d0,1b
        rts
2:      move.w  PLAYER_X,(%a0)
        bra.w   3f
        .org    0x0111A8 - FIXED
3:      move.w  PLAYER_Y,2(%a0)         | the shot hook's instruction
        move.w  6(%sp),4(%a0)
        move.w  10(%sp),6(%a0)
        move.w  14(%sp),8(%a0)
        rts

| shots_move(): every used slot moves by its steps; a shot that leaves the
| 320 x 200 screen frees its slot.
        .org    0x011298 - FIXED
        .globl  shots_move
shots_move:
        lea     SHOTS,%a0               | the move hook's instruction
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

| While either byte is non-zero, shots keep the eight directions the game
| gave them. The game never sets them; they are here for the front end's
| analog shots, which give way to them.
        .org    0x011734 - FIXED
        .globl  own_rules
own_rules:
        .byte   0, 0

| flash(colour): the background colour for this frame, written straight to
| the shifter's colour register 0.
        .org    0x0154D6 - FIXED
        .globl  flash
flash:
        move.w  6(%sp),%d0
        move.w  %d0,0xFF8240            | $0154DA, the flash patch's site
        rts

| Twin-stick fire: while $018717 is non-zero any direction of joystick 0
| fires; T and G on the pause screen set and clear it.
        .org    0x018716 - FIXED
        .globl  twin_stick
twin_stick:
        .byte   0, 1

        .text

| VBL: counts frames, restarts the raster at the top of the picture and runs
| the sound. Timer B is stopped and started again so that its count of
| display lines begins at line 0 whatever happened in the last frame.
        .globl  vbl_handler
vbl_handler:
        movem.l %d0-%d2/%a0-%a2,-(%sp)
        addq.w  #1,vbl_count
        movea.l raster_table,%a0
        move.w  (%a0)+,0xFF8242
        move.l  %a0,raster_ptr
        clr.b   0xFFFA1B                | TBCR: stop
        move.b  #4,0xFFFA21             | TBDR: every 4 display lines
        move.b  #8,0xFFFA1B             | TBCR: event count
        jsr     sound_vbl
        movem.l (%sp)+,%d0-%d2/%a0-%a2
        rte

| Timer B, every 4 display lines: the next colour of the raster table into
| colour register 1, then end of interrupt (the MFP is in software
| end-of-interrupt mode: clear in-service bit 0 of ISRA).
        .globl  timer_b_handler
timer_b_handler:
        move.l  %a0,-(%sp)
        movea.l raster_ptr,%a0
        move.w  (%a0)+,0xFF8242
        move.l  %a0,raster_ptr
        movea.l (%sp)+,%a0
        bclr    #0,0xFFFA0F
        rte

| IKBD joystick packets (a0 = header, joystick 0, joystick 1).
        .globl  joy_handler
joy_handler:
        move.b  1(%a0),0x60030
        move.b  2(%a0),0x60031
        rts

        .data
        .balign 4
        .globl  raster_table
raster_table:
        .long   raster_off
raster_ptr:
        .long   raster_off
        .globl  vbl_count
vbl_count:
        .word   0
| Until the game sets a table: colour 1 stays black.
raster_off:
        .fill   52, 2, 0
