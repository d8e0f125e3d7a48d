// Program control: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, NOP, LINK,
// UNLK, and the instructions that trap on a condition: TRAP, TRAPV, CHK.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// A jump to an odd address faults on the fetch of the target.
// The fault stacks `stacked` as PC and counts `time` cycles before the
// exception's own.
inline void JumpTo(uint32_t target, uint32_t stacked, int time) {
    cpu.pc = target;
    if (target & 1) {
        AeSet(stacked, time);
        AddressError(target, kFaultRead, true);
    }
}

// Bcc and BRA (CC 0), with a byte displacement in the opcode or (Word)
// a word displacement after it.
template <int CC, bool Word>
void Bcc(uint32_t op) {
    if (!Condition<CC>()) {
        if (Word) cpu.pc += 2;
        cpu.cycles += Word ? 12 : 8;
        return;
    }
    const uint32_t disp = Word ? FetchDisplacement() : uint32_t(int32_t(int8_t(op)));
    const uint32_t base = Word ? cpu.pc - 2 : cpu.pc;
    JumpTo(base + disp, cpu.ppc + 2, 10);
    cpu.cycles += 10;
}

void Bsr(uint32_t op) {
    uint32_t base = cpu.pc;
    uint32_t disp = uint32_t(int32_t(int8_t(op)));
    if ((op & 0xFF) == 0) disp = uint32_t(int32_t(int16_t(Fetch16())));
    Push32(cpu.pc);
    JumpTo(base + disp, base + disp, 18);
    cpu.cycles += 18;
}

template <int CC>
void Dbcc(uint32_t op) {
    uint32_t base = cpu.pc;
    uint32_t disp = uint32_t(int32_t(int16_t(Fetch16())));
    if (Condition<CC>()) {
        cpu.cycles += 12;
        return;
    }
    uint32_t& d = D(op & 7);
    uint32_t count = (d - 1) & 0xFFFF;
    if (count == 0xFFFF) {
        d = (d & 0xFFFF0000) | count;
        cpu.cycles += 14;
    } else {
        JumpTo(base + disp, cpu.ppc + 4, 10);  // a fault leaves Dn as it was
        d = (d & 0xFFFF0000) | count;
        cpu.cycles += 10;
    }
}

template <int M>
void Scc(uint32_t op) {
    uint32_t reg = op & 7, addr = 0;
    bool cond = Condition(op >> 8);
    if constexpr (M == kDn) {
        SetD<1>(reg, cond ? 0xFF : 0);
        cpu.cycles += cond ? 6 : 4;
    } else {
        ReadEa<M, 1>(reg, addr);  // the 68000 reads before it writes
        WriteByte(addr, cond ? 0xFF : 0);
        cpu.cycles += 8 + EaTime(M, 1);
    }
}

constexpr int JumpTime(int m) {
    switch (m) {
        case kInd: return 8;
        case kDisp:
        case kAbsW:
        case kPcDisp: return 10;
        case kAbsL: return 12;
        default: return 14;
    }
}

template <int M>
void Jmp(uint32_t op) {
    JumpTo(EaAddress<M, 4>(op & 7), cpu.ppc + 2, JumpTime(M));
    cpu.cycles += JumpTime(M);
}

template <int M>
void Jsr(uint32_t op) {
    uint32_t target = EaAddress<M, 4>(op & 7);
    // An odd target faults before the return address is pushed.
    uint32_t ret = cpu.pc;
    JumpTo(target, ret, JumpTime(M));
    Push32(ret);
    cpu.cycles += JumpTime(M) + 8;
}

void Rts(uint32_t) {
    JumpTo(Pop32(), cpu.ppc + 2, 16);
    cpu.cycles += 16;
}

void Rtr(uint32_t) {
    SetCcr(Pop16());
    JumpTo(Pop32(), cpu.ppc + 2, 20);
    cpu.cycles += 20;
}

void Nop(uint32_t) { cpu.cycles += 4; }

