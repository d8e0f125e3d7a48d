| 32-bit multiply and divide helpers that GCC calls for the 68000 (which has
| only 16 x 16 -> 32 MULU/MULS and 32 / 16 DIVU/DIVS). Written in assembly so
| they cannot end up calling themselves, and using no 68020 instruction.
| Calling convention: arguments on the stack, result in d0; d0-d1/a0-a1 are
| scratch, everything else is preserved.

        .text

| long __mulsi3(long a, long b): the low 32 bits of a * b, signed or not.
| a * b = al * bl + ((ah * bl + al * bh) << 16) modulo 2^32.
        .globl  __mulsi3
__mulsi3:
        move.w  4(%sp),%d0              | ah
        mulu.w  10(%sp),%d0             | ah * bl
        move.w  8(%sp),%d1              | bh
        mulu.w  6(%sp),%d1              | bh * al
        add.w   %d1,%d0                 | only the low 16 bits survive the shift
        swap    %d0
        clr.w   %d0
        move.w  6(%sp),%d1              | al
        mulu.w  10(%sp),%d1             | al * bl
        add.l   %d1,%d0
        rts

| Unsigned 32 / 32 division by shift and subtract.
| In: d0 dividend, d1 divisor. Out: d0 quotient, d1 remainder.
| A divisor of 0 gives the quotient $FFFFFFFF and the dividend as remainder.
__qv_udivmod:
        movem.l %d2-%d3,-(%sp)
        moveq   #0,%d2                  | remainder
        moveq   #31,%d3
1:      add.l   %d0,%d0                 | next dividend bit into X
        addx.l  %d2,%d2                 | remainder = remainder * 2 + bit
        bcs.s   2f                      | carried out: certainly >= divisor
        cmp.l   %d1,%d2
        bcs.s   3f                      | remainder < divisor
2:      sub.l   %d1,%d2
        addq.l  #1,%d0                  | quotient bit
3:      dbra    %d3,1b
        move.l  %d2,%d1
        movem.l (%sp)+,%d2-%d3
        rts

        .globl  __udivsi3
__udivsi3:
        move.l  4(%sp),%d0
        move.l  8(%sp),%d1
        bsr.s   __qv_udivmod
        rts

        .globl  __umodsi3
__umodsi3:
        move.l  4(%sp),%d0
        move.l  8(%sp),%d1
        bsr.s   __qv_udivmod
        move.l  %d1,%d0
        rts

| Signed division truncates toward zero; the quotient is negative when the
| signs differ.
        .globl  __divsi3
__divsi3:
        move.l  %d2,-(%sp)
        move.l  8(%sp),%d0
        move.l  12(%sp),%d1
        move.l  %d0,%d2
        eor.l   %d1,%d2                 | bit 31: sign of the quotient
        tst.l   %d0
        bpl.s   1f
        neg.l   %d0
1:      tst.l   %d1
        bpl.s   2f
        neg.l   %d1
2:      bsr.s   __qv_udivmod
        tst.l   %d2
        bpl.s   3f
        neg.l   %d0
3:      move.l  (%sp)+,%d2
        rts

| The signed remainder takes the sign of the dividend.
        .globl  __modsi3
__modsi3:
        move.l  %d2,-(%sp)
        move.l  8(%sp),%d0
        move.l  12(%sp),%d1
        move.l  %d0,%d2                 | bit 31: sign of the remainder
        bpl.s   1f
        neg.l   %d0
1:      tst.l   %d1
        bpl.s   2f
        neg.l   %d1
2:      bsr.s   __qv_udivmod
        move.l  %d1,%d0
        tst.l   %d2
        bpl.s   3f
        neg.l   %d0
3:      move.l  (%sp)+,%d2
        rts
