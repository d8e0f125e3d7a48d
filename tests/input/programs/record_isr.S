| The ACIA receive interrupt of ikbd_record.c: one log entry per byte (frame
| count, byte, 0), then the end of the interrupt (the MFP runs in software
| end-of-interrupt mode: in-service bit 6 of ISRB is cleared by hand). The
| VBL handler counts frames.
        .text
        .globl  record_isr
record_isr:
        movem.l %d0-%d1/%a0,-(%sp)
        btst    #0,0xfffffc00           | a byte waiting?
        beq.s   2f
        move.b  0xfffffc02,%d1          | reading frees the ACIA for the next
        move.w  0x1104,%d0
        cmp.w   #512,%d0
        bcc.s   2f                      | log full: the byte is dropped
        addq.w  #1,0x1104
        lsl.w   #2,%d0
        lea     0x1200,%a0
        add.w   %d0,%a0
        move.w  frames,(%a0)+
        move.b  %d1,(%a0)+
        clr.b   (%a0)
2:      bclr    #6,0xfffffa11
        movem.l (%sp)+,%d0-%d1/%a0
        rte

        .globl  record_vbl
record_vbl:
        addq.w  #1,frames
        rte

        .data
        .balign 2
frames:
        .word   0
