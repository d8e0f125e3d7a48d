| Timer B (MFP channel 8): while CMD ($1100) is set, write a new period to
| tones A and B; then end the interrupt (clear in-service bit 0 of ISRA).
        .text
        .globl  TimerBWrites
TimerBWrites:
        move.l  %d0,-(%sp)
        tst.w   0x1100
        beq.s   1f
        move.w  0x1106,%d0
        addq.w  #1,%d0
        move.w  %d0,0x1106
        move.b  #0,0xffff8800
        move.b  %d0,0xffff8802
        move.b  #2,0xffff8800
        lsr.w   #1,%d0
        move.b  %d0,0xffff8802
1:      bclr    #0,0xfffffa0f
        move.l  (%sp)+,%d0
        rte
