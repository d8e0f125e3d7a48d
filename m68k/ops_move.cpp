// Data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// MOVE's destination costs like a plain (An) write for -(An): the
// predecrement overlaps the source read.
constexpr int MoveDestTime(int m, int s) { return m == kPreDec ? EaTime(kInd, s) : EaTime(m, s); }

// An address error on MOVE's write: the 68000 has already prefetched the
// next word (and, for -(An), moved the next opcode into IR).
constexpr int MoveWriteFaultTime(int sm, int dm, int s) {
    int dest = dm == kDisp || dm == kAbsW || dm == kAbsL || dm == kPreDec ? 4
               : dm == kIndex                                             ? 6
                                                                          : 0;
    return 4 + EaTime(sm, s) + 4 + dest;
}

// The flags a long MOVE leaves when its write faults: the 68000 sets them
// at a point of its sequence that depends on the destination mode.
// The flags as they stood before the instruction.
struct SavedFlags {
    uint32_t sr, n, z;
};
[[gnu::always_inline]] inline SavedFlags SaveFlags() { return {cpu.sr, cpu.n_flag, cpu.z_flag}; }

template <int SM, int DM>
void MoveLongFaultFlags(SavedFlags saved, uint32_t v) {
    constexpr bool reg_src = SM == kDn || SM == kAn || SM == kImm;
    const uint32_t old_sr = saved.sr | (saved.n >> 31) << 3 | uint32_t(saved.z == 0) << 2;
    if constexpr (DM == kAbsL) {
        if (!reg_src) SetCcr((old_sr & 0xF0) | NZ<2>(v));
    } else if constexpr (DM == kInd || DM == kPostInc) {
        if (reg_src) SetCcr(old_sr & 0xFF);
        else SetCcr((old_sr & 0xF0) | NZ<2>(v));
    } else if constexpr (DM == kDisp || DM == kIndex) {
        if (reg_src) SetCcr((old_sr & 0xF3) | NZ<2>(v >> 16));
        else SetCcr((old_sr & 0xF0) | NZ<2>(v >> 16));
    }
}

template <int SM, int DM, int S>
void Move(uint32_t op) {
    const uint32_t dr = (op >> 9) & 7;
    // A register source is read once the destination's extension words are
    // fetched, so that no value has to be kept across a fetch (which may go
    // through a callback); any other source comes first, as on the bus.
    constexpr bool late_source = (SM == kDn || SM == kAn) && EaExtensionBytes(DM) > 0;
    uint32_t v = 0, dest = 0;
    if constexpr (late_source) {
        dest = EaAddress<DM, S>(dr);
        v = ReadEa<SM, S>(op & 7);
    } else {
        v = ReadEa<SM, S>(op & 7);
    }
    [[maybe_unused]] const SavedFlags old_sr = SaveFlags();
    LogicFlags<S>(v);
    if constexpr (DM == kDn) {
        SetD<S>(dr, v);
    } else if constexpr (DM == kPostInc || DM == kPreDec) {
        // An moves only once the write went through; a long -(An) write
        // starts with the low word.
        constexpr uint32_t step = S == 1 ? (1) : S;
        uint32_t inc = (S == 1 && dr == 7) ? 2 : step;
        uint32_t addr = DM == kPreDec ? A(dr) - inc : A(dr);
        if (S != 1 && (addr & 1)) {
            AeSet(cpu.pc + 2, MoveWriteFaultTime(SM, DM, S), DM == kPreDec && S != 4);
            if constexpr (S == 4) MoveLongFaultFlags<SM, DM>(old_sr, v);
            if (DM == kPreDec && S == 2) A(dr) = addr;
            AddressError(DM == kPreDec && S == 4 ? addr + 2 : addr, kFaultWrite, false);
        }
        Write<S>(addr, v);
        A(dr) = DM == kPreDec ? addr : addr + inc;
    } else {
        if constexpr (!late_source) dest = EaAddress<DM, S>(dr);
        const uint32_t before = cpu.pc - EaExtensionBytes(DM);
        // A word written to an absolute long address has both address
        // words fetched before the write.
        if constexpr (DM == kAbsL && (SM == kDn || SM == kAn))
            AeSet(before + 4, MoveWriteFaultTime(SM, DM, S) + 4);
        else AeSet(before + 2, MoveWriteFaultTime(SM, DM, S));
        // A faulting long write leaves the flags of its low word.
        if constexpr (S == 4)
            if (dest & 1) MoveLongFaultFlags<SM, DM>(old_sr, v);
        Write<S>(dest, v);
    }
    cpu.cycles += 4 + EaTime(SM, S) + MoveDestTime(DM, S);
}

