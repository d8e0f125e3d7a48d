// Multiply and divide: MULU, MULS (16 x 16 -> 32) and DIVU, DIVS
// (32 / 16 -> 16-bit quotient and remainder). Their times depend on the
// data: the multiplier's bit pattern and the steps of the 68000's
// shift-and-subtract division.
#include <cstdlib>

#include "m68k/core.h"

namespace m68k::internal {
namespace {

template <int M>
void Mulu(uint32_t op) {
    uint32_t s = ReadEa<M, 2>(op & 7);
    uint32_t& d = D((op >> 9) & 7);
    d = (d & 0xFFFF) * s;
    LogicFlags<4>(d);
    cpu.cycles += 38 + 2 * BitCount16(s) + EaTime(M, 2);
}

template <int M>
void Muls(uint32_t op) {
    uint32_t s = ReadEa<M, 2>(op & 7);
    uint32_t& d = D((op >> 9) & 7);
    d = uint32_t(int32_t(int16_t(d)) * int32_t(int16_t(s)));
    LogicFlags<4>(d);
    // Two cycles for every 01 or 10 pair in the multiplier with a 0 below.
    uint32_t edges = (s ^ (s << 1)) & 0xFFFF;
    cpu.cycles += 38 + 2 * BitCount16(edges) + EaTime(M, 2);
}

// Cycles of DIVU without overflow: 38 base steps plus per quotient bit
// one or two more depending on the restoring subtraction.
int DivuTime(uint32_t dividend, uint32_t divisor) {
    int steps = 38;
    uint32_t hdivisor = divisor << 16;
    for (int i = 0; i < 15; ++i) {
        uint32_t before = dividend;
        dividend <<= 1;
        if (before & 0x80000000u) {
            dividend -= hdivisor;
        } else {
            steps += 2;
            if (dividend >= hdivisor) {
                dividend -= hdivisor;
                steps -= 1;
            }
        }
    }
    return steps * 2;
}

int DivsTime(int32_t dividend, int16_t divisor) {
    int steps = 6;
    if (dividend < 0) steps += 1;
    uint32_t adividend = uint32_t(dividend < 0 ? -int64_t(dividend) : dividend);
    uint32_t adivisor = uint32_t(divisor < 0 ? -int32_t(divisor) : divisor);
    if ((adividend >> 16) >= adivisor) return (steps + 2) * 2;
    uint32_t quotient = adividend / adivisor;
    steps += 55;
    if (divisor >= 0) steps += dividend >= 0 ? -1 : 1;
    for (int i = 0; i < 15; ++i) {
        if (!(quotient & 0x8000)) steps += 1;
        quotient <<= 1;
    }
    return steps * 2;
}

// A zero divisor clears V, C, N and Z and takes the zero-divide exception.
template <int M>
void DivideByZero() {
    cpu.sr &= ~(kV | kC);
    SetNZBits(0);
    Exception(5, cpu.pc, 38 + EaTime(M, 2));
}

template <int M>
void Divu(uint32_t op) {
    uint32_t s = ReadEa<M, 2>(op & 7);
    uint32_t& d = D((op >> 9) & 7);
    if (s == 0) {
        DivideByZero<M>();
        return;
    }
    uint32_t q = d / s;
    if (q > 0xFFFF) {
        // Overflow: the operand is unchanged; N and Z as the 68000 leaves them.
        cpu.sr = (cpu.sr & 0xFF10) | kV;
        SetNZBits(kN);
        cpu.cycles += 10 + EaTime(M, 2);
        return;
    }
    int t = DivuTime(d, s);
    uint32_t r = d % s;
    d = r << 16 | q;
    LogicFlags<2>(q);
    cpu.cycles += t + EaTime(M, 2);
}

template <int M>
void Divs(uint32_t op) {
    uint32_t s = ReadEa<M, 2>(op & 7);
    uint32_t& d = D((op >> 9) & 7);
    if (s == 0) {
        DivideByZero<M>();
        return;
    }
    int32_t dividend = int32_t(d);
    int16_t divisor = int16_t(s);
    int t = DivsTime(dividend, divisor);
    int64_t q = int64_t(dividend) / divisor;
    if (q < -32768 || q > 32767) {
        cpu.sr = (cpu.sr & 0xFF10) | kV;
        SetNZBits(kN);
        cpu.cycles += t + EaTime(M, 2);
        return;
    }
    int64_t r = int64_t(dividend) % divisor;
    d = uint32_t(r) << 16 | (uint32_t(q) & 0xFFFF);
    LogicFlags<2>(uint32_t(q));
    cpu.cycles += t + EaTime(M, 2);
}

}  // namespace

void RegisterMuldiv() {
    BindEa("1100 rrr0 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &Mulu<decltype(M)::value>; }); });
    BindEa("1100 rrr1 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &Muls<decltype(M)::value>; }); });
    BindEa("1000 rrr0 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &Divu<decltype(M)::value>; }); });
    BindEa("1000 rrr1 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &Divs<decltype(M)::value>; }); });
}

}  // namespace m68k::internal
