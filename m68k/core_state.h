// The core's own state: the CPU registers and the bindings to the machine
// (callbacks, RAM fast path, decode table), process-wide; SR bits and the
// register accessors every instruction file uses.
#pragma once

#include <cstdint>

#include "m68k/builtins.h"
#include "m68k/m68k.h"

namespace m68k::internal {

using Handler = void (*)(uint32_t op);

// SR bits.
constexpr uint32_t kSrT = 0x8000, kSrS = 0x2000, kSrMask = 0xA71F;
constexpr uint32_t kX = 0x10, kN = 0x08, kZ = 0x04, kV = 0x02, kC = 0x01;

// The whole core state (declared in m68k.h, where a machine can hold one).
using Cpu = CpuState;

// Bindings: not part of the context.
struct Bus {
    Callbacks cb;
    uint8_t* ram = nullptr;
    uint32_t ram_size = 0;
    Handler table[65536] = {};
};

extern Cpu cpu;
extern Bus bus;

[[gnu::always_inline]] inline uint32_t& D(uint32_t n) { return cpu.r[n]; }
[[gnu::always_inline]] inline uint32_t& A(uint32_t n) { return cpu.r[8 + n]; }

}  // namespace m68k::internal