template <int SM, int S>
void MoveA(uint32_t op) {
    uint32_t v = ReadEa<SM, S>(op & 7);
    if constexpr (S == 2) v = uint32_t(int32_t(int16_t(v)));
    A((op >> 9) & 7) = v;
    cpu.cycles += 4 + EaTime(SM, S);
}

template <int DM, int S>
Handler PickMove(int sm) {
    return ForMode(sm, [](auto M) { return &Move<decltype(M)::value, DM, S>; });
}

template <int S>
void BindMove(const char* size_bits) {
    const std::string base = std::string("00") + size_bits + "rrrMMMeeeeee";
    const unsigned src = S == 1 ? kDataModes : kAllModes;
    struct Dest {
        int mode_bits, reg;  // reg < 0: register field free
        Picker pick;
    };
    const Dest dests[] = {
        {0, -1, &PickMove<kDn, S>},      {2, -1, &PickMove<kInd, S>},
        {3, -1, &PickMove<kPostInc, S>}, {4, -1, &PickMove<kPreDec, S>},
        {5, -1, &PickMove<kDisp, S>},    {6, -1, &PickMove<kIndex, S>},
        {7, 0, &PickMove<kAbsW, S>},     {7, 1, &PickMove<kAbsL, S>},
    };
    for (const Dest& d : dests) {
        std::string p = Fill(base, 'M', uint32_t(d.mode_bits));
        if (d.reg >= 0) p = Fill(p, 'r', uint32_t(d.reg));
        BindEa(p, src, d.pick);
    }
    if constexpr (S != 1) {
        BindEa(Fill(base, 'M', 1), kAllModes, [](int m) {
            return ForMode(m, [](auto M) { return &MoveA<decltype(M)::value, S>; });
        });
    }
}

void Moveq(uint32_t op) {
    uint32_t v = uint32_t(int32_t(int8_t(op)));
    D((op >> 9) & 7) = v;
    LogicFlags<4>(v);
    cpu.cycles += 4;
}

// True when the n-operand block at addr lies wholly inside the RAM fast
// path (and is even, so no access can fault).
inline bool BlockInRam(uint32_t addr, uint32_t bytes) {
    uint32_t a = addr & 0xFFFFFF;
    return !(addr & 1) && a + bytes <= bus.ram_size && a + bytes >= a;
}

// MOVEM registers to memory. -(An) stores A7..D0 downwards and writes the
// original An if it is in the list; An itself is updated at the end.
template <int M, int S>
void MovemToMem(uint32_t op) {
    uint32_t mask = Fetch16();
    uint32_t reg = op & 7;
    const int n = BitCount16(mask);
    constexpr int fault_time = 8 + EaTime(M == kPreDec ? kInd : M, 2);
    if constexpr (M == kPreDec) {
        AeSet(cpu.pc + 2, fault_time);
        uint32_t addr = A(reg);
        // The first write goes to the low word just below An.
        if ((addr & 1) && mask) AddressError(addr - 2, kFaultWrite, false);
        const uint32_t low = addr - uint32_t(n * S);
        if (BlockInRam(low, uint32_t(n * S))) {
            uint8_t* p = bus.ram + (addr & 0xFFFFFF);
            for (uint32_t m = mask; m; m &= m - 1) {
                const uint32_t v = cpu.r[15 - LowestBit(m)];
                p -= S;
                if constexpr (S == 2) StoreBig16(p, v);
                else StoreBig32(p, v);
            }
        } else {
            uint32_t a = addr;
            for (uint32_t m = mask; m; m &= m - 1) {
                a -= S;
                Write<S>(a, cpu.r[15 - LowestBit(m)]);
            }
        }
        A(reg) = low;
    } else {
        uint32_t addr = EaAddress<M, S>(reg);
        AeSet(cpu.pc + 2, fault_time);
        if (BlockInRam(addr, uint32_t(n * S))) {
            uint8_t* p = bus.ram + (addr & 0xFFFFFF);
            for (uint32_t m = mask; m; m &= m - 1) {
                const uint32_t v = cpu.r[LowestBit(m)];
                if constexpr (S == 2) StoreBig16(p, v);
                else StoreBig32(p, v);
                p += S;
            }
        } else {
            for (uint32_t m = mask; m; m &= m - 1) {
                Write<S>(addr, cpu.r[LowestBit(m)]);
                addr += S;
            }
        }
    }
    constexpr int base = 4 + EaTime(M == kPreDec ? kInd : M, 2);
    cpu.cycles += base + n * (S == 2 ? 4 : 8);
}

