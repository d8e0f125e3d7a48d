// The core's bus access: reads and writes of each size with the RAM fast
// path in line (the callbacks only for other addresses), instruction
// fetches, and the address-error checks of word and long accesses.
// An address error aborts the instruction through a C++ exception thrown at
// the faulting access and caught in Execute, which builds the group-0 frame.
#pragma once

#include <cstdint>
#include <cstring>

#include "m68k/builtins.h"
#include "m68k/core_state.h"

namespace m68k::internal {

struct AddressErrorSignal {};

// Throws after recording the fault; `status` holds R/W (bit 4) and I/N
// (bit 3); the function code is added here from the present mode.
[[noreturn]] void AddressError(uint32_t address, uint32_t status, bool program);

[[gnu::always_inline]] inline void AeSet(uint32_t pc, int time, int ir_next = 0) {
    cpu.ae_code = -1;
    cpu.ae_pc = pc;
    cpu.ae_time = time + (ir_next << 8);
}

constexpr uint32_t kFaultRead = 0x10, kFaultWrite = 0x00;


[[gnu::always_inline]] inline uint32_t ReadByte(uint32_t a) {
    a &= 0xFFFFFF;
    if (a < bus.ram_size) return bus.ram[a];
    return bus.cb.read8(a);
}
[[gnu::always_inline]] inline uint32_t LoadBig16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return ByteSwap16(v);
}
[[gnu::always_inline]] inline uint32_t LoadBig32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return ByteSwap32(v);
}
[[gnu::always_inline]] inline void StoreBig16(uint8_t* p, uint32_t v) {
    uint16_t b = ByteSwap16(uint16_t(v));
    std::memcpy(p, &b, 2);
}
[[gnu::always_inline]] inline void StoreBig32(uint8_t* p, uint32_t v) {
    uint32_t b = ByteSwap32(v);
    std::memcpy(p, &b, 4);
}
[[gnu::always_inline]] inline uint32_t ReadWordRaw(uint32_t a) {
    a &= 0xFFFFFF;
    if (a < bus.ram_size) return LoadBig16(bus.ram + a);
    return bus.cb.read16(a);
}
[[gnu::always_inline]] inline uint32_t ReadLongRaw(uint32_t a) {
    a &= 0xFFFFFF;
    if (a + 3 < bus.ram_size) return LoadBig32(bus.ram + a);
    return bus.cb.read32(a);
}
[[gnu::always_inline]] inline uint32_t ReadWord(uint32_t a) {
    if (a & 1) AddressError(a, kFaultRead, false);
    return ReadWordRaw(a);
}
[[gnu::always_inline]] inline uint32_t ReadLong(uint32_t a) {
    if (a & 1) AddressError(a, kFaultRead, false);
    return ReadLongRaw(a);
}
[[gnu::always_inline]] inline void WriteByte(uint32_t a, uint32_t v) {
    a &= 0xFFFFFF;
    if (a < bus.ram_size) {
        bus.ram[a] = uint8_t(v);
        return;
    }
    bus.cb.write8(a, uint8_t(v));
}
[[gnu::always_inline]] inline void WriteWord(uint32_t a, uint32_t v) {
    if (a & 1) AddressError(a, kFaultWrite, false);
    a &= 0xFFFFFF;
    if (a < bus.ram_size) {
        StoreBig16(bus.ram + a, v);
        return;
    }
    bus.cb.write16(a, uint16_t(v));
}
[[gnu::always_inline]] inline void WriteLong(uint32_t a, uint32_t v) {
    if (a & 1) AddressError(a, kFaultWrite, false);
    a &= 0xFFFFFF;
    if (a + 3 < bus.ram_size) {
        StoreBig32(bus.ram + a, v);
        return;
    }
    bus.cb.write32(a, v);
}

template <int S>
[[gnu::always_inline]] inline uint32_t Read(uint32_t a) {
    if constexpr (S == 1) return ReadByte(a);
    else if constexpr (S == 2) return ReadWord(a);
    else return ReadLong(a);
}
template <int S>
[[gnu::always_inline]] inline void Write(uint32_t a, uint32_t v) {
    if constexpr (S == 1) WriteByte(a, v);
    else if constexpr (S == 2) WriteWord(a, v);
    else WriteLong(a, v);
}
// Reads in program space (PC-relative operands).
template <int S>
[[gnu::always_inline]] inline uint32_t ReadProgram(uint32_t a) {
    if constexpr (S == 1) {
        return ReadByte(a);
    } else {
        if (a & 1) AddressError(a, kFaultRead, true);
        if constexpr (S == 2) return ReadWordRaw(a);
        else return ReadLongRaw(a);
    }
}

// Fetches the next instruction word. The PC is always even here: every
// change of flow checks its target, and the execute loop takes an odd PC
// set from outside down its slow path, which checks it.
[[gnu::always_inline]] inline uint32_t Fetch16() {
    uint32_t a = cpu.pc;
    cpu.pc = a + 2;
    return ReadWordRaw(a);
}
[[gnu::always_inline]] inline uint32_t Fetch32() {
    uint32_t hi = Fetch16();
    return hi << 16 | Fetch16();
}

}  // namespace m68k::internal
