// A flat memory for running the core on its own, as the core's tests and
// the m68k tools do: `size` bytes of RAM at address 0 behind the memory
// callbacks, nothing else on the bus. Built as its own library (m68k_flat):
// the machine binds the core to its own bus instead.
//
// Each byte sits at its 24-bit address (a word or long that runs past
// $FFFFFF wraps to 0). An access not wholly inside the RAM goes, as a
// whole, to `outside_read` / `outside_write` when set (the tests' I/O);
// otherwise each byte is taken alone: a byte outside the RAM reads $FF and
// a write to it is dropped.
//
// The core takes plain functions as callbacks, so one flat memory is bound
// at a time, like the core itself.
#pragma once

#include <cstdint>
#include <vector>

#include "m68k/m68k.h"

namespace m68k {

struct FlatMemory {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;  // at most 1 << 24
    // Address already cut to 24 bits, size 1, 2 or 4.
    uint32_t (*outside_read)(uint32_t address, int size) = nullptr;
    void (*outside_write)(uint32_t address, uint32_t value, int size) = nullptr;
    // When set, the address of every RAM byte written is added to it.
    std::vector<uint32_t>* written = nullptr;
};

// Makes `memory` the one the flat callbacks act on (a later call switches
// to another block, as a machine switching banks would).
void BindFlatMemory(const FlatMemory& memory);

// Init, the callbacks bound (memory and disassembler reads from the flat
// memory, plus the event callbacks the caller filled in `events`; a memory
// callback given there wraps or replaces the flat one) and the fast path over
// the RAM when `fast_path`.
void StartFlatCore(const FlatMemory& memory, const Callbacks& events, bool fast_path);

// The flat memory callbacks, for a caller that wraps one (to record the
// accesses it sees, for instance).
uint8_t FlatRead8(uint32_t address);
uint16_t FlatRead16(uint32_t address);
uint32_t FlatRead32(uint32_t address);
void FlatWrite8(uint32_t address, uint8_t value);
void FlatWrite16(uint32_t address, uint16_t value);
void FlatWrite32(uint32_t address, uint32_t value);

}  // namespace m68k
