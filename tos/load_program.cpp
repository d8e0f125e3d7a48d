/*
 * Builds a machine's start state in layers that rest on each other: files and size check, ROM
 * stubs, cleared RAM with its vectors, the relocated image, the basepage, hardware registers, then
 * the CPU. Once it runs, the program reaches the system through ILLEGAL stubs that DispatchIllegal
 * answers. A failed load returns midway, with the machine's file map already replaced.
 */
#include "tos/load_program.h"

#include <algorithm>
#include <utility>

#include "m68k/m68k.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "st/ym2149.h"
#include "tos/dispatch.h"
#include "tos/rom.h"
#include "tos/state_chunk.h"

namespace tos {
namespace {

// Basepage fields (offsets into the 256-byte block at $10000).
constexpr uint32_t kLowTpa = 0x00, kHiTpa = 0x04, kTextBase = 0x08, kTextLength = 0x0C,
                   kDataBase = 0x10, kDataLength = 0x14, kBssBase = 0x18, kBssLength = 0x1C,
                   kDta = 0x20, kEnvironment = 0x2C;

void SetPeripheralStartValues(st::Machine& m) {
  m.mfp.regs[st::kAer] = 0x04;
  m.mfp.regs[st::kIerb] = 0x40;  // keyboard ACIA enabled ...
  m.mfp.regs[st::kImrb] = 0x40;  // ... and unmasked
  m.mfp.regs[st::kVr] = 0x48;    // vector base $40, software end-of-interrupt
  m.acia.control = 0x96;         // receive interrupt on
  m.shifter.screen_base_high = 0x0F;
  m.shifter.screen_base_mid = 0x80;
  m.shifter.video_base = kScreenBase;
  m.shifter.palette[0] = 0x0777;
}

}  // namespace

bool LoadProgram(st::Machine& m, const disk::LoadedProgram& program, disk::DiskFiles files,
                 const std::string& save_folder, std::string& error) {
  m.tos.files.clear();
  for (auto& [name, bytes] : files) m.tos.files.emplace(name, std::move(bytes));
  m.tos.save_folder = save_folder;

  const uint64_t image_length = program.image.size();
  const uint64_t end = kTextStart + image_length;
  // The sum is 64-bit, so a huge BSS size can't wrap past the check. Image and BSS together may
  // take $F8000 - $10100 = $E7F00 bytes.
  if (end + program.bss_size > kScreenBase) {
    error = "program too large";
    return false;
  }

  WriteRom(m);
  // Comes before the vectors and the image, which it would wipe; it also zeroes the BSS.
  std::fill(m.ram.begin(), m.ram.end(), uint8_t{0});
  WriteLowMemory(m);
  std::copy(program.image.begin(), program.image.end(), m.ram.begin() + kTextStart);

  for (uint32_t offset : program.relocations) {
    if (uint64_t{offset} + 4 > image_length) {
      error = "bad relocation";
      return false;
    }
    uint32_t address = kTextStart + offset;
    // The image is linked for address 0: a stored $20 becomes $10120.
    st::PokeLong(m, address, st::PeekLong(m, address) + kTextStart);
  }

  const uint32_t image_end = static_cast<uint32_t>(end);
  const uint32_t bp = kProgramBase;
  st::PokeLong(m, bp + kLowTpa, kProgramBase);
  st::PokeLong(m, bp + kHiTpa, kScreenBase);
  st::PokeLong(m, bp + kTextBase, kTextStart);
  st::PokeLong(m, bp + kTextLength, static_cast<uint32_t>(image_length));
  // The text length covers the whole image, so the data segment is empty and starts where the BSS
  // does.
  st::PokeLong(m, bp + kDataBase, image_end);
  st::PokeLong(m, bp + kDataLength, 0);
  st::PokeLong(m, bp + kBssBase, image_end);
  st::PokeLong(m, bp + kBssLength, program.bss_size);
  st::PokeLong(m, bp + kDta, kProgramBase + 0x80);
  st::PokeLong(m, bp + kEnvironment, kProgramBase + 0xF0);

  SetPeripheralStartValues(m);
  st::YmReset(m.ym);

  m.trap = DispatchIllegal;
  m.tos_chunk = &kTosStateChunk;

  st::ResetCpu(m);

  // The program's entry is called like a subroutine: return address, then
  // the basepage pointer at 4(sp).
  st::PokeLong(m, kUserStack, kProgramReturnStub);
  st::PokeLong(m, kUserStack + 4, kProgramBase);

  // A7 is the stack of the current mode, so the supervisor stack is set in supervisor mode; SR
  // $0300 then switches A7 to the user stack. Interrupt mask 3 holds back HBL (level 2) but admits
  // VBL (level 4).
  st::SetReg(m, m68k::kRegSR, 0x2300);
  st::SetReg(m, m68k::kRegA7, kSupervisorStack);
  st::SetReg(m, m68k::kRegUSP, kUserStack);
  st::SetReg(m, m68k::kRegSR, 0x0300);
  st::SetReg(m, m68k::kRegPC, kTextStart);
  st::SetReg(m, m68k::kRegA0 + 4, image_end);
  return true;
}

}  // namespace tos
