// Single-operand and extended arithmetic: NEG, NEGX, NOT, CLR, TST, and the
// multi-precision ADDX, SUBX and CMPM.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// Handles the one-operand instructions and the extended add, subtract and memory compare. Handlers
// are templates on operation, addressing mode and operand size; they read operands, let shared
// helpers such as Subx, Addx and Cmp compute and set flags, then write back if there is a result.
// The memory forms of ADDX, SUBX and CMPM also prepare address error details with AeSet ahead of
// their accesses, so the order of those steps matters.
enum UnaryOp { kNeg, kNegx, kNot, kClr };

template <int O, int M, int S>
void Unary(uint32_t op) {
    uint32_t reg = op & 7, addr = 0;
    // CLR reads its operand too: the 68000 runs a read-modify-write.
    uint32_t d = ReadEa<M, S>(reg, addr);
    uint32_t r;
    if constexpr (O == kNeg) {
        // The operand is the source and 0 the destination, so this computes 0 - d: byte 0x01
        // becomes 0xFF.
        r = Sub<S>(d, 0);
    } else if constexpr (O == kNegx) {
        r = Subx<S>(d, 0);
    } else if constexpr (O == kNot) {
        r = ~d & kMask<S>;
        LogicFlags<S>(r);
    } else {
        r = 0;
        // Keeps the system byte and X, and clears the other condition codes before Z is set.
        cpu.sr &= 0xFF10;
        SetNZBits(kZ);
    }
    // Reuses the addr filled in by ReadEa, so the effective address is not worked out a second
    // time.
    WriteBack<M, S>(reg, addr, r);
    if constexpr (M == kDn) cpu.cycles += S == 4 ? 6 : 4;
    else cpu.cycles += (S == 4 ? 12 : 8) + EaTime(M, S);
}

template <int M, int S>
void Tst(uint32_t op) {
    LogicFlags<S>(ReadEa<M, S>(op & 7));
    cpu.cycles += 4 + EaTime(M, S);
}

template <bool IsAdd, int S>
void ExtendedReg(uint32_t op) {
    uint32_t dx = (op >> 9) & 7;
    uint32_t s = D(op & 7) & kMask<S>, d = D(dx) & kMask<S>;
    SetD<S>(dx, IsAdd ? Addx<S>(s, d) : Subx<S>(s, d));
    cpu.cycles += S == 4 ? 8 : 4;
}

template <bool IsAdd, int S>
void ExtendedMem(uint32_t op) {
    // A long operand is read low word first: a fault reports An - 2 and
    // leaves An alone.
    if (S == 4 && (A(op & 7) & 1)) {
        AeSet(cpu.ppc + 4, 10);
        AddressError(A(op & 7) - 2, kFaultRead, false);
    }
    // The source register steps down before the destination's is used. With A0 = 0x1008 in both
    // fields, a long reads its source at 0x1004 and its destination at 0x1000.
    uint32_t src = EaAddress<kPreDec, S>(op & 7);
    AeSet(cpu.ppc + 4, 10);
    uint32_t s = Read<S>(src);
    // By now the source has been read and its register decremented; a fault here leaves the
    // destination register as it was.
    if (S == 4 && (A((op >> 9) & 7) & 1)) {
        AeSet(cpu.ppc + 4, 18);
        AddressError(A((op >> 9) & 7) - 2, kFaultRead, false);
    }
    uint32_t addr = EaAddress<kPreDec, S>((op >> 9) & 7);
    AeSet(cpu.ppc + 4, S == 4 ? 18 : 14);
    uint32_t d = Read<S>(addr);
    Write<S>(addr, IsAdd ? Addx<S>(s, d) : Subx<S>(s, d));
    cpu.cycles += S == 4 ? 30 : 18;
}

