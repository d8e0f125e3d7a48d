/* The main stand-in's layout: start-up code first, the fixed-address code
   from text offset $1000 ($011100), then the rest. Text and data together
   are exactly 315,302 bytes, the image length of the packed main program,
   so the image ends at $05D0A6: the player's x is its last word and the
   player's y the first word of the BSS. */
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
        . = 315302 - SIZEOF(.text);
    }
    .bss : {
        __bss_start = .;
        *(.bss .bss.*)
        *(.sbss .sbss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu.attributes) }
}
