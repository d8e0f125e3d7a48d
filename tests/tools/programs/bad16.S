| A program that takes a 16-bit absolute address of a relocatable symbol,
| which a TOS relocation table cannot express: elf2tos must refuse it.
        .text
        .globl  main
main:
        move.w  #target,%d0
        rts
        .data
target: .long   0