template <int S>
void Cmpm(uint32_t op) {
    // CMPM moves a long operand's An by 2 before a fault.
    if (S == 4 && (A(op & 7) & 1)) {
        AeSet(cpu.ppc + 4, 8);
        // The register moves first, so the - 2 below gives back the original address: A0 = 0x1001
        // becomes 0x1003 and 0x1001 is reported.
        A(op & 7) += 2;
        AddressError(A(op & 7) - 2, kFaultRead, false);
    }
    uint32_t src = EaAddress<kPostInc, S>(op & 7);
    AeSet(cpu.ppc + 4, 8);
    uint32_t s = Read<S>(src);
    // Words are tested here as well as longs, before the destination register is incremented.
    // Bytes may lie at odd addresses.
    if (S != 1 && (A((op >> 9) & 7) & 1)) {
        AeSet(cpu.ppc + 4, S == 4 ? 16 : 12);
        AddressError(A((op >> 9) & 7), kFaultRead, false);
    }
    uint32_t dst = EaAddress<kPostInc, S>((op >> 9) & 7);
    AeSet(cpu.ppc + 4, S == 4 ? 16 : 12);
    uint32_t d = Read<S>(dst);
    Cmp<S>(s, d);
    cpu.cycles += S == 4 ? 20 : 12;
}

template <int O, int S>
Handler PickUnary(int m) {
    // ForMode passes the mode as a type, which turns the run-time m into a template argument.
    return ForMode(m, [](auto M) { return &Unary<O, decltype(M)::value, S>; });
}
template <int S>
Handler PickTst(int m) {
    return ForMode(m, [](auto M) { return &Tst<decltype(M)::value, S>; });
}

template <int O>
void BindUnary(const char* prefix) {
    // Sizes 1, 2 and 4 are encoded as 0, 1 and 2. Code 3 must stay free: after these prefixes it
    // belongs to other instructions, such as MOVE from SR after 0100 0000.
    const std::string base = std::string(prefix) + " ss eeeeee";
    BindEa(Fill(base, 's', 0), kDataAlterable, &PickUnary<O, 1>);
    BindEa(Fill(base, 's', 1), kDataAlterable, &PickUnary<O, 2>);
    BindEa(Fill(base, 's', 2), kDataAlterable, &PickUnary<O, 4>);
}

template <int S>
void BindExtended(uint32_t size_bits) {
    Bind(Fill("1101 xxx1 ss00 0yyy", 's', size_bits), ExtendedReg<true, S>);
    Bind(Fill("1101 xxx1 ss00 1yyy", 's', size_bits), ExtendedMem<true, S>);
    Bind(Fill("1001 xxx1 ss00 0yyy", 's', size_bits), ExtendedReg<false, S>);
    Bind(Fill("1001 xxx1 ss00 1yyy", 's', size_bits), ExtendedMem<false, S>);
    Bind(Fill("1011 xxx1 ss00 1yyy", 's', size_bits), Cmpm<S>);
}

template <int S>
void SpecializeDataRegister() {
    Specialize<&Unary<kNeg, kDn, S>, kEaRegister>();
    Specialize<&Unary<kNot, kDn, S>, kEaRegister>();
    Specialize<&Unary<kClr, kDn, S>, kEaRegister>();
    Specialize<&Tst<kDn, S>, kEaRegister>();
}

}  // namespace

void RegisterLogic() {
    BindUnary<kNegx>("0100 0000");
    BindUnary<kClr>("0100 0010");
    BindUnary<kNeg>("0100 0100");
    BindUnary<kNot>("0100 0110");
    BindEa("0100 1010 00 eeeeee", kDataAlterable, &PickTst<1>);
    BindEa("0100 1010 01 eeeeee", kDataAlterable, &PickTst<2>);
    BindEa("0100 1010 10 eeeeee", kDataAlterable, &PickTst<4>);
    BindExtended<1>(0);
    BindExtended<2>(1);
    BindExtended<4>(2);

    // Per-register copies (see Specialize) of the data-register forms.
    SpecializeDataRegister<1>();
    SpecializeDataRegister<2>();
    SpecializeDataRegister<4>();
}

}  // namespace m68k::internal
