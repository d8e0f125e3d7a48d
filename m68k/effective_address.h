// Effective addresses: the twelve modes, their calculation times, and the
// templates that form an operand's address and read or write it, one
// instance per mode and size.
#pragma once

#include <cstdint>

#include "m68k/bus_access.h"
#include "m68k/core_state.h"
#include "m68k/flags.h"

namespace m68k::internal {

enum Mode : int {
    kDn,
    kAn,
    kInd,
    kPostInc,
    kPreDec,
    kDisp,
    kIndex,
    kAbsW,
    kAbsL,
    kPcDisp,
    kPcIndex,
    kImm,
    kModeCount
};

// The mode of an opcode's 6-bit mode/register field, or -1.
constexpr int ModeOf(uint32_t field) {
    uint32_t m = (field >> 3) & 7, r = field & 7;
    if (m < 7) return int(m);
    return r <= 4 ? int(7 + r) : -1;
}

// Effective-address calculation time: the cycles the 68000 spends forming an
// operand's address and fetching it, by mode; a long operand takes 4 more.
constexpr int EaTime(int m, int s) {
    const int l = s == 4 ? 4 : 0;
    switch (m) {
        case kDn:
        case kAn: return 0;
        case kInd:
        case kPostInc:
        case kImm: return 4 + l;
        case kPreDec: return 6 + l;
        case kDisp:
        case kAbsW:
        case kPcDisp: return 8 + l;
        case kIndex:
        case kPcIndex: return 10 + l;
        case kAbsL: return 12 + l;
    }
    return 0;
}

// The default for an operand access: the extension words of the operand's
// own address are not yet counted in the stacked PC, except for absolute
// addresses; -(An) lets the next prefetch happen first.
constexpr int AeModeAdjust(int m, int s) {
    return m == kPreDec ? (s == 4 ? 0 : 2) : m == kAbsW ? 2 : m == kAbsL ? 4 : 0;
}

// Bytes of extension words a memory operand's address takes.
constexpr uint32_t EaExtensionBytes(int m) {
    if (m == kAbsL) return 4;
    return m == kDisp || m == kIndex || m == kAbsW || m == kPcDisp || m == kPcIndex ? 2 : 0;
}

// Extension words are fetched before the registers they combine with are
// read: no register value has to be kept across a fetch that may go
// through a callback.
[[gnu::always_inline]] inline uint32_t FetchDisplacement() {
    return uint32_t(int32_t(int16_t(Fetch16())));
}

// d8(An,Xn) with An = A(reg), or d8(PC,Xn) with reg < 0.
[[gnu::always_inline]] inline uint32_t Indexed(int reg) {
    const uint32_t ext = Fetch16();
    const uint32_t base = reg < 0 ? cpu.pc - 2 : A(uint32_t(reg));
    uint32_t idx = cpu.r[(ext >> 12) & 15];
    if (!(ext & 0x800)) idx = uint32_t(int32_t(int16_t(idx)));
    return base + idx + uint32_t(int32_t(int8_t(ext)));
}

// The address of a memory operand; (An)+ and -(An) update An (by 2 for a
// byte on A7, which keeps the stack word-aligned).
template <int M, int S>
[[gnu::always_inline]] inline uint32_t EaAddress(uint32_t reg) {
    constexpr uint32_t step = (S == 1) ? 1 : S;
    if constexpr (M != kDn && M != kAn && M != kImm) {
        cpu.ae_code = M + 16 * S;
    }
    if constexpr (M == kInd) {
        return A(reg);
    } else if constexpr (M == kPostInc) {
        uint32_t a = A(reg);
        // A long access at an odd address faults before An moves.
        if (S != 4 || !(a & 1)) A(reg) = a + ((S == 1 && reg == 7) ? 2 : step);
        return a;
    } else if constexpr (M == kPreDec) {
        uint32_t a = A(reg) - ((S == 1 && reg == 7) ? 2 : step);
        A(reg) = a;
        return a;
    } else if constexpr (M == kDisp) {
        const uint32_t disp = FetchDisplacement();
        return A(reg) + disp;
    } else if constexpr (M == kIndex) {
        return Indexed(int(reg));
    } else if constexpr (M == kAbsW) {
        return FetchDisplacement();
    } else if constexpr (M == kAbsL) {
        return Fetch32();
    } else if constexpr (M == kPcDisp) {
        const uint32_t disp = FetchDisplacement();
        return cpu.pc - 2 + disp;
    } else if constexpr (M == kPcIndex) {
        return Indexed(-1);
    } else {
        // Register and immediate modes have no address; never bound.
        return 0;
    }
}

// Reads an operand of any mode; `addr` receives the address of a memory one.
template <int M, int S>
[[gnu::always_inline]] inline uint32_t ReadEa(uint32_t reg, uint32_t& addr) {
    if constexpr (M == kDn) {
        return D(reg) & kMask<S>;
    } else if constexpr (M == kAn) {
        return A(reg) & kMask<S>;
    } else if constexpr (M == kImm) {
        if constexpr (S == 1) return Fetch16() & 0xFF;
        else if constexpr (S == 2) return Fetch16();
        else return Fetch32();
    } else if constexpr (M == kPcDisp || M == kPcIndex) {
        addr = EaAddress<M, S>(reg);
        return ReadProgram<S>(addr);
    } else {
        addr = EaAddress<M, S>(reg);
        return Read<S>(addr);
    }
}
template <int M, int S>
[[gnu::always_inline]] inline uint32_t ReadEa(uint32_t reg) {
    uint32_t addr;
    return ReadEa<M, S>(reg, addr);
}

// Writes a result back to a data register or to the address from ReadEa.
template <int M, int S>
[[gnu::always_inline]] inline void WriteBack(uint32_t reg, uint32_t addr, uint32_t v) {
    if constexpr (M == kDn) SetD<S>(reg, v);
    else Write<S>(addr, v);
}

// Writes an operand of a data-alterable mode (address computed here).
template <int M, int S>
[[gnu::always_inline]] inline void WriteEa(uint32_t reg, uint32_t v) {
    if constexpr (M == kDn) SetD<S>(reg, v);
    else if constexpr (M == kAn) A(reg) = v;
    else Write<S>(EaAddress<M, S>(reg), v);
}

// Mode classes as bit sets of Mode.
constexpr unsigned kAllModes = 0xFFF;
constexpr unsigned kDataModes = kAllModes & ~(1u << kAn);
constexpr unsigned kAlterable = 0x1FF;
constexpr unsigned kDataAlterable = 0x1FD;
constexpr unsigned kMemoryAlterable = 0x1FC;
constexpr unsigned kControl = (1u << kInd) | (1u << kDisp) | (1u << kIndex) | (1u << kAbsW) |
                              (1u << kAbsL) | (1u << kPcDisp) | (1u << kPcIndex);

}  // namespace m68k::internal
