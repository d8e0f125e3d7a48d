// Single-bit operations: BTST, BCHG, BCLR, BSET with the bit number in a
// data register or an immediate word. On a data register they act on all 32
// bits (bit number modulo 32), on memory on one byte (modulo 8).
#include "m68k/core.h"

namespace m68k::internal {
namespace {

enum BitOp { kTst, kChg, kClr, kSet };

template <int O, int M, bool Immediate>
void BitOperation(uint32_t op) {
    uint32_t bit = Immediate ? Fetch16() : D((op >> 9) & 7);
    uint32_t reg = op & 7;
    if constexpr (M == kDn) {
        bit &= 31;
        uint32_t& d = D(reg);
        uint32_t m = 1u << bit;
        cpu.z_flag = d & m;
        if constexpr (O == kChg) d ^= m;
        else if constexpr (O == kClr) d &= ~m;
        else if constexpr (O == kSet) d |= m;
        // The 68000 takes 2 cycles less for a bit in the low word.
        int t = O == kTst ? 6 : O == kClr ? 10 : 8;
        if (O != kTst && bit < 16) t -= 2;
        cpu.cycles += t + (Immediate ? 4 : 0);
    } else {
        bit &= 7;
        uint32_t addr = 0;
        uint32_t v = ReadEa<M, 1>(reg, addr);
        uint32_t m = 1u << bit;
        cpu.z_flag = v & m;
        if constexpr (O != kTst) {
            if constexpr (O == kChg) v ^= m;
            else if constexpr (O == kClr) v &= ~m;
            else v |= m;
            WriteByte(addr, v);
        }
        int t = (O == kTst ? 4 : 8) + (Immediate ? 4 : 0) + (M == kImm ? 2 : 0);
        cpu.cycles += t + EaTime(M, 1);
    }
}

template <int O, bool Immediate>
Handler PickBit(int m) {
    return ForMode(m, [](auto M) { return &BitOperation<O, decltype(M)::value, Immediate>; });
}

}  // namespace

void RegisterBit() {
    BindEa("0000 rrr1 00 eeeeee", kDataModes, &PickBit<kTst, false>);
    BindEa("0000 rrr1 01 eeeeee", kDataAlterable, &PickBit<kChg, false>);
    BindEa("0000 rrr1 10 eeeeee", kDataAlterable, &PickBit<kClr, false>);
    BindEa("0000 rrr1 11 eeeeee", kDataAlterable, &PickBit<kSet, false>);
    BindEa("0000 1000 00 eeeeee", kDataModes & ~(1u << kImm), &PickBit<kTst, true>);
    BindEa("0000 1000 01 eeeeee", kDataAlterable, &PickBit<kChg, true>);
    BindEa("0000 1000 10 eeeeee", kDataAlterable, &PickBit<kClr, true>);
    BindEa("0000 1000 11 eeeeee", kDataAlterable, &PickBit<kSet, true>);
}

}  // namespace m68k::internal
