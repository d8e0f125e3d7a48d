// The two-operand ALU families: ADD, SUB, CMP, AND, OR, EOR in their
// register, memory, address-register (ADDA, SUBA, CMPA), immediate (ADDI,
// SUBI, CMPI, ANDI, ORI, EORI) and quick (ADDQ, SUBQ) forms.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// Runs the instructions that combine a source operand with a destination, and binds each to its
// opcode patterns. Handlers are templates on operation, addressing mode and size, so at run time
// they decode only register numbers and quick data from the opcode. A handler reads its operands,
// passes them to Alu, which sets the flags, stores the result unless it is a compare, and adds its
// cost to cpu.cycles; the address-register paths bypass Alu. PickToD and its siblings turn a mode
// number into a handler instance, which RegisterArith binds before it requests the specialised
// copies.
enum AluOp { kAdd, kSub, kAnd, kOr, kEor, kCmp };

// The argument order matters for kSub and kCmp, which work out d - s. AluToD and AluToEa mask the
// data register to S bytes before the call. A compare returns d unchanged, since only its flags
// count.
template <int O, int S>
inline uint32_t Alu(uint32_t s, uint32_t d) {
    if constexpr (O == kAdd) {
        return Add<S>(s, d);
    } else if constexpr (O == kSub) {
        return Sub<S>(s, d);
    } else if constexpr (O == kCmp) {
        Cmp<S>(s, d);
        return d;
    } else {
        uint32_t r = O == kAnd ? (s & d) : O == kOr ? (s | d) : (s ^ d);
        LogicFlags<S>(r);
        return r;
    }
}

// <ea>,Dn. A long operation takes 2 more cycles when the source needs no
// bus access (register or immediate), except CMP.
template <int O, int M, int S>
void AluToD(uint32_t op) {
    uint32_t dn = (op >> 9) & 7;
    uint32_t r = Alu<O, S>(ReadEa<M, S>(op & 7), D(dn) & kMask<S>);
    if constexpr (O != kCmp) SetD<S>(dn, r);
    int t = (S == 4 ? 6 : 4) + EaTime(M, S);
    if (S == 4 && O != kCmp && (M == kDn || M == kAn || M == kImm)) t += 2;
    cpu.cycles += t;
}

// Dn,<ea> (memory destinations; EOR also to Dn).
template <int O, int M, int S>
void AluToEa(uint32_t op) {
    uint32_t reg = op & 7, addr = 0;
    // ReadEa leaves the operand's address in addr for WriteBack, so the mode is evaluated once. A
    // second evaluation would step An again for (An)+ or -(An) and fetch extension words twice.
    uint32_t d = ReadEa<M, S>(reg, addr);
    uint32_t r = Alu<O, S>(D((op >> 9) & 7) & kMask<S>, d);
    WriteBack<M, S>(reg, addr, r);
    if constexpr (M == kDn) cpu.cycles += S == 4 ? 8 : 4;
    else cpu.cycles += (S == 4 ? 12 : 8) + EaTime(M, S);
}

template <int O, int M, int S>
void AluImm(uint32_t op) {
    // The immediate directly follows the opcode, ahead of the destination's extension words, so it
    // must be fetched before the ReadEa below. Swapped, the two would take each other's words.
    uint32_t imm = ReadEa<kImm, S>(0);
    uint32_t reg = op & 7, addr = 0;
    uint32_t d = ReadEa<M, S>(reg, addr);
    uint32_t r = Alu<O, S>(imm, d);
    if constexpr (O != kCmp) WriteBack<M, S>(reg, addr, r);
    int t;
    if constexpr (O == kCmp) {
        t = M == kDn ? (S == 4 ? 14 : 8) : (S == 4 ? 12 : 8) + EaTime(M, S);
    } else {
        t = M == kDn ? (S == 4 ? 16 : 8) : (S == 4 ? 20 : 12) + EaTime(M, S);
    }
    cpu.cycles += t;
}

// ADDQ/SUBQ: data 1-8; on an address register the whole register changes
// and no flag does.
template <int O, int M, int S>
void AluQuick(uint32_t op) {
    // The opcode starts with 0101, so op >> 9 is 40 plus the three-bit field, and the modulo drops
    // the 40. Field 3 gives 42 % 8 + 1 = 3; field 0 gives 39 % 8 + 1 = 8, the encoding of 8.
    uint32_t q = ((op >> 9) - 1) % 8 + 1;
    uint32_t reg = op & 7;
    if constexpr (M == kAn) {
        A(reg) = O == kAdd ? A(reg) + q : A(reg) - q;
        cpu.cycles += 8;
    } else {
        uint32_t addr = 0;
        uint32_t d = ReadEa<M, S>(reg, addr);
        WriteBack<M, S>(reg, addr, Alu<O, S>(q, d));
        if constexpr (M == kDn) cpu.cycles += S == 4 ? 8 : 4;
        else cpu.cycles += (S == 4 ? 12 : 8) + EaTime(M, S);
    }
}

