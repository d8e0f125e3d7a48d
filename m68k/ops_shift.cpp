// Shifts and rotates: ASL, ASR, LSL, LSR, ROL, ROR, ROXL, ROXR on data
// registers (count 1-8 immediate or a register modulo 64; 2 cycles a bit)
// and on memory words (one bit).
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// Executes the 68000's shifts and rotates and binds their handlers to opcode patterns. BindType
// covers one operation and direction; the bound ShiftReg or ShiftMem decodes operand and count,
// has Shift compute the result, stores it and adds the cycles. Shift also rewrites the condition
// codes in cpu.sr, where ROXL and ROXR find the old X bit they rotate in.
enum ShiftType { kAs, kLs, kRox, kRo };

// Shifts v (S bytes) by n (0-63) and sets the flags; returns the result.
template <int T, bool Left, int S>
inline uint32_t Shift(uint32_t v, uint32_t n) {
    constexpr uint32_t B = S * 8;
    const uint64_t mask = kMask<S>;
    v &= kMask<S>;
    uint32_t x = cpu.sr & kX;  // X is kept unless a bit goes out
    uint32_t c = 0, ov = 0;
    uint64_t r = v;
    if constexpr (T == kAs || T == kLs) {
        if (n != 0) {
            if constexpr (Left) {
                r = n >= 64 ? 0 : (uint64_t(v) << n) & mask;
                // The last bit pushed out: bit 0 when n equals B, and 0 for longer counts.
                c = n <= B ? (v >> (B - n)) & 1 : 0;
                if constexpr (T == kAs) {
                    if (n >= B) {
                        ov = v != 0;
                    } else {
                        // Covers the sign bit and the n bits below it, which pass through the sign
                        // position; V is set unless they are equal. Byte 0x40 shifted by 1: top is
                        // 0xC0, v & top is 0x40, so V is set.
                        uint64_t top = ((uint64_t(1) << (n + 1)) - 1) << (B - n - 1);
                        ov = (v & top) != 0 && (v & top) != top;
                    }
                }
            } else {
                if constexpr (T == kAs) {
                    int64_t sv = Signed<S>(v);
                    // Capping at B makes longer counts yield pure sign: byte 0x80 by 20 gives k =
                    // 8, result 0xFF and carry 1.
                    uint32_t k = n >= B ? B : n;
                    r = uint64_t(sv >> k) & mask;
                    c = uint32_t(sv >> (k - 1)) & 1;
                } else {
                    r = n >= B ? 0 : v >> n;
                    c = n <= B ? (v >> (n - 1)) & 1 : 0;
                }
            }
            x = c ? kX : 0;
        }
    } else if constexpr (T == kRo) {
        if (n != 0) {
            uint32_t k = n % B;
            if constexpr (Left) r = ((uint64_t(v) << k) | (uint64_t(v) >> (B - k))) & mask;
            else r = ((uint64_t(v) >> k) | (uint64_t(v) << (B - k))) & mask;
            // A nonzero multiple of B leaves the value as it was but still sets C from its end
            // bit; X stays.
            c = Left ? uint32_t(r & 1) : uint32_t(r >> (B - 1)) & 1;
        }
    } else {
        uint32_t k = n % (B + 1);
        // X joins the operand as bit B, a ring of B + 1 bits. ROXL of byte 0x80 by 1 with X clear
        // turns 0x080 into 0x100: result 0, X and C set. A zero count copies X to C.
        uint64_t wide = uint64_t(v) | (uint64_t(x ? 1 : 0) << B);
        if (k != 0) {
            const uint64_t wmask = (uint64_t(1) << (B + 1)) - 1;
            uint32_t l = Left ? k : B + 1 - k;
            wide = ((wide << l) | (wide >> (B + 1 - l))) & wmask;
        }
        r = wide & mask;
        x = (wide >> B) & 1 ? kX : 0;
        c = x ? 1 : 0;
    }
    cpu.sr = (cpu.sr & 0xFF00) | x | (ov ? kV : 0) | (c ? kC : 0);
    SetNZ<S>(uint32_t(r));
    return uint32_t(r);
}

template <int T, bool Left, int S, bool CountInReg>
void ShiftReg(uint32_t op) {
    uint32_t field = (op >> 9) & 7;
    // An immediate field of 0 means 8: (0 - 1) & 7 is 7, plus 1.
    uint32_t n = CountInReg ? D(field) & 63 : ((field - 1) & 7) + 1;
    uint32_t reg = op & 7;
    SetD<S>(reg, Shift<T, Left, S>(D(reg), n));
    cpu.cycles += (S == 4 ? 8 : 6) + 2 * int(n);
}

template <int T, bool Left, int M>
void ShiftMem(uint32_t op) {
    uint32_t addr = EaAddress<M, 2>(op & 7);
    uint32_t v = Read<2>(addr);
    Write<2>(addr, Shift<T, Left, 2>(v, 1));
    cpu.cycles += 8 + EaTime(M, 2);
}

template <int T, bool Left>
void BindType() {
    const uint32_t d = Left ? 1 : 0;
    // T goes into the tt field as a number, so the order of ShiftType is the opcode encoding:
    // kRox, 2, gives 10.
    const std::string reg = Fill(Fill("1110 ccc d ss i tt rrr", 't', T), 'd', d);
    Bind(Fill(Fill(reg, 's', 0), 'i', 0), ShiftReg<T, Left, 1, false>);
    Bind(Fill(Fill(reg, 's', 1), 'i', 0), ShiftReg<T, Left, 2, false>);
    Bind(Fill(Fill(reg, 's', 2), 'i', 0), ShiftReg<T, Left, 4, false>);
    Bind(Fill(Fill(reg, 's', 0), 'i', 1), ShiftReg<T, Left, 1, true>);
    Bind(Fill(Fill(reg, 's', 1), 'i', 1), ShiftReg<T, Left, 2, true>);
    Bind(Fill(Fill(reg, 's', 2), 'i', 1), ShiftReg<T, Left, 4, true>);
    BindEa(Fill(Fill("1110 0tt d 11 eeeeee", 't', T), 'd', d), kMemoryAlterable, [](int m) {
        return ForMode(m, [](auto M) { return &ShiftMem<T, Left, decltype(M)::value>; });
    });
    if constexpr (T == kAs || T == kLs) {
        // Per-register copies (see Specialize) of the word and long shifts:
        // an immediate count becomes a constant too.
        Specialize<&ShiftReg<T, Left, 2, false>, kEaRegister | kRegisterField>();
        Specialize<&ShiftReg<T, Left, 4, false>, kEaRegister | kRegisterField>();
        Specialize<&ShiftReg<T, Left, 2, true>, kEaRegister | kRegisterField>();
        Specialize<&ShiftReg<T, Left, 4, true>, kEaRegister | kRegisterField>();
    }
}

}  // namespace

void RegisterShift() {
    BindType<kAs, false>();
    BindType<kAs, true>();
    BindType<kLs, false>();
    BindType<kLs, true>();
    BindType<kRox, false>();
    BindType<kRox, true>();
    BindType<kRo, false>();
    BindType<kRo, true>();
}

}  // namespace m68k::internal
