#include "tos/rom.h"

#include <cstring>

#include "st/bus.h"
#include "st/machine.h"

namespace tos {
namespace {

struct RomPiece {
  uint32_t address;
  std::initializer_list<uint8_t> bytes;
};

// ILLEGAL = $4AFC, RTE = $4E73, RTS = $4E75.
const RomPiece kRomPieces[] = {
    {kGemdosEntry, {0x4A, 0xFC, 0x4E, 0x73}},
    {kBiosEntry, {0x4A, 0xFC, 0x4E, 0x73}},
    {kXbiosEntry, {0x4A, 0xFC, 0x4E, 0x73}},
    {kRteStub, {0x4E, 0x73}},
    {kRtsStub, {0x4E, 0x75}},
    {kIkbdSysStub, {0x4A, 0xFC}},
    {kProgramReturnStub, {0x4A, 0xFC}},
    // movem.l d0-d3/a0-a3,-(sp)
    // loop: movea.l $2020,a0 ; jsr (a0)            (KBDVECS ikbdsys)
    //       btst #4,$fffffa01.w ; beq loop         (ACIA line still low)
    //       bclr #6,$fffffa11.w                    (end of interrupt, ISRB)
    //       movem.l (sp)+,d0-d3/a0-a3 ; rte
    {kAciaInterrupt, {0x48, 0xE7, 0xF0, 0xF0, 0x20, 0x79, 0x00, 0x00, 0x20, 0x20, 0x4E,
                      0x90, 0x08, 0x38, 0x00, 0x04, 0xFA, 0x01, 0x67, 0xF0, 0x08, 0xB8,
                      0x00, 0x06, 0xFA, 0x11, 0x4C, 0xDF, 0x0F, 0x0F, 0x4E, 0x73}},
    // move.l a0,-(sp) ; movea.l $2040,a1 ; jsr (a1) ; addq.l #4,sp ; rts
    {kPacketCaller,
     {0x2F, 0x08, 0x22, 0x79, 0x00, 0x00, 0x20, 0x40, 0x4E, 0x91, 0x58, 0x8F, 0x4E, 0x75}},
};

}  // namespace

void WriteRom(st::Machine& m) {
  m.rom.fill(0);
  for (const RomPiece& piece : kRomPieces) {
    std::memcpy(&m.rom[piece.address - st::kRomBase], piece.bytes.begin(), piece.bytes.size());
  }
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t offset = kExceptionStubs - st::kRomBase + 2 * n;
    m.rom[offset] = 0x4A;
    m.rom[offset + 1] = 0xFC;
  }
}

void WriteLowMemory(st::Machine& m) {
  st::PokeLong(m, 0x000000, kSupervisorStack);
  st::PokeLong(m, 0x000004, 0);
  for (uint32_t n = 2; n < 256; ++n) st::PokeLong(m, 4 * n, kExceptionStubs + 2 * n);
  st::PokeLong(m, 0x068, kRteStub);        // level 2 autovector, HBL
  st::PokeLong(m, 0x070, kRteStub);        // level 4 autovector, VBL
  st::PokeLong(m, 0x084, kGemdosEntry);    // TRAP #1
  st::PokeLong(m, 0x0B4, kBiosEntry);      // TRAP #13
  st::PokeLong(m, 0x0B8, kXbiosEntry);     // TRAP #14
  st::PokeLong(m, 0x118, kAciaInterrupt);  // MFP channel 6 with vector base $40

  st::PokeLong(m, 0x42E, 0x00100000);    // phystop
  st::PokeLong(m, 0x432, kProgramBase);  // _membot
  st::PokeLong(m, 0x436, kScreenBase);   // _memtop
  st::PokeLong(m, 0x44E, kScreenBase);   // _v_bas_ad

  // KBDVECS: midivec, vkbderr, vmiderr, statvec, mousevec, clockvec, joyvec,
  // midisys all return at once; ikbdsys is the system's keyboard handler.
  for (uint32_t i = 0; i < 8; ++i) st::PokeLong(m, kKbdVecs + 4 * i, kRtsStub);
  st::PokeLong(m, kKbdVecs + 0x20, kIkbdSysStub);
  m.tos.kbdvbase = kKbdVecs;
}

}  // namespace tos
