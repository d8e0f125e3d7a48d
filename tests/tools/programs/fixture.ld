/* Layout of the packed-program fixture: the standard layout, except that the
   data is padded with zeros so that text and data together are exactly
   315,302 bytes, the main program's image length, and the BSS follows at
   once (the image length is not a multiple of 4). */
ENTRY(_start)
SECTIONS
{
    . = 0;
    .text : {
        *(.text.start)
        *(.text .text.*)
        *(.rodata .rodata.*)
        . = ALIGN(4);
    }
    .data : {
        *(.data .data.*)
        *(.sdata .sdata.*)
        . = 315302 - SIZEOF(.text);
    }
    /* Placed explicitly: input sections asking for 4-byte alignment would
       otherwise open a gap after the data. */
    .bss 315302 : {
        __bss_start = .;
        *(.bss .bss.*)
        *(.sbss .sbss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu.attributes) }
}
