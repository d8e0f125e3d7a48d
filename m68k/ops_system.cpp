// System control: the status register moves and immediates (MOVE to/from
// SR, MOVE to CCR, ANDI/ORI/EORI to CCR and SR), MOVE USP, RTE, STOP, RESET
// and TAS. The privileged ones raise a privilege violation in user mode.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// Implements the instructions that read or change the status register, plus MOVE USP, STOP, RESET
// and TAS, and binds them to their opcodes. Privileged handlers call Supervisor before fetching an
// operand or touching a register, and leave through PrivilegeViolation when it fails. Those that
// load SR take their operands first, because SetSr can end supervisor mode.
inline bool Supervisor() { return cpu.sr & kSrS; }

// There is no Supervisor test here: on the 68000, reading SR is open to user programs.
template <int M>
void MoveFromSr(uint32_t op) {
    uint32_t reg = op & 7;
    if constexpr (M == kDn) {
        SetD<2>(reg, GetSr());
        cpu.cycles += 6;
    } else {
        uint32_t addr = EaAddress<M, 2>(reg);
        ReadWord(addr);  // the 68000 reads before it writes
        WriteWord(addr, GetSr());
        cpu.cycles += 8 + EaTime(M, 2);
    }
}

template <int M>
void MoveToCcr(uint32_t op) {
    SetCcr(ReadEa<M, 2>(op & 7));
    cpu.cycles += 12 + EaTime(M, 2);
}

template <int M>
void MoveToSr(uint32_t op) {
    if (!Supervisor()) return PrivilegeViolation();
    SetSr(ReadEa<M, 2>(op & 7));
    cpu.cycles += 12 + EaTime(M, 2);
}

enum ImmOp { kAndI, kOrI, kEorI };

template <int O>
inline uint32_t Apply(uint32_t v, uint32_t imm) {
    return O == kAndI ? (v & imm) : O == kOrI ? (v | imm) : (v ^ imm);
}

template <int O>
void ImmToCcr(uint32_t) {
    uint32_t imm = Fetch16() & 0xFF;
    // GetSr is cut to its low byte so the system byte stays out of the result. ANDI with 0xFE on
    // flags 0x11 gives 0x10: C is cleared, X survives.
    SetCcr(Apply<O>(GetSr() & 0xFF, imm));
    cpu.cycles += 20;
}

template <int O>
void ImmToSr(uint32_t) {
    if (!Supervisor()) return PrivilegeViolation();
    uint32_t imm = Fetch16();
    SetSr(Apply<O>(GetSr(), imm));
    cpu.cycles += 20;
}

template <bool ToUsp>
void MoveUsp(uint32_t op) {
    if (!Supervisor()) return PrivilegeViolation();
    if constexpr (ToUsp) cpu.usp = A(op & 7);
    else A(op & 7) = cpu.usp;
    cpu.cycles += 4;
}

void Rte(uint32_t) {
    if (!Supervisor()) return PrivilegeViolation();
    // SR lies on top of the stack with PC below it. Both must be popped before SetSr, since a
    // return to user mode changes which stack pointer A7 is.
    uint32_t sr = Pop16();
    uint32_t pc = Pop32();
    SetSr(sr);
    cpu.pc = pc;
    if (pc & 1) {
        AeSet(cpu.ppc + 2, 20);
        AddressError(pc, kFaultRead, true);
    }
    cpu.cycles += 20;
}

void Stop(uint32_t) {
    if (!Supervisor()) return PrivilegeViolation();
    SetSr(Fetch16());
    cpu.stopped = 1;
    // Runs once the new SR and the stopped flag are both in place.
    UpdateAttention();
    cpu.cycles += 4;
}

// RESET pulses the reset line for external devices; nothing listens here.
void Reset(uint32_t) {
    if (!Supervisor()) return PrivilegeViolation();
    cpu.cycles += 132;
}

template <int M>
void Tas(uint32_t op) {
    uint32_t reg = op & 7, addr = 0;
    uint32_t v = ReadEa<M, 1>(reg, addr);
    // The flags describe the byte before bit 7 is set: a first TAS on 0x00 reports zero and stores
    // 0x80, the next one reports negative.
    LogicFlags<1>(v);
    WriteBack<M, 1>(reg, addr, v | 0x80);
    cpu.cycles += M == kDn ? 4 : 10 + EaTime(M, 1);
}

}  // namespace

void RegisterSystem() {
    BindEa("0100 0000 11 eeeeee", kDataAlterable, [](int m) {
        return ForMode(m, [](auto M) { return &MoveFromSr<decltype(M)::value>; });
    });
    BindEa("0100 0100 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &MoveToCcr<decltype(M)::value>; }); });
    BindEa("0100 0110 11 eeeeee", kDataModes,
           [](int m) { return ForMode(m, [](auto M) { return &MoveToSr<decltype(M)::value>; }); });
    // These patterns use the immediate mode, 111 100, in the destination field; size bits 00
    // select CCR and 01 select SR.
    Bind("0000 0010 0011 1100", ImmToCcr<kAndI>);
    Bind("0000 0000 0011 1100", ImmToCcr<kOrI>);
    Bind("0000 1010 0011 1100", ImmToCcr<kEorI>);
    Bind("0000 0010 0111 1100", ImmToSr<kAndI>);
    Bind("0000 0000 0111 1100", ImmToSr<kOrI>);
    Bind("0000 1010 0111 1100", ImmToSr<kEorI>);
    Bind("0100 1110 0110 0rrr", MoveUsp<true>);
    Bind("0100 1110 0110 1rrr", MoveUsp<false>);
    Bind("0100 1110 0111 0011", Rte);
    Bind("0100 1110 0111 0010", Stop);
    Bind("0100 1110 0111 0000", Reset);
    BindEa("0100 1010 11 eeeeee", kDataAlterable,
           [](int m) { return ForMode(m, [](auto M) { return &Tas<decltype(M)::value>; }); });
}

}  // namespace m68k::internal
