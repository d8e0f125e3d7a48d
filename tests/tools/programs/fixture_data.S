| Data of the packed-program fixture: fixture_count slots, slot i at a
| distance of 8 + (i % 300) * 2 bytes after slot i - 1. Each slot starts with
| a relocated longword that holds its own address, then a 4-byte marker,
| then filler bytes that vary with i so the packer finds both repeats and
| fresh data.
        .data
        .balign 4
        .globl  fixture_table
fixture_table:
        .set    i, 0
        .rept   900
1:      .long   1b
        .byte   0x51, 0x56, (i >> 8) & 255, i & 255
        .fill   (i % 300) * 2, 1, (i * 37) & 255
        .set    i, i + 1
        .endr
        .globl  fixture_count
        .balign 2
fixture_count:
        .word   900
