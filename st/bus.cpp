/*
 * Routes the CPU's accesses to big-endian RAM or to the I/O handlers. The Read and Write functions
 * mask the address, serve a value directly when all of it lies in RAM, and otherwise split it
 * until single bytes reach ReadIo or WriteIo. The Disasm, Peek and Poke functions and ReadCString
 * touch RAM alone and so disturb no device. Now works out the present cycle from the progress of
 * the CPU slice, and CatchUpSound relies on it to render sound up to that point.
 */
#include "st/bus.h"

#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/wiring.h"
#include "st/ym2149.h"

namespace st {
namespace {

constexpr uint32_t kAddressMask = 0xFFFFFF;
// The highest address at which both bytes of a word are in RAM.
constexpr uint32_t kLastRamWord = kRamSize - 2;

}  // namespace

uint8_t Read8(Machine& m, uint32_t address) {
  uint32_t a = address & kAddressMask;
  if (a < kRamSize) return m.ram[a];
  return ReadIo(m, a);
}

uint16_t Read16(Machine& m, uint32_t address) {
  uint32_t a = address & kAddressMask;
  if (a <= kLastRamWord) return static_cast<uint16_t>((m.ram[a] << 8) | m.ram[a + 1]);
  // Separate statements fix the order, high byte first, which matters when a read changes a
  // device. Read8 masks again, so a word at 0xFFFFFF takes its low byte from address 0.
  uint8_t high = Read8(m, a);
  uint8_t low = Read8(m, a + 1);
  return static_cast<uint16_t>((high << 8) | low);
}

uint32_t Read32(Machine& m, uint32_t address) {
  uint32_t a = address & kAddressMask;
  if (a <= kRamSize - 4) {
    const uint8_t* p = &m.ram[a];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }
  // A long that straddles the end of RAM gets its first word from RAM and its second through the
  // I/O path.
  uint32_t high = Read16(m, a);
  uint32_t low = Read16(m, a + 2);
  return (high << 16) | low;
}

void Write8(Machine& m, uint32_t address, uint8_t value) {
  uint32_t a = address & kAddressMask;
  if (a < kRamSize) {
    m.ram[a] = value;
    return;
  }
  WriteIo(m, a, value);
}

void Write16(Machine& m, uint32_t address, uint16_t value) {
  uint32_t a = address & kAddressMask;
  if (a <= kLastRamWord) {
    m.ram[a] = static_cast<uint8_t>(value >> 8);
    m.ram[a + 1] = static_cast<uint8_t>(value);
    return;
  }
  // The high byte goes out first, as on the read side.
  Write8(m, a, static_cast<uint8_t>(value >> 8));
  Write8(m, a + 1, static_cast<uint8_t>(value));
}

void Write32(Machine& m, uint32_t address, uint32_t value) {
  uint32_t a = address & kAddressMask;
  if (a <= kRamSize - 4) {
    uint8_t* p = &m.ram[a];
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
    return;
  }
  Write16(m, a, static_cast<uint16_t>(value >> 16));
  Write16(m, a + 2, static_cast<uint16_t>(value));
}

uint16_t DisasmRead16(const Machine& m, uint32_t address) {
  uint32_t a = address & kAddressMask;
  // A word that is only half inside RAM also reads as 0.
  if (a > kLastRamWord) return 0;
  return static_cast<uint16_t>((m.ram[a] << 8) | m.ram[a + 1]);
}

uint32_t DisasmRead32(const Machine& m, uint32_t address) {
  uint32_t high = DisasmRead16(m, address);
  uint32_t low = DisasmRead16(m, address + 2);
  return (high << 16) | low;
}

// Converts CPU cycles to machine cycles: at speed 2, 101 cycles run plus a remainder of 1 add 51
// to the clock. The division rounds down.
uint64_t Now(const Machine& m) {
  // Keeps the divisor at least 1.
  int32_t speed = m.cpu_speed > 0 ? m.cpu_speed : 1;
  int64_t run = CyclesRunInSlice(m);
  int64_t cycles = run + m.cycle_remainder;
  // A negative sum would turn into a huge unsigned number; clamped, the result never falls before
  // m.clock.
  if (cycles < 0) cycles = 0;
  return m.clock + static_cast<uint64_t>(cycles) / static_cast<uint64_t>(speed);
}

std::string ReadCString(const Machine& m, uint32_t address) {
  std::string text;
  // The address is not masked here, so one with any of its upper 8 bits set gives an empty string.
  if (address >= kRamSize) return text;
  for (uint32_t a = address; a < kRamSize && text.size() < 256; ++a) {
    char c = static_cast<char>(m.ram[a]);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// Renders the elapsed stretch with the sound chip's state as it stands, so call it before changing
// that state.
void CatchUpSound(Machine& m) {
  uint64_t now = Now(m);
  if (m.look_ahead) {
    m.audio_clock = now;
    return;
  }
  // The unsigned difference would wrap if the audio clock were already ahead.
  if (now > m.audio_clock) {
    Generate(m.ym, static_cast<double>(now - m.audio_clock) * kYmTicksPerMachineCycle, m.audio);
    m.audio_clock = now;
  }
}

uint16_t PeekWord(const Machine& m, uint32_t address) {
  uint16_t value = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    // The 64-bit sum keeps 0xFFFFFFFF + 1 from wrapping round to address 0.
    uint64_t a = uint64_t(address) + i;
    value = static_cast<uint16_t>((value << 8) | (a < kRamSize ? m.ram[a] : 0));
  }
  return value;
}

uint32_t PeekLong(const Machine& m, uint32_t address) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    uint64_t a = uint64_t(address) + i;
    value = (value << 8) | (a < kRamSize ? m.ram[a] : 0);
  }
  return value;
}

void PokeWord(Machine& m, uint32_t address, uint16_t value) {
  for (uint32_t i = 0; i < 2; ++i) {
    uint64_t a = uint64_t(address) + i;
    if (a < kRamSize) m.ram[a] = static_cast<uint8_t>(value >> (8 - 8 * i));
  }
}

void PokeLong(Machine& m, uint32_t address, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) {
    uint64_t a = uint64_t(address) + i;
    // The shifts run 24, 16, 8, 0, so 0x12345678 is stored as 12 34 56 78. Bytes that do fit are
    // written even when the rest fall outside.
    if (a < kRamSize) m.ram[a] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

}  // namespace st