// ADDA, SUBA, CMPA: a word source is sign-extended; the operation is long.
template <int O, int M, int S>
void AluA(uint32_t op) {
    uint32_t s = ReadEa<M, S>(op & 7);
    // A word of 0xFFFE becomes 0xFFFFFFFE, so ADDA.W with it lowers An by 2.
    if constexpr (S == 2) s = uint32_t(int32_t(int16_t(s)));
    // Bound after the source read, so when (An)+ or -(An) names this same register, the operation
    // uses its stepped value.
    uint32_t& an = A((op >> 9) & 7);
    int t;
    if constexpr (O == kCmp) {
        Cmp<4>(s, an);
        t = 6;
    } else {
        // Plain arithmetic instead of Alu, because ADDA and SUBA leave the flags alone; only CMPA
        // sets them.
        an = O == kAdd ? an + s : an - s;
        t = S == 2 ? 8 : ((M == kDn || M == kAn || M == kImm) ? 8 : 6);
    }
    cpu.cycles += t + EaTime(M, S);
}

// ForMode passes the mode as a type whose value is a constant, which lets a mode number known only
// at run time select a template instance. The other Pick functions work the same way.
template <int O, int S>
Handler PickToD(int m) {
    return ForMode(m, [](auto M) { return &AluToD<O, decltype(M)::value, S>; });
}
template <int O, int S>
Handler PickToEa(int m) {
    return ForMode(m, [](auto M) { return &AluToEa<O, decltype(M)::value, S>; });
}
template <int O, int S>
Handler PickImm(int m) {
    return ForMode(m, [](auto M) { return &AluImm<O, decltype(M)::value, S>; });
}
template <int O, int S>
Handler PickQuick(int m) {
    return ForMode(m, [](auto M) { return &AluQuick<O, decltype(M)::value, S>; });
}
template <int O, int S>
Handler PickA(int m) {
    return ForMode(m, [](auto M) { return &AluA<O, decltype(M)::value, S>; });
}

// One register-form family (line 8, 9, B, C or D) for one size.
template <int O, int S>
void BindRegisterForm(const char* line, uint32_t size_bits) {
    const std::string base = std::string(line) + " rrr ooo eeeeee";
    // An address register has no byte access, so An is a source only for words and longs, and for
    // AND and OR at no size.
    unsigned src = S == 1 ? kDataModes : kAllModes;
    if (O == kAnd || O == kOr) src = kDataModes;
    BindEa(Fill(base, 'o', size_bits), src, &PickToD<O, S>);
    if constexpr (O == kEor) return;
    // Setting bit 2 of the ooo field reverses the direction: a word goes from 001 to 101. CMP has
    // no such form, and its patterns there belong to EOR. Register modes are left out because
    // other instructions, such as ABCD and SBCD, use those encodings.
    if constexpr (O != kCmp)
        BindEa(Fill(base, 'o', 4 | size_bits), kMemoryAlterable, &PickToEa<O, S>);
}

// The size field counts 0, 1, 2 for 1, 2 and 4 bytes. The value 3 is left for the address-register
// forms.
template <int O>
void BindFamily(const char* line) {
    BindRegisterForm<O, 1>(line, 0);
    BindRegisterForm<O, 2>(line, 1);
    BindRegisterForm<O, 4>(line, 2);
}

template <int O, int S>
void BindImm(const char* prefix, uint32_t size_bits) {
    BindEa(Fill(std::string(prefix) + " ss eeeeee", 's', size_bits), kDataAlterable,
           &PickImm<O, S>);
}

template <int O>
void BindImmFamily(const char* prefix) {
    BindImm<O, 1>(prefix, 0);
    BindImm<O, 2>(prefix, 1);
    BindImm<O, 4>(prefix, 2);
}

