// Inside of the 68000 core, what the instruction files share: the CPU state
// (m68k/core_state.h), bus access with the RAM fast path and address-error
// checks (m68k/bus_access.h), operand sizes and flags (m68k/flags.h),
// effective addresses (m68k/effective_address.h), the decode-table binding
// (m68k/decode.h), the compiler's builtins (m68k/builtins.h) and, here, the
// exceptions.
//
// Model: `pc` is the address of the next word the core will fetch; `ppc` the
// address of the instruction being executed. There is no prefetch queue:
// fetches happen when the instruction needs its words, and cycle counts are
// the 68000's whole-instruction totals (which include the prefetch of the
// next opcode).
#pragma once

#include <cstdint>

#include "m68k/builtins.h"
#include "m68k/bus_access.h"
#include "m68k/core_state.h"
#include "m68k/decode.h"
#include "m68k/effective_address.h"
#include "m68k/flags.h"

namespace m68k::internal {

// Group 1 and 2 exceptions: stacks `pc` and SR, enters supervisor mode,
// clears T and jumps through `vector`; adds `cycles`.
void Exception(int vector, uint32_t pc, int cycles);
void PrivilegeViolation();
void IllegalInstruction(uint32_t op);
void SetSr(uint32_t v);
// Recomputes `attention`: trace, an interrupt above the mask, STOP, halt or
// an instruction hook send the execute loop down its slow path.
void UpdateAttention();
void Push16(uint32_t v);
void Push32(uint32_t v);
uint32_t Pop16();
uint32_t Pop32();

}  // namespace m68k::internal
