| MFP channel 6 (keyboard ACIA) interrupt: store the received byte in the
| log (bytes, not entries), then end the interrupt (software end-of-interrupt
| mode: clear in-service bit 6 of ISRB).
        .text
        .globl  AciaIsr
AciaIsr:
        movem.l %d0/%a0,-(%sp)
        btst    #0,0xfffffc00       | receive register full?
        beq.s   1f
        move.w  0x1104,%d0
        cmp.w   #2048,%d0
        bcc.s   1f
        lea     0x1200,%a0
        move.b  0xfffffc02,(%a0,%d0.w)
        addq.w  #1,%d0
        move.w  %d0,0x1104
1:      bclr    #6,0xfffffa11
        movem.l (%sp)+,%d0/%a0
        rte