// Per-register copies (see Specialize) of the commonest forms.
template <int O, int S, int... M>
void SpecializeToD() {
    (Specialize<&AluToD<O, M, S>, EaRegisterBits(M) | kRegisterField>(), ...);
}
template <int O, int S, int... M>
void SpecializeA() {
    (Specialize<&AluA<O, M, S>, EaRegisterBits(M) | kRegisterField>(), ...);
}
template <int S, int... O>
void SpecializeImmToD() {
    (Specialize<&AluImm<O, kDn, S>, kEaRegister>(), ...);
}
template <int O>
void SpecializeFamily() {
    SpecializeToD<O, 2, kDn, kPostInc, kDisp, kImm>();
    SpecializeToD<O, 4, kDn, kPostInc, kDisp, kImm>();
    SpecializeToD<O, 1, kDn, kImm>();
    // AND and OR accept no An source and have no address-register form, so there is nothing to
    // copy for them here.
    if constexpr (O == kAdd || O == kSub || O == kCmp) {
        SpecializeToD<O, 2, kAn>();
        SpecializeToD<O, 4, kAn>();
        SpecializeA<O, 2, kDn, kAn, kDisp, kImm>();
        SpecializeA<O, 4, kDn, kAn, kDisp, kImm>();
    }
    if constexpr (O == kAdd || O == kSub) {
        // The quick data (bits 9-11) becomes a constant too.
        Specialize<&AluQuick<O, kDn, 1>, kEaRegister | kRegisterField>();
        Specialize<&AluQuick<O, kDn, 2>, kEaRegister | kRegisterField>();
        Specialize<&AluQuick<O, kDn, 4>, kEaRegister | kRegisterField>();
        Specialize<&AluQuick<O, kAn, 2>, kEaRegister | kRegisterField>();
        Specialize<&AluQuick<O, kAn, 4>, kEaRegister | kRegisterField>();
    }
}

}  // namespace

void RegisterArith() {
    BindFamily<kAdd>("1101");
    BindFamily<kSub>("1001");
    BindFamily<kCmp>("1011");
    BindFamily<kAnd>("1100");
    BindFamily<kOr>("1000");
    // EOR Dn,<ea>
    BindEa("1011 rrr 100 eeeeee", kDataAlterable, &PickToEa<kEor, 1>);
    BindEa("1011 rrr 101 eeeeee", kDataAlterable, &PickToEa<kEor, 2>);
    BindEa("1011 rrr 110 eeeeee", kDataAlterable, &PickToEa<kEor, 4>);

    // With the low two bits of the ooo field at 3, its top bit gives the size: 011 is a word, 111
    // a long.
    BindEa("1101 rrr 011 eeeeee", kAllModes, &PickA<kAdd, 2>);
    BindEa("1101 rrr 111 eeeeee", kAllModes, &PickA<kAdd, 4>);
    BindEa("1001 rrr 011 eeeeee", kAllModes, &PickA<kSub, 2>);
    BindEa("1001 rrr 111 eeeeee", kAllModes, &PickA<kSub, 4>);
    BindEa("1011 rrr 011 eeeeee", kAllModes, &PickA<kCmp, 2>);
    BindEa("1011 rrr 111 eeeeee", kAllModes, &PickA<kCmp, 4>);

    BindImmFamily<kOr>("0000 0000");
    BindImmFamily<kAnd>("0000 0010");
    BindImmFamily<kSub>("0000 0100");
    BindImmFamily<kAdd>("0000 0110");
    BindImmFamily<kEor>("0000 1010");
    BindImmFamily<kCmp>("0000 1100");

    // Byte size excludes An; the word and long patterns include it and so reach the kAn branch of
    // AluQuick.
    BindEa("0101 qqq0 00 eeeeee", kDataAlterable, &PickQuick<kAdd, 1>);
    BindEa("0101 qqq0 01 eeeeee", kAlterable, &PickQuick<kAdd, 2>);
    BindEa("0101 qqq0 10 eeeeee", kAlterable, &PickQuick<kAdd, 4>);
    BindEa("0101 qqq1 00 eeeeee", kDataAlterable, &PickQuick<kSub, 1>);
    BindEa("0101 qqq1 01 eeeeee", kAlterable, &PickQuick<kSub, 2>);
    BindEa("0101 qqq1 10 eeeeee", kAlterable, &PickQuick<kSub, 4>);

    SpecializeFamily<kAdd>();
    SpecializeFamily<kSub>();
    SpecializeFamily<kCmp>();
    SpecializeFamily<kAnd>();
    SpecializeFamily<kOr>();
    // EOR has no <ea>,Dn form, so it bypasses SpecializeFamily and gets its copies here.
    Specialize<&AluToEa<kEor, kDn, 2>, kEaRegister | kRegisterField>();
    Specialize<&AluToEa<kEor, kDn, 4>, kEaRegister | kRegisterField>();
    SpecializeImmToD<1, kOr, kAnd, kSub, kAdd, kEor, kCmp>();
    SpecializeImmToD<2, kOr, kAnd, kSub, kAdd, kEor, kCmp>();
    SpecializeImmToD<4, kOr, kAnd, kSub, kAdd, kEor, kCmp>();
}

}  // namespace m68k::internal
