/* Glint Arena's layout, that of the main program the front end knows: the
   start-up code first, the fixed-address code (arena_fixed.S) from text
   offset $1000 ($011100), then the rest. Text and data together are exactly
   315,302 bytes, the image length of the packed main program, so the image
   ends at $05D0A6. The program's zero-initialised variables are placed in
   the data, before the padding: the image length is fixed anyway, and the
   BSS of 4,810 bytes that follows is the player's y and free room. */
ENTRY(_start)
SECTIONS
{
    . = 0;
    .text : {
        *(.text.start)
        . = 0x1000;
        KEEP(*(.text.fixed))
        *(.text .text.*)
        *(.rodata .rodata.*)
        . = ALIGN(4);
    }
    .data : {
        *(.data .data.*)
        *(.sdata .sdata.*)
        *(.bss .bss.*)
        *(.sbss .sbss.*)
        *(COMMON)
        . = 315302 - SIZEOF(.text);
    }
    .bss : {
        __bss_start = .;
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu.attributes) }
}
