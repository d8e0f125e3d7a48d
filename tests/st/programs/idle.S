| A program that does nothing but wait, forever: the frames it runs show
| whatever the host put in screen memory and the palette.
        .text
        .globl  main
main:
        bra.s   main
