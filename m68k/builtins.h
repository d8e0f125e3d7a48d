// The compiler's builtins the core uses, in one place: byte swaps for the
// big-endian RAM, overflow tests for V, bit scans and counts. All of GCC and
// Clang; each compiles to one or two instructions where the target has them.
// Included first by the core's headers. What they use from outside is
// included here, before the optimisation setting below, so that the setting
// covers the core's own functions and no library function.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "m68k/m68k.h"

// GCC's straight-line vectoriser packs the neighbouring stores of the CPU
// state (PC, SR, flags, fault details) into vector registers, which costs
// more instructions than the plain stores it replaces.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

namespace m68k::internal {

[[gnu::always_inline]] inline uint16_t ByteSwap16(uint16_t v) { return __builtin_bswap16(v); }
[[gnu::always_inline]] inline uint32_t ByteSwap32(uint32_t v) { return __builtin_bswap32(v); }

// Whether d + s (d - s) overflows as the signed type T; the result, sign
// extended, in `out`.
template <class T>
[[gnu::always_inline]] inline bool AddOverflow(uint32_t d, uint32_t s, uint32_t& out) {
    T r;
    const bool v = __builtin_add_overflow(T(d), T(s), &r);
    out = uint32_t(r);
    return v;
}
template <class T>
[[gnu::always_inline]] inline bool SubOverflow(uint32_t d, uint32_t s, uint32_t& out) {
    T r;
    const bool v = __builtin_sub_overflow(T(d), T(s), &r);
    out = uint32_t(r);
    return v;
}

// The index of the lowest set bit (v not 0).
[[gnu::always_inline]] inline int LowestBit(uint32_t v) { return __builtin_ctz(v); }
// Set bits of a constant (at run time the generic x86-64 target calls a
// library routine for this; see BitCount16).
constexpr int PopCount(uint32_t v) { return __builtin_popcount(v); }

}  // namespace m68k::internal
