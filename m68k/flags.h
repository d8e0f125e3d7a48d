// Operand sizes and the condition codes: masks and sign extension by size,
// SR assembly from the split N and Z fields, the flags of add, subtract,
// compare and logic results, and the 16 conditions.
#pragma once

#include <cstdint>
#include <type_traits>

#include "m68k/builtins.h"
#include "m68k/core_state.h"

namespace m68k::internal {

// Set bits of a 16-bit value from a byte table: the generic x86-64 target
// has no population count instruction and calls a library routine instead.
struct BitCounts {
    uint8_t n[256];
    constexpr BitCounts() : n{} {
        for (int i = 0; i < 256; ++i) n[i] = uint8_t((i & 1) + n[i / 2]);
    }
};
inline constexpr BitCounts kBitCounts{};
[[gnu::always_inline]] inline int BitCount16(uint32_t v) {
    return kBitCounts.n[v & 0xFF] + kBitCounts.n[(v >> 8) & 0xFF];
}

template <int S>
constexpr uint32_t kMask = S == 1   ? 0xFFu
                           : S == 2 ? 0xFFFFu
                                    : 0xFFFFFFFFu;
template <int S>
constexpr uint32_t kMsb = S == 1   ? 0x80u
                          : S == 2 ? 0x8000u
                                   : 0x80000000u;

template <int S>
[[gnu::always_inline]] inline int32_t Signed(uint32_t v) {
    if constexpr (S == 1) return int8_t(v);
    else if constexpr (S == 2) return int16_t(v);
    else return int32_t(v);
}

// Writes the low S bytes of a data register.
template <int S>
[[gnu::always_inline]] inline void SetD(uint32_t n, uint32_t v) {
    if constexpr (S == 4) cpu.r[n] = v;
    else cpu.r[n] = (cpu.r[n] & ~kMask<S>) | (v & kMask<S>);
}

[[gnu::always_inline]] inline uint32_t GetSr() {
    return cpu.sr | (cpu.n_flag >> 31) << 3 | uint32_t(cpu.z_flag == 0) << 2;
}
[[gnu::always_inline]] inline void SetNZBits(uint32_t ccr) {
    cpu.n_flag = (ccr & kN) ? 0x80000000u : 0;
    cpu.z_flag = (ccr & kZ) ? 0 : 1;
}
[[gnu::always_inline]] inline void SetCcr(uint32_t ccr) {
    cpu.sr = (cpu.sr & 0xFF00) | (ccr & (kX | kV | kC));
    SetNZBits(ccr);
}

template <int S>
[[gnu::always_inline]] inline uint32_t NZ(uint32_t r) {
    r &= kMask<S>;
    return (r & kMsb<S> ? kN : 0) | (r == 0 ? kZ : 0);
}
// N and Z of an S-byte result: the sign-extended value serves as both.
template <int S>
[[gnu::always_inline]] inline void SetNZ(uint32_t r) {
    const uint32_t v = uint32_t(Signed<S>(r));
    cpu.n_flag = v;
    cpu.z_flag = v;
}
// N and Z from the result, V and C cleared, X kept.
template <int S>
[[gnu::always_inline]] inline void LogicFlags(uint32_t r) {
    cpu.sr &= 0xFF10;
    SetNZ<S>(r);
}

// Add and subtract: the host's signed overflow test on the operand size
// gives V; the carry (or borrow) is an unsigned comparison.
template <int S>
using SignedType = std::conditional_t<S == 1, int8_t, std::conditional_t<S == 2, int16_t, int32_t>>;

template <int S>
[[gnu::always_inline]] inline uint32_t Add(uint32_t s, uint32_t d) {
    uint32_t sum;
    const uint32_t v = AddOverflow<SignedType<S>>(d, s, sum);
    const uint32_t r = sum & kMask<S>;
    const uint32_t c = r < (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF00) | c * (kC | kX) | v << 1;
    SetNZ<S>(r);
    return r;
}
template <int S>
[[gnu::always_inline]] inline uint32_t Sub(uint32_t s, uint32_t d) {
    uint32_t difference;
    const uint32_t v = SubOverflow<SignedType<S>>(d, s, difference);
    const uint32_t r = difference & kMask<S>;
    const uint32_t c = (s & kMask<S>) > (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF00) | c * (kC | kX) | v << 1;
    SetNZ<S>(r);
    return r;
}
template <int S>
[[gnu::always_inline]] inline void Cmp(uint32_t s, uint32_t d) {
    uint32_t difference;
    const uint32_t v = SubOverflow<SignedType<S>>(d, s, difference);
    const uint32_t c = (s & kMask<S>) > (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF10) | c | v << 1;
    SetNZ<S>(difference);
}
// ADDX/SUBX/NEGX: Z is only cleared, never set.
template <int S>
[[gnu::always_inline]] inline uint32_t Addx(uint32_t s, uint32_t d) {
    uint32_t x = (cpu.sr >> 4) & 1;
    uint32_t r = (d + s + x) & kMask<S>;
    uint32_t c = ((s & d) | (~r & (s | d))) & kMsb<S>;
    uint32_t v = ((s ^ r) & (d ^ r)) & kMsb<S>;
    cpu.sr = (cpu.sr & 0xFF00) | (v ? kV : 0) | (c ? kC | kX : 0);
    cpu.n_flag = uint32_t(Signed<S>(r));
    cpu.z_flag |= r;
    return r;
}
template <int S>
[[gnu::always_inline]] inline uint32_t Subx(uint32_t s, uint32_t d) {
    uint32_t x = (cpu.sr >> 4) & 1;
    uint32_t r = (d - s - x) & kMask<S>;
    uint32_t c = ((s & ~d) | (r & ~d) | (s & r)) & kMsb<S>;
    uint32_t v = ((s ^ d) & (r ^ d)) & kMsb<S>;
    cpu.sr = (cpu.sr & 0xFF00) | (v ? kV : 0) | (c ? kC | kX : 0);
    cpu.n_flag = uint32_t(Signed<S>(r));
    cpu.z_flag |= r;
    return r;
}

// Condition codes 0-15 (T F HI LS CC CS NE EQ VC VS PL MI GE LT GT LE) as a
// table: bit f of kConditionTable[cc] tells whether cc holds for the flag
// combination f = NZVC.
constexpr uint16_t ConditionBits(uint32_t cc) {
    uint16_t bits = 0;
    for (uint32_t f = 0; f < 16; ++f) {
        bool n = f & kN, z = f & kZ, v = f & kV, c = f & kC;
        bool t = false;
        switch (cc) {
            case 0: t = true; break;
            case 1: t = false; break;
            case 2: t = !c && !z; break;
            case 3: t = c || z; break;
            case 4: t = !c; break;
            case 5: t = c; break;
            case 6: t = !z; break;
            case 7: t = z; break;
            case 8: t = !v; break;
            case 9: t = v; break;
            case 10: t = !n; break;
            case 11: t = n; break;
            case 12: t = n == v; break;
            case 13: t = n != v; break;
            case 14: t = !z && n == v; break;
            default: t = z || n != v; break;
        }
        if (t) bits = uint16_t(bits | (1u << f));
    }
    return bits;
}
inline constexpr uint16_t kConditionTable[16] = {
    ConditionBits(0),  ConditionBits(1),  ConditionBits(2),  ConditionBits(3),
    ConditionBits(4),  ConditionBits(5),  ConditionBits(6),  ConditionBits(7),
    ConditionBits(8),  ConditionBits(9),  ConditionBits(10), ConditionBits(11),
    ConditionBits(12), ConditionBits(13), ConditionBits(14), ConditionBits(15),
};
[[gnu::always_inline]] inline bool Condition(uint32_t cc) {
    return (kConditionTable[cc & 15] >> (GetSr() & 15)) & 1;
}
// The same for a condition known at compile time, straight from the flag
// fields.
template <int CC>
[[gnu::always_inline]] inline bool Condition() {
    const bool c = cpu.sr & kC, v = cpu.sr & kV;
    const bool z = cpu.z_flag == 0, n = int32_t(cpu.n_flag) < 0;
    if constexpr (CC == 0) return true;
    else if constexpr (CC == 1) return false;
    else if constexpr (CC == 2) return !c && !z;
    else if constexpr (CC == 3) return c || z;
    else if constexpr (CC == 4) return !c;
    else if constexpr (CC == 5) return c;
    else if constexpr (CC == 6) return !z;
    else if constexpr (CC == 7) return z;
    else if constexpr (CC == 8) return !v;
    else if constexpr (CC == 9) return v;
    else if constexpr (CC == 10) return !n;
    else if constexpr (CC == 11) return n;
    else if constexpr (CC == 12) return n == v;
    else if constexpr (CC == 13) return n != v;
    else if constexpr (CC == 14) return !z && n == v;
    else return z || n != v;
}

// Calls f(std::integral_constant<int, CC>) for a run-time condition 0-15.
template <class F>
auto ForCondition(uint32_t cc, F f) {
    switch (cc & 15) {
        case 0: return f(std::integral_constant<int, 0>{});
        case 1: return f(std::integral_constant<int, 1>{});
        case 2: return f(std::integral_constant<int, 2>{});
        case 3: return f(std::integral_constant<int, 3>{});
        case 4: return f(std::integral_constant<int, 4>{});
        case 5: return f(std::integral_constant<int, 5>{});
        case 6: return f(std::integral_constant<int, 6>{});
        case 7: return f(std::integral_constant<int, 7>{});
        case 8: return f(std::integral_constant<int, 8>{});
        case 9: return f(std::integral_constant<int, 9>{});
        case 10: return f(std::integral_constant<int, 10>{});
        case 11: return f(std::integral_constant<int, 11>{});
        case 12: return f(std::integral_constant<int, 12>{});
        case 13: return f(std::integral_constant<int, 13>{});
        case 14: return f(std::integral_constant<int, 14>{});
        default: return f(std::integral_constant<int, 15>{});
    }
}

}  // namespace m68k::internal
