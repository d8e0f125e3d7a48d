| TOS calls from user and supervisor mode: an unimplemented GEMDOS call with
| recognisable arguments from each mode, Super into and out of supervisor
| mode, Supexec. Every observation goes to the mailbox.
#include "mailbox.h"
        .text
        .globl  main
main:
        movem.l %d2-%d7/%a2-%a6,-(%sp)
        lea     MAILBOX,%a5

        | 1. Unimplemented GEMDOS $7E from user mode, arguments on the USP.
        move.l  %sp,%d6
        move.w  #0x5555,-(%sp)
        move.w  #0x4444,-(%sp)
        move.l  #0x22223333,-(%sp)
        move.w  #0x7e,-(%sp)
        trap    #1
        lea     10(%sp),%sp
        move.l  %d0,0(%a5)              | $1000 result
        move.w  %sr,4(%a5)              | $1004 SR after the call
        move.l  %sp,6(%a5)              | $1006 SP after the call
        move.l  %d6,10(%a5)             | $100A SP before the call

        | 1b. Cconws from user mode: the string address comes from the USP.
        pea     msg_user
        move.w  #9,-(%sp)
        trap    #1
        addq.l  #6,%sp

        | 2. Super(0) from user mode: continue in supervisor mode on the USP.
        clr.l   -(%sp)
        move.w  #0x20,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.l  %d0,%d5
        move.l  %d0,14(%a5)             | $100E old supervisor stack
        move.w  %sr,18(%a5)             | $1012 SR (S set)
        move.l  %sp,20(%a5)             | $1014 SP (the user stack)

        | 3. Unimplemented GEMDOS $7D from supervisor mode: arguments above
        |    the exception frame.
        move.w  #0x7777,-(%sp)
        move.l  #0x66668888,-(%sp)
        move.w  #0x7d,-(%sp)
        trap    #1
        addq.l  #8,%sp
        move.l  %d0,24(%a5)             | $1018 result
        move.w  %sr,28(%a5)             | $101C SR (still S)
        move.l  %sp,30(%a5)             | $101E SP after the call

        | 3b. Cconws from supervisor mode: the string address lies above the
        |     exception frame.
        pea     msg_super
        move.w  #9,-(%sp)
        trap    #1
        addq.l  #6,%sp

        | 4. Super(old stack) from supervisor mode: back to user mode.
        move.l  %d5,-(%sp)
        move.w  #0x20,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.l  %d0,34(%a5)             | $1022 D0 (the USP before)
        move.w  %sr,38(%a5)             | $1026 SR (user)
        move.l  %sp,40(%a5)             | $1028 SP

        | 5. Supexec from user mode.
        pea     routine
        move.w  #38,-(%sp)
        trap    #14
        addq.l  #6,%sp
        move.w  %sr,44(%a5)             | $102C SR after Supexec
        move.l  %sp,46(%a5)             | $102E SP after Supexec
        move.l  %d6,%d0
        sub.l   %sp,%d0
        move.l  %d0,50(%a5)             | $1032 0 when the stack is balanced

        | 6. Supexec from supervisor mode after Super(0) again.
        clr.l   -(%sp)
        move.w  #0x20,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.l  %d0,%d5
        pea     routine2
        move.w  #38,-(%sp)
        trap    #14
        addq.l  #6,%sp
        move.w  %sr,54(%a5)             | $1036 SR after (S set)
        move.l  %d5,-(%sp)
        move.w  #0x20,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.w  %sr,56(%a5)             | $1038 SR at the end (user)

        move.l  #0x0d0e0a0d,60(%a5)     | $103C reached the end
        movem.l (%sp)+,%d2-%d7/%a2-%a6
        moveq   #0,%d0
        rts

routine:
        move.w  %sr,0x1040              | SR inside the routine (S set)
        move.l  %sp,0x1042              | its stack
        move.l  (%sp),0x1046            | its return address (the RTE stub)
        rts
routine2:
        addq.l  #1,0x104a
        rts

msg_user:
        .asciz  "hello from user mode"
msg_super:
        .asciz  "hello from supervisor mode"