// MOVEM memory to registers: words are sign-extended into the whole register.
template <int M, int S>
void MovemToReg(uint32_t op) {
    uint32_t mask = Fetch16();
    uint32_t reg = op & 7;
    uint32_t addr;
    if constexpr (M == kPostInc) addr = A(reg);
    else addr = EaAddress<M, S>(reg);
    AeSet(cpu.pc + 2, 8 + EaTime(M == kPostInc ? kInd : M, 2));
    const int n = BitCount16(mask);
    // The 68000 reads one word past the last register, so the block has
    // two more bytes.
    if (BlockInRam(addr, uint32_t(n * S + 2))) {
        const uint8_t* p = bus.ram + (addr & 0xFFFFFF);
        for (uint32_t m = mask; m; m &= m - 1) {
            uint32_t v;
            if constexpr (S == 2) v = uint32_t(int32_t(int16_t(LoadBig16(p))));
            else v = LoadBig32(p);
            cpu.r[LowestBit(m)] = v;
            p += S;
        }
        addr += uint32_t(n * S);
    } else {
        for (uint32_t m = mask; m; m &= m - 1) {
            uint32_t v;
            if constexpr (M == kPcDisp || M == kPcIndex) v = ReadProgram<S>(addr);
            else v = Read<S>(addr);
            if constexpr (S == 2) v = uint32_t(int32_t(int16_t(v)));
            cpu.r[LowestBit(m)] = v;
            addr += S;
        }
        if constexpr (M == kPcDisp || M == kPcIndex) ReadProgram<2>(addr);
        else Read<2>(addr);
    }
    if constexpr (M == kPostInc) A(reg) = addr;
    constexpr int base = 8 + EaTime(M == kPostInc ? kInd : M, 2);
    cpu.cycles += base + n * (S == 2 ? 4 : 8);
}

// MOVEP: bytes at every other address, high byte first.
template <int S, bool ToMem>
void Movep(uint32_t op) {
    uint32_t addr = A(op & 7) + uint32_t(int32_t(int16_t(Fetch16())));
    uint32_t dn = (op >> 9) & 7;
    if constexpr (ToMem) {
        uint32_t v = D(dn);
        for (int shift = S * 8 - 8; shift >= 0; shift -= 8, addr += 2) WriteByte(addr, v >> shift);
    } else {
        uint32_t v = 0;
        for (int i = 0; i < S; ++i, addr += 2) v = v << 8 | ReadByte(addr);
        SetD<S>(dn, v);
    }
    cpu.cycles += S == 2 ? 16 : 24;
}

template <int M>
void Lea(uint32_t op) {
    A((op >> 9) & 7) = EaAddress<M, 4>(op & 7);
    cpu.cycles += EaTime(M, 2) + ((M == kIndex || M == kPcIndex) ? 2 : 0);
}

template <int M>
void Pea(uint32_t op) {
    uint32_t a = EaAddress<M, 4>(op & 7);
    Push32(a);
    cpu.cycles += 8 + EaTime(M, 2) + ((M == kIndex || M == kPcIndex) ? 2 : 0);
}

template <int Kind>
void Exg(uint32_t op) {
    uint32_t x = (op >> 9) & 7, y = op & 7;
    uint32_t& rx = Kind == 1 ? A(x) : D(x);
    uint32_t& ry = Kind == 0 ? D(y) : A(y);
    uint32_t t = rx;
    rx = ry;
    ry = t;
    cpu.cycles += 6;
}

void Swap(uint32_t op) {
    uint32_t& d = D(op & 7);
    d = d << 16 | d >> 16;
    LogicFlags<4>(d);
    cpu.cycles += 4;
}

template <int S>
void Ext(uint32_t op) {
    uint32_t& d = D(op & 7);
    if constexpr (S == 2) d = (d & 0xFFFF0000) | (uint32_t(int32_t(int8_t(d))) & 0xFFFF);
    else d = uint32_t(int32_t(int16_t(d)));
    LogicFlags<S>(d);
    cpu.cycles += 4;
}