void Link(uint32_t op) {
    uint32_t reg = op & 7;
    uint32_t disp = uint32_t(int32_t(int16_t(Fetch16())));
    Push32(A(reg));
    A(reg) = A(7);
    A(7) += disp;
    cpu.cycles += 16;
}

void Unlk(uint32_t op) {
    uint32_t reg = op & 7;
    uint32_t frame = A(reg);
    AeSet(cpu.ppc + 4, 8);
    uint32_t v = ReadLong(frame);
    A(7) = frame + 4;
    A(reg) = v;
    cpu.cycles += 12;
}

void Trap(uint32_t op) { Exception(32 + int(op & 15), cpu.pc, 34); }

void Trapv(uint32_t) {
    if (cpu.sr & kV) Exception(7, cpu.pc, 34);
    else cpu.cycles += 4;
}

// CHK: traps when Dn.w < 0 or Dn.w > bound, N telling which. The 68000
// compares Dn - bound first: when that difference looks positive (overflow
// ignored) it traps at once, otherwise it tests the sign of Dn, 2 cycles on.
template <int M>
void Chk(uint32_t op) {
    int32_t bound = int16_t(ReadEa<M, 2>(op & 7));
    int32_t v = int16_t(D((op >> 9) & 7));
    cpu.sr &= 0xFF10;
    SetNZ<4>(uint32_t(v));
    if (v > bound || v < 0) {
        bool early = v > bound || int16_t(uint16_t(v - bound)) > 0;
        Exception(6, cpu.pc, (early ? 38 : 40) + EaTime(M, 2));
    } else {
        cpu.cycles += 10 + EaTime(M, 2);
    }
}

}  // namespace

void RegisterControl() {
    Bind("0110 0001 dddd dddd", Bsr);
    for (uint32_t cc = 0; cc < 16; ++cc) {
        Handler dbcc =
            ForCondition(cc, [](auto CC) -> Handler { return &Dbcc<decltype(CC)::value>; });
        if (cc != 1) {
            // cc 1 is BSR.
            Handler bcc_byte = ForCondition(
                cc, [](auto CC) -> Handler { return &Bcc<decltype(CC)::value, false>; });
            Handler bcc_word = ForCondition(
                cc, [](auto CC) -> Handler { return &Bcc<decltype(CC)::value, true>; });
            // Displacement 0 means a word follows; the others are bound by
            // their highest set bit, one pattern each.
            const std::string pattern = Fill("0110 cccc dddddddd", 'c', cc);
            Bind(Fill(pattern, 'd', 0), bcc_word);
            for (int top = 0; top < 8; ++top) {
                std::string p = pattern;
                for (int bit = 7; bit > top; --bit) p[p.size() - 1 - size_t(bit)] = '0';
                p[p.size() - 1 - size_t(top)] = '1';
                Bind(p, bcc_byte);
            }
        }
        Bind(Fill("0101 cccc 1100 1rrr", 'c', cc), dbcc);
    }
    // Per-register copies (see Specialize) of DBRA.
    Specialize<&Dbcc<1>, kEaRegister>();
    BindEa("0101 cccc 11 eeeeee", kDataAlterable,
           [](int m) { return ForMode(m, [](auto M) { return &Scc<decltype(M)::value>; }); });
    BindEa("0100 1110 11 eeeeee", kControl,
           [](int m) { return ForMode(m, [](auto M) { return &Jmp<decltype(M)::value>; }); });
    BindEa("0100 1110 10 eeeeee", kControl,
           [](int m) { return ForMode(m, [](auto M) { return &Jsr<decltype(M)::value>; }); });
    Bind("0100 1110 0111 0101", Rts);
    Bind("0100 1110 0111 0111", Rtr);
    Bind("0100 1110 0111 0001", Nop);
    Bind("0100 1110 0101 0rrr", Link);
    Bind("0100 1110 0101 1rrr", Unlk);
    Bind("0100 1110 0100 vvvv", Trap);
    Bind("0100 1110 0111 0110", Trapv);
    BindEa("0100 rrr1 10 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &Chk<decltype(M)::value>; }); });
}

}  // namespace m68k::internal
