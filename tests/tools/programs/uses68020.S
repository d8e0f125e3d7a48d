| Code only a 68020 runs (a 32-bit multiply and a long branch): the build's
| 68000 check must refuse it.
        .text
        .globl  _start
_start:
        mulu.l  %d1,%d0
        bsr.l   _start
        rts