// Per-register copies (see Specialize) of the commonest moves: words and
// longs between registers and the simple memory modes, bytes to a data
// register or (An)+.
template <int S, int SM, int... DM>
void SpecializeMovesFrom() {
    (Specialize<&Move<SM, DM, S>, EaRegisterBits(SM) | kRegisterField>(), ...);
}
template <int S, int... SM>
void SpecializeMoves() {
    (SpecializeMovesFrom<S, SM, kDn, kInd, kPostInc, kPreDec, kDisp>(), ...);
}
template <int... SM>
void SpecializeByteMoves() {
    (SpecializeMovesFrom<1, SM, kDn, kPostInc>(), ...);
}
template <int S, int... SM>
void SpecializeMoveA() {
    (Specialize<&MoveA<SM, S>, EaRegisterBits(SM) | kRegisterField>(), ...);
}

}  // namespace

void RegisterMove() {
    BindMove<1>("01");
    BindMove<2>("11");
    BindMove<4>("10");
    Bind("0111 rrr0 dddd dddd", Moveq);

    constexpr unsigned to_mem =
        (kControl & ~((1u << kPcDisp) | (1u << kPcIndex))) | (1u << kPreDec);
    constexpr unsigned to_reg = kControl | (1u << kPostInc);
    BindEa("0100 1000 10 eeeeee", to_mem, [](int m) {
        return ForMode(m, [](auto M) { return &MovemToMem<decltype(M)::value, 2>; });
    });
    BindEa("0100 1000 11 eeeeee", to_mem, [](int m) {
        return ForMode(m, [](auto M) { return &MovemToMem<decltype(M)::value, 4>; });
    });
    BindEa("0100 1100 10 eeeeee", to_reg, [](int m) {
        return ForMode(m, [](auto M) { return &MovemToReg<decltype(M)::value, 2>; });
    });
    BindEa("0100 1100 11 eeeeee", to_reg, [](int m) {
        return ForMode(m, [](auto M) { return &MovemToReg<decltype(M)::value, 4>; });
    });

    Bind("0000 ddd1 0000 1aaa", Movep<2, false>);
    Bind("0000 ddd1 0100 1aaa", Movep<4, false>);
    Bind("0000 ddd1 1000 1aaa", Movep<2, true>);
    Bind("0000 ddd1 1100 1aaa", Movep<4, true>);

    BindEa("0100 rrr1 11 eeeeee", kControl,
           [](int m) { return ForMode(m, [](auto M) { return &Lea<decltype(M)::value>; }); });
    BindEa("0100 1000 01 eeeeee", kControl,
           [](int m) { return ForMode(m, [](auto M) { return &Pea<decltype(M)::value>; }); });

    Bind("1100 xxx1 0100 0yyy", Exg<0>);
    Bind("1100 xxx1 0100 1yyy", Exg<1>);
    Bind("1100 xxx1 1000 1yyy", Exg<2>);
    Bind("0100 1000 0100 0rrr", Swap);
    Bind("0100 1000 1000 0rrr", Ext<2>);
    Bind("0100 1000 1100 0rrr", Ext<4>);

    SpecializeMoves<2, kDn, kAn, kInd, kPostInc, kDisp, kImm>();
    SpecializeMoves<4, kDn, kAn, kInd, kPostInc, kDisp, kImm>();
    SpecializeByteMoves<kDn, kInd, kPostInc, kDisp, kImm>();
    SpecializeMoveA<2, kDn, kAn, kPostInc, kDisp, kImm>();
    SpecializeMoveA<4, kDn, kAn, kPostInc, kDisp, kImm>();
    Specialize<&Moveq, kRegisterField>();
    Specialize<&Lea<kInd>, kEaRegister | kRegisterField>();
    Specialize<&Lea<kDisp>, kEaRegister | kRegisterField>();
    Specialize<&Lea<kAbsW>, kRegisterField>();
    Specialize<&Lea<kAbsL>, kRegisterField>();
    Specialize<&Lea<kPcDisp>, kRegisterField>();
    Specialize<&MovemToMem<kPreDec, 2>, kEaRegister>();
    Specialize<&MovemToMem<kPreDec, 4>, kEaRegister>();
    Specialize<&MovemToMem<kInd, 4>, kEaRegister>();
    Specialize<&MovemToReg<kPostInc, 2>, kEaRegister>();
    Specialize<&MovemToReg<kPostInc, 4>, kEaRegister>();
    Specialize<&MovemToReg<kInd, 4>, kEaRegister>();
    Specialize<&Swap, kEaRegister>();
    Specialize<&Ext<2>, kEaRegister>();
    Specialize<&Ext<4>, kEaRegister>();
}

}  // namespace m68k::internal
