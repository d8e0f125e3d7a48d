// Decimal arithmetic on packed BCD bytes: ABCD, SBCD, NBCD. The results and
// the flags (including V and N, which carry no decimal meaning) follow
// what the 68000's adder does: a binary sum followed by a decimal correction.
#include "m68k/core.h"

namespace m68k::internal {
namespace {

// Computes packed decimal sums and differences in binary, then corrects each digit that carried,
// borrowed or passed 9. The register, memory and negate handlers fetch operands, call DecimalAdd
// or DecimalSub, which also set the flags, and store the byte. X feeds in and out, and Z is only
// ever cleared, so a multi-byte number can be processed from its lowest byte up.
inline uint32_t DecimalAdd(uint32_t s, uint32_t d) {
    uint32_t x = (cpu.sr >> 4) & 1;
    uint32_t sum = d + s + x;
    uint32_t carries = ((s & d) | (~sum & (s | d))) & 0x88;
    uint32_t decimal = (((sum + 0x66) ^ sum) & 0x110) >> 1;
    uint32_t need = carries | decimal;
    uint32_t correction = need - (need >> 2);
    uint32_t r = sum + correction;
    uint32_t c = ((carries | (sum & ~r)) >> 7) & 1;
    uint32_t v = ((~sum & r) >> 7) & 1;
    r &= 0xFF;
    uint32_t z = r ? 0 : (GetSr() & kZ);
    SetCcr((c ? kX | kC : 0) | (r & 0x80 ? kN : 0) | z | (v ? kV : 0));
    return r;
}

inline uint32_t DecimalSub(uint32_t s, uint32_t d) {
    uint32_t x = (cpu.sr >> 4) & 1;
    uint32_t diff = d - s - x;
    // Bits 3 and 7 mark the digits that borrowed; each yields a correction of 6. For 0x42 - 0x15,
    // diff is 0x2D, borrows 0x08 and correction 8 - 2 = 6, giving 0x27.
    uint32_t borrows = ((~d & s) | (diff & ~d) | (diff & s)) & 0x88;
    uint32_t correction = borrows - (borrows >> 2);
    uint32_t r = diff - correction;
    uint32_t c = ((borrows | (~diff & r)) >> 7) & 1;
    uint32_t v = ((diff & ~r) >> 7) & 1;
    r &= 0xFF;
    uint32_t z = r ? 0 : (GetSr() & kZ);
    SetCcr((c ? kX | kC : 0) | (r & 0x80 ? kN : 0) | z | (v ? kV : 0));
    return r;
}

template <bool IsAdd>
void BcdReg(uint32_t op) {
    uint32_t dx = (op >> 9) & 7;
    uint32_t s = D(op & 7) & 0xFF, d = D(dx) & 0xFF;
    SetD<1>(dx, IsAdd ? DecimalAdd(s, d) : DecimalSub(s, d));
    cpu.cycles += 6;
}

template <bool IsAdd>
void BcdMem(uint32_t op) {
    uint32_t s = ReadEa<kPreDec, 1>(op & 7);
    // The source register has already stepped, so if both fields name the same one, the
    // destination is the next byte down.
    uint32_t addr = EaAddress<kPreDec, 1>((op >> 9) & 7);
    uint32_t d = ReadByte(addr);
    WriteByte(addr, IsAdd ? DecimalAdd(s, d) : DecimalSub(s, d));
    cpu.cycles += 18;
}

template <int M>
void Nbcd(uint32_t op) {
    uint32_t reg = op & 7, addr = 0;
    uint32_t d = ReadEa<M, 1>(reg, addr);
    // The operand is passed as the subtrahend, giving 0 - d - X: 0x25 with X clear becomes 0x75
    // with carry set.
    WriteBack<M, 1>(reg, addr, DecimalSub(d, 0));
    cpu.cycles += M == kDn ? 6 : 8 + EaTime(M, 1);
}

}  // namespace

void RegisterBcd() {
    Bind("1100 xxx1 0000 0yyy", BcdReg<true>);
    Bind("1100 xxx1 0000 1yyy", BcdMem<true>);
    Bind("1000 xxx1 0000 0yyy", BcdReg<false>);
    Bind("1000 xxx1 0000 1yyy", BcdMem<false>);
    BindEa("0100 1000 00 eeeeee", kDataAlterable,
           [](int m) { return ForMode(m, [](auto M) { return &Nbcd<decltype(M)::value>; }); });
}

}  // namespace m68k::internal
