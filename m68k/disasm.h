// The 68000 disassembler: one instruction at a time, in Motorola syntax and
// lower case, read only through a word-reading function so it can look at
// memory without side effects.
//
// Text conventions:
// - "mnemonic.size operand, operand" with the registers d0-d7, a0-a7 (the
//   stack pointer too), pc, sr, ccr and usp.
// - Numbers are hexadecimal with a '$' (upper-case digits): immediates
//   "#$1F", displacements signed ("(-$4,a6)", "($10,a0,d1.w)"), absolute
//   addresses "($1234).w" and "($FC0014).l".
// - Quick values stay decimal: addq/subq, shift counts, bit numbers, trap
//   numbers and moveq ("moveq #-1, d0").
// - Branch targets and PC-relative operands show the address they reach
//   (24 bits): "bra.s $10120", "lea ($10200,pc), a0".
// - Register lists as "d0-d3/a5/a6"; a run of two or more is a range.
// - Every pattern that is not a 68000 instruction, Line-A and Line-F
//   included, is "dc.w $XXXX" of length 2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace m68k {

// Writes the instruction at address into text (always terminated when
// text_size > 0, cut if it does not fit) and returns its length in bytes.
int DisassembleWith(uint16_t (*read16)(uint32_t), uint32_t address, char* text, size_t text_size);

}  // namespace m68k
