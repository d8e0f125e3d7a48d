/*
 * Serves reads and writes of 1, 2 or 4 bytes from the bound block, high byte first. Each access is
 * masked to 24 bits and tested as a whole: one that fits goes straight to the bytes, any other
 * goes to the outside hook or, without one, byte by byte. StartFlatCore binds the block and then
 * hands these functions to the core.
 */
#include "m68k/flat_memory.h"

#include "base/bytes.h"

namespace m68k {
namespace {

constexpr uint32_t kAddressMask = 0xFFFFFF;

FlatMemory g_memory;

// Subtracting rather than adding keeps the sum from overflowing, and the first test keeps the
// subtraction from wrapping. With $1000 bytes of RAM, a long at $FFE leaves 2 bytes and fails.
bool Inside(uint32_t address, uint32_t size) {
    return address < g_memory.size && g_memory.size - address >= size;
}

uint8_t Byte(uint32_t address) {
    address &= kAddressMask;
    return address < g_memory.size ? g_memory.bytes[address] : 0xFF;
}

uint32_t ReadOutside(uint32_t address, int size) {
    if (g_memory.outside_read) return g_memory.outside_read(address, size);
    uint32_t value = 0;
    // Byte masks again, so a word at $FFFFFF takes its low byte from address 0.
    for (int i = 0; i < size; ++i) value = value << 8 | Byte(address + uint32_t(i));
    return value;
}

void Write(uint32_t address, uint32_t value, int size) {
    address &= kAddressMask;
    if (Inside(address, uint32_t(size))) {
        for (int i = 0; i < size; ++i) {
            // For a long the shifts run 24, 16, 8, 0.
            g_memory.bytes[address + uint32_t(i)] = uint8_t(value >> (8 * (size - 1 - i)));
            if (g_memory.written) g_memory.written->push_back(address + uint32_t(i));
        }
        return;
    }
    if (g_memory.outside_write) {
        g_memory.outside_write(address, value, size);
        return;
    }
    for (int i = 0; i < size; ++i) {
        const uint32_t a = (address + uint32_t(i)) & kAddressMask;
        if (a >= g_memory.size) continue;
        g_memory.bytes[a] = uint8_t(value >> (8 * (size - 1 - i)));
        if (g_memory.written) g_memory.written->push_back(a);
    }
}

}  // namespace

// Copies the struct, not the RAM: `bytes` and `written` must outlive the binding.
void BindFlatMemory(const FlatMemory& memory) { g_memory = memory; }

void StartFlatCore(const FlatMemory& memory, const Callbacks& events, bool fast_path) {
    BindFlatMemory(memory);
    Callbacks callbacks = events;
    if (!callbacks.read8) callbacks.read8 = FlatRead8;
    if (!callbacks.read16) callbacks.read16 = FlatRead16;
    if (!callbacks.read32) callbacks.read32 = FlatRead32;
    if (!callbacks.write8) callbacks.write8 = FlatWrite8;
    if (!callbacks.write16) callbacks.write16 = FlatWrite16;
    if (!callbacks.write32) callbacks.write32 = FlatWrite32;
    if (!callbacks.disasm_read16) callbacks.disasm_read16 = FlatRead16;
    if (!callbacks.disasm_read32) callbacks.disasm_read32 = FlatRead32;
    // Init drops callbacks and fast path, so it has to precede both calls below.
    Init();
    SetCallbacks(callbacks);
    // RAM accesses on the fast path skip Write, so they add nothing to `written`.
    SetRamFastPath(fast_path ? memory.bytes : nullptr, fast_path ? memory.size : 0);
}

uint8_t FlatRead8(uint32_t address) {
    address &= kAddressMask;
    if (address < g_memory.size) return g_memory.bytes[address];
    return uint8_t(ReadOutside(address, 1));
}

uint16_t FlatRead16(uint32_t address) {
    address &= kAddressMask;
    if (Inside(address, 2)) return base::BigEndian16(g_memory.bytes + address);
    return uint16_t(ReadOutside(address, 2));
}

uint32_t FlatRead32(uint32_t address) {
    address &= kAddressMask;
    if (Inside(address, 4)) return base::BigEndian32(g_memory.bytes + address);
    return ReadOutside(address, 4);
}

void FlatWrite8(uint32_t address, uint8_t value) { Write(address, value, 1); }
void FlatWrite16(uint32_t address, uint16_t value) { Write(address, value, 2); }
void FlatWrite32(uint32_t address, uint32_t value) { Write(address, value, 4); }

}  // namespace m68k
