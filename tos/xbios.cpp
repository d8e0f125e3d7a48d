/*
 * Carries out each XBIOS call at once on the machine's state, with arguments read from RAM just
 * after the function number. Interrupt changes go through MFP register writes, while screen and
 * palette calls set the shifter's fields directly. Handler addresses are only stored in the RAM
 * tables, where the CPU or the keyboard system handler picks them up later.
 */
#include "tos/xbios.h"

#include "base/log.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "tos/tos_args.h"

namespace tos {

namespace {

// Channel 6, the keyboard ACIA, therefore has its vector at $118.
constexpr uint32_t kMfpVectors = 0x100;  // vector base $40: channel n at $100 + 4n
// Must match the offset KbdvecsSlot gives for headers $F7 to $FB.
constexpr uint32_t kMousevecSlot = 16;
// Random: a linear congruential generator with multiplier 3141592621.
constexpr uint32_t kRandomMultiplier = 0xBB40E62D;

// Interrupt-enable and interrupt-mask registers of a channel and its bit.
int EnableRegister(int channel) { return channel >= 8 ? st::kIera : st::kIerb; }
int MaskRegister(int channel) { return channel >= 8 ? st::kImra : st::kImrb; }
// Channel 13 gives bit $20 in the A registers, channel 6 gives $40 in the B registers.
uint8_t ChannelBit(int channel) { return static_cast<uint8_t>(1u << (channel & 7)); }

// Enable, then unmask, through the MFP's own register writes.
void EnableChannel(st::Machine& m, int channel) {
  st::MfpWrite(m, EnableRegister(channel),
               m.mfp.regs[EnableRegister(channel)] | ChannelBit(channel));
  st::MfpWrite(m, MaskRegister(channel), m.mfp.regs[MaskRegister(channel)] | ChannelBit(channel));
}

// Clears the bits that EnableChannel sets and keeps those of the other channels.
void DisableChannel(st::Machine& m, int channel) {
  st::MfpWrite(m, EnableRegister(channel),
               m.mfp.regs[EnableRegister(channel)] & ~ChannelBit(channel));
  st::MfpWrite(m, MaskRegister(channel), m.mfp.regs[MaskRegister(channel)] & ~ChannelBit(channel));
}

// Type 0 returns before the parameter block and the vector are read, so the installed mouse
// handler stays in place.
void Initmous(st::Machine& m, uint32_t fn_address) {
  const int type = ArgSignedWord(m, fn_address, 2);
  if (type == 0) {
    st::IkbdCommand(m, 0x12);  // mouse off
    return;
  }
  const uint32_t block = ArgAddress(m, fn_address, 4);
  const uint32_t vector = ArgLong(m, fn_address, 8);
  // KeyboardSystemHandler reads this slot when a mouse packet is complete.
  st::PokeLong(m, m.tos.kbdvbase + kMousevecSlot, vector);
  if (type != 1) base::Log("Initmous type %d: treated as relative", type);
  const uint8_t top_mode = PeekByte(m, block);
  const uint8_t x_threshold = PeekByte(m, block + 2);
  const uint8_t y_threshold = PeekByte(m, block + 3);
  // The order matters: $0B takes the two threshold bytes that follow it as its parameters.
  for (uint8_t b : {uint8_t(top_mode == 0 ? 0x10 : 0x0F), uint8_t(0x08), uint8_t(0x0B), x_threshold,
                    y_threshold}) {
    st::IkbdCommand(m, b);
  }
  if (m.trace) {
    base::Log("Initmous: relative, threshold %d/%d, vector $%X", x_threshold, y_threshold, vector);
  }
}

void Xbtimer(st::Machine& m, uint32_t fn_address) {
  static constexpr int kChannels[4] = {st::kChannelTimerA, st::kChannelTimerB, st::kChannelTimerC,
                                       st::kChannelTimerD};
  const int timer = ArgLowByte(m, fn_address, 2);
  if (timer > 3) return;  // there are four timers
  const uint16_t control = ArgWord(m, fn_address, 4);
  const uint16_t data = ArgWord(m, fn_address, 6);
  const uint32_t vector = ArgLong(m, fn_address, 8);
  const int channel = kChannels[timer];

  // The vector is in place before the timer starts and its channel is enabled, so the first
  // interrupt already finds the new handler.
  st::PokeLong(m, kMfpVectors + 4u * channel, vector);
  // On the MFP, a data write reaches the counter at once only while the timer is stopped;
  // otherwise it waits for the next reload.
  if (timer == st::kTimerA) st::MfpWrite(m, st::kTacr, 0);
  if (timer == st::kTimerB) st::MfpWrite(m, st::kTbcr, 0);
  // Relies on the four data registers being numbered in timer order, A to D.
  st::MfpWrite(m, st::kTadr + timer, static_cast<uint8_t>(data));
  switch (timer) {
    case st::kTimerA: st::MfpWrite(m, st::kTacr, static_cast<uint8_t>(control)); break;
    case st::kTimerB: st::MfpWrite(m, st::kTbcr, static_cast<uint8_t>(control)); break;
    case st::kTimerC:
      // Timers C and D share this register, so the other timer's bits are kept. With $51 in it,
      // control 3 for timer C gives $31, and control 2 for timer D gives $52.
      st::MfpWrite(m, st::kTcdcr,
                   static_cast<uint8_t>((m.mfp.regs[st::kTcdcr] & 0x07) | ((control * 16) & 0x70)));
      break;
    default:
      st::MfpWrite(m, st::kTcdcr,
                   static_cast<uint8_t>((m.mfp.regs[st::kTcdcr] & 0x70) | (control & 0x07)));
      break;
  }
  EnableChannel(m, channel);
  if (m.trace) {
    base::Log("Xbtimer: timer %c control %d data %d vector $%X", 'A' + timer, control, data,
              vector);
  }
}

}  // namespace

// An answered call without a value of its own returns 0 in `result`.
bool XbiosCall(st::Machine& m, uint32_t fn_address, uint32_t& result) {
  result = 0;
  switch (ArgWord(m, fn_address, 0)) {
    case 0:  // Initmous
      Initmous(m, fn_address);
      return true;
    case 2:  // Physbase
    case 3:  // Logbase
      // The base has no low byte, so it is a multiple of 256: $0F and $80 give $0F8000.
      result = m.shifter.screen_base_high * 0x10000u + m.shifter.screen_base_mid * 0x100u;
      return true;
    case 4:  // Getrez
      result = m.shifter.resolution;
      return true;
    case 5: {  // Setscreen: the logical base is not kept
      const uint32_t physical = ArgLong(m, fn_address, 6);
      const int16_t rez = ArgSignedWord(m, fn_address, 10);
      // A physical base of -1 or a negative resolution leaves that setting alone. The low byte of
      // the address is dropped, so $0F8123 becomes $0F8100.
      if (physical != 0xFFFFFFFF) {
        m.shifter.screen_base_high = static_cast<uint8_t>(physical >> 16);
        m.shifter.screen_base_mid = static_cast<uint8_t>(physical >> 8);
      }
      if (rez >= 0) m.shifter.resolution = static_cast<uint8_t>(rez);
      return true;
    }
    case 6: {  // Setpalette
      const uint32_t table = ArgAddress(m, fn_address, 2);
      // The mask keeps three bits for each of red, green and blue: $0FFF is stored as $0777.
      for (uint32_t i = 0; i < 16; ++i)
        m.shifter.palette[i] = st::PeekWord(m, table + 2 * i) & 0x0777;
      return true;
    }
    case 7: {  // Setcolor
      const int index = ArgWord(m, fn_address, 2) & 15;
      const int16_t value = ArgSignedWord(m, fn_address, 4);
      // The old colour is read before the write, so a negative value just queries it.
      result = m.shifter.palette[index];
      if (value >= 0) m.shifter.palette[index] = static_cast<uint16_t>(value & 0x0777);
      return true;
    }
    case 13:  // Mfpint: the vector only; the interrupt stays as it is
      st::PokeLong(m, kMfpVectors + 4u * (ArgLowByte(m, fn_address, 2) & 15),
                   ArgLong(m, fn_address, 4));
      return true;
    case 17:  // Random: 24 bits of a fixed-seed sequence
      // The low bits of such a generator repeat quickly, and the shift below drops the lowest
      // eight.
      m.tos.random_seed = m.tos.random_seed * kRandomMultiplier + 1;
      result = m.tos.random_seed >> 8;
      return true;
    case 25: {  // Ikbdws: count + 1 bytes, never read past the end of RAM
      // Added in 32 bits, so a count of $FFFF means 65536 bytes and does not wrap to 0.
      const uint32_t count = ArgWord(m, fn_address, 2) + 1u;
      const uint32_t buffer = ArgAddress(m, fn_address, 4);
      for (uint32_t i = 0; i < count && buffer + i < st::kRamSize; ++i)
        st::IkbdCommand(m, m.ram[buffer + i]);
      return true;
    }
    case 26:  // Jdisint
      DisableChannel(m, ArgLowByte(m, fn_address, 2) & 15);
      return true;
    case 27:  // Jenabint
      EnableChannel(m, ArgLowByte(m, fn_address, 2) & 15);
      return true;
    case 31:  // Xbtimer
      Xbtimer(m, fn_address);
      return true;
    case 34:  // Kbdvbase
      // Initmous and the keyboard system handler use this same table, so a vector the program
      // writes there takes effect with the next packet.
      result = m.tos.kbdvbase;
      return true;
    case 37:  // Vsync: no wait
      return true;
    default: return false;
  }
}

}  // namespace tos
