/* Layout of a TOS test program, linked at address 0 (TOS relocates it):
   text with read-only data, then data, then BSS, back to back and each padded
   to 4 bytes, since TOS places the data right after the text and the BSS
   right after the data. The start-up code comes first: TOS enters at the
   first byte of the text. */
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
        . = ALIGN(4);
    }
    .bss : {
        __bss_start = .;
        *(.bss .bss.*)
        *(.sbss .sbss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu.attributes) }
}
