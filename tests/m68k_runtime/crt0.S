| Start-up code of the 68000 test programs. TOS enters the program at the
| first byte of its text, in user mode, with the return address at (sp) and
| the basepage address at 4(sp). This clears the BSS (TOS would do so too; a
| program may also be started again in a reused machine), keeps the basepage
| address in _BasePage, calls main() and ends the program with
| Pterm(main's result), GEMDOS $4C.

        .section .text.start,"ax"
        .globl  _start
_start:
        move.l  4(%sp),_BasePage
        lea     __bss_start,%a0
        lea     __bss_end,%a1
1:      cmp.l   %a1,%a0
        bcc.s   2f
        clr.w   (%a0)+
        bra.s   1b
2:      jsr     main
        move.w  %d0,-(%sp)
        move.w  #0x4c,-(%sp)
        trap    #1
        | Pterm does not return; should it, stop here instead of running on.
3:      .word   0x4afc
        bra.s   3b

        .data
        .balign 4
        .globl  _BasePage
_BasePage:
        .long   0
