// Inside of the 68000 core: the CPU state, bus access with the RAM fast path
// and address-error checks, effective-address templates, the flag helpers and
// the decode-table binding shared by the instruction files.
//
// Model: `pc` is the address of the next word the core will fetch; `ppc` the
// address of the instruction being executed. There is no prefetch queue:
// fetches happen when the instruction needs its words, and cycle counts are
// the 68000's whole-instruction totals (which include the prefetch of the
// next opcode).
// An address error aborts the instruction through a C++ exception thrown at
// the faulting access and caught in Execute, which builds the group-0 frame.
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

// ---- Effective addresses --------------------------------------------------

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

struct AddressErrorSignal {};

// Throws after recording the fault; `status` holds R/W (bit 4) and I/N
// (bit 3); the function code is added here from the present mode.
[[noreturn]] void AddressError(uint32_t address, uint32_t status, bool program);

[[gnu::always_inline]] inline void AeSet(uint32_t pc, int time, int ir_next = 0) {
    cpu.ae_code = -1;
    cpu.ae_pc = pc;
    cpu.ae_time = time + (ir_next << 8);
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

constexpr uint32_t kFaultRead = 0x10, kFaultWrite = 0x00;

[[gnu::always_inline]] inline uint32_t& D(uint32_t n) { return cpu.r[n]; }
[[gnu::always_inline]] inline uint32_t& A(uint32_t n) { return cpu.r[8 + n]; }

// ---- Bus access -----------------------------------------------------------

[[gnu::always_inline]] inline uint32_t ReadByte(uint32_t a) {
    a &= 0xFFFFFF;
    if (a < bus.ram_size) return bus.ram[a];
    return bus.cb.read8(a);
}
[[gnu::always_inline]] inline uint32_t LoadBig16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}
[[gnu::always_inline]] inline uint32_t LoadBig32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
[[gnu::always_inline]] inline void StoreBig16(uint8_t* p, uint32_t v) {
    uint16_t b = __builtin_bswap16(uint16_t(v));
    std::memcpy(p, &b, 2);
}
[[gnu::always_inline]] inline void StoreBig32(uint8_t* p, uint32_t v) {
    uint32_t b = __builtin_bswap32(v);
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

// ---- Sizes and flags ------------------------------------------------------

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
    SignedType<S> sum;
    const uint32_t v = __builtin_add_overflow(SignedType<S>(d), SignedType<S>(s), &sum);
    const uint32_t r = uint32_t(sum) & kMask<S>;
    const uint32_t c = r < (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF00) | c * (kC | kX) | v << 1;
    SetNZ<S>(r);
    return r;
}
template <int S>
[[gnu::always_inline]] inline uint32_t Sub(uint32_t s, uint32_t d) {
    SignedType<S> difference;
    const uint32_t v = __builtin_sub_overflow(SignedType<S>(d), SignedType<S>(s), &difference);
    const uint32_t r = uint32_t(difference) & kMask<S>;
    const uint32_t c = (s & kMask<S>) > (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF00) | c * (kC | kX) | v << 1;
    SetNZ<S>(r);
    return r;
}
template <int S>
[[gnu::always_inline]] inline void Cmp(uint32_t s, uint32_t d) {
    SignedType<S> difference;
    const uint32_t v = __builtin_sub_overflow(SignedType<S>(d), SignedType<S>(s), &difference);
    const uint32_t c = (s & kMask<S>) > (d & kMask<S>);
    cpu.sr = (cpu.sr & 0xFF10) | c | v << 1;
    SetNZ<S>(uint32_t(difference));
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

// Calls f(std::integral_constant<int, M>) for a run-time mode and returns
// its result: how a decode loop picks the template instance of a handler.
template <class F>
Handler ForMode(int m, F f) {
    switch (m) {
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
        default: return f(std::integral_constant<int, 11>{});
    }
}

// Mode classes as bit sets of Mode.
constexpr unsigned kAllModes = 0xFFF;
constexpr unsigned kDataModes = kAllModes & ~(1u << kAn);
constexpr unsigned kAlterable = 0x1FF;
constexpr unsigned kDataAlterable = 0x1FD;
constexpr unsigned kMemoryAlterable = 0x1FC;
constexpr unsigned kControl = (1u << kInd) | (1u << kDisp) | (1u << kIndex) | (1u << kAbsW) |
                              (1u << kAbsL) | (1u << kPcDisp) | (1u << kPcIndex);

// ---- Decode table ---------------------------------------------------------

// Binds every opcode matching `pattern` (16 significant characters, '0' and
// '1' fixed, any other letter free; spaces ignored). Binding a slot twice is
// a programming error and aborts at start-up.
void Bind(const char* pattern, Handler h);
// Binds `pattern` whose last 6 significant characters are the EA field, once
// per mode in `modes`, with the handler `pick(mode)`.
using Picker = Handler (*)(int mode);
void BindEa(const std::string& pattern, unsigned modes, Picker pick);
[[gnu::always_inline]] inline void Bind(const std::string& pattern, Handler h) {
    Bind(pattern.c_str(), h);
}
// Replaces the run of `letter` in a pattern by the bits of value.
std::string Fill(std::string pattern, char letter, uint32_t value);

// ---- Copies with fixed register fields ------------------------------------

// The low bits of `value` placed, lowest first, at the set bits of `mask`.
constexpr uint32_t Deposit(uint32_t value, uint32_t mask) {
    uint32_t out = 0;
    for (uint32_t bit = 1; bit != 0 && mask != 0; bit <<= 1) {
        if (mask & bit) {
            if (value & 1) out |= bit;
            value >>= 1;
            mask &= ~bit;
        }
    }
    return out;
}

// Handler H for the opcodes whose bits under Mask are Fixed. The register
// fields H decodes from those bits become constants: it addresses the
// registers directly and has no opcode or base address to keep across a
// bus callback, so it saves no registers on entry either.
template <Handler H, uint32_t Mask, uint32_t Fixed>
[[gnu::flatten]] void WithFields(uint32_t op) {
    H((op & ~Mask) | Fixed);
}

// Has copies of h put in its place in the table once the table is complete,
// one for each value of the bits under `mask` (copies[i] for the value i,
// see Deposit).
void Specialize(Handler h, uint32_t mask, const Handler* copies);

template <Handler H, uint32_t Mask, uint32_t... I>
void SpecializeEach(std::integer_sequence<uint32_t, I...>) {
    static constexpr Handler copies[] = {&WithFields<H, Mask, Deposit(I, Mask)>...};
    Specialize(H, Mask, copies);
}
// For the commonest instruction forms: their register fields (the bits
// under Mask) fixed per opcode, one copy of H for each value.
template <Handler H, uint32_t Mask>
void Specialize() {
    SpecializeEach<H, Mask>(std::make_integer_sequence<uint32_t, 1u << __builtin_popcount(Mask)>{});
}

// The register fields of an opcode: the EA register in bits 0-2 (used by
// the modes up to kIndex) and the register (or quick data, or shift count)
// in bits 9-11.
constexpr uint32_t kEaRegister = 0x0007;
constexpr uint32_t kRegisterField = 0x0E00;
constexpr uint32_t EaRegisterBits(int m) { return m <= kIndex ? kEaRegister : 0; }

// ---- Exceptions -----------------------------------------------------------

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

void RegisterMove();
void RegisterArith();
void RegisterLogic();
void RegisterShift();
void RegisterBit();
void RegisterControl();
void RegisterBcd();
void RegisterSystem();
void RegisterMuldiv();

}  // namespace m68k::internal
