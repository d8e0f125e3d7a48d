/*
 * Sorts the keyboard's byte stream into console keys and packets, one byte per handler call.
 * ikbd_packet_length carries the state between calls: zero means the next byte starts something
 * new, any other value that a packet is being collected. A finished packet is copied to RAM and
 * the CPU is pointed at the packet caller in ROM, so the program's handler runs as 68000 code
 * after this returns.
 */
#include "tos/ikbdsys.h"

#include <array>
#include <vector>

#include "m68k/m68k.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/rom.h"

namespace tos {

namespace {

// Scan code modifier keys and their shift_state bits.
constexpr uint8_t kScanControl = 0x1D;
constexpr uint8_t kScanLeftShift = 0x2A;
constexpr uint8_t kScanRightShift = 0x36;
constexpr uint8_t kScanAlternate = 0x38;

// Console characters of scan codes $00-$39 (UK keyboard), without and with
// Shift. 0 = no character.
struct KeyPair {
  uint8_t plain, shifted;
};

// Each row fills consecutive scan codes: 'q' lands at $10 and ']' at $1B. The shifted string must
// be at least as long as the plain one, whose end stops the loop.
constexpr std::array<KeyPair, 0x3A> MakeKeyTable() {
  std::array<KeyPair, 0x3A> t{};
  auto row = [&t](int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) {
      t[first + i] = {static_cast<uint8_t>(plain[i]), static_cast<uint8_t>(shifted[i])};
    }
  };
  t[0x01] = {0x1B, 0x1B};
  row(0x02, "1234567890-=", "!\"#$%^&*()_+");
  t[0x0E] = {0x08, 0x08};
  t[0x0F] = {0x09, 0x09};
  row(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
  t[0x1C] = {0x0D, 0x0D};
  row(0x1E, "asdfghjkl;'`", "ASDFGHJKL:@~");
  t[0x2B] = {'#', '~'};
  row(0x2C, "zxcvbnm,./", "ZXCVBNM<>?");
  t[0x39] = {' ', ' '};
  return t;
}

constexpr std::array<KeyPair, 0x3A> kKeyTable = MakeKeyTable();

}  // namespace

int IkbdPacketLength(uint8_t header) {
  switch (header) {
    case 0xF6: return 8;
    case 0xF7: return 6;
    case 0xF8:
    case 0xF9:
    case 0xFA:
    case 0xFB: return 3;
    case 0xFC: return 7;
    case 0xFD: return 3;
    case 0xFE:
    case 0xFF: return 2;
    default: return 0;
  }
}

uint32_t KbdvecsSlot(uint8_t header) {
  if (header == 0xF6) return 12;                    // statvec
  if (header >= 0xF7 && header <= 0xFB) return 16;  // mousevec
  if (header == 0xFC) return 20;                    // clockvec
  return 24;                                        // joyvec ($FD-$FF)
}

void KeyboardSystemHandler(st::Machine& m) {
  uint8_t b = st::AciaReadData(m);
  // Back to the RTS at $FC0010, so the ILLEGAL returns into the ACIA routine.
  st::SetReg(m, m68k::kRegPC, kRtsStub);

  if (m.tos.ikbd_packet_length == 0) {
    if (b <= 0xF5) {
      ConsoleKey(m, b);
    } else {
      // The length counts the header, so a packet starting with $F8 is complete at its third byte.
      m.tos.ikbd_packet.assign(1, b);
      m.tos.ikbd_packet_length = static_cast<uint64_t>(IkbdPacketLength(b));
    }
    return;
  }

  m.tos.ikbd_packet.push_back(b);
  if (m.tos.ikbd_packet.size() < m.tos.ikbd_packet_length) return;
  // Cleared before the hand-over, so the next byte starts afresh even if no handler is installed.
  m.tos.ikbd_packet_length = 0;

  const uint8_t header = m.tos.ikbd_packet[0];
  std::vector<uint8_t> packet = m.tos.ikbd_packet;
  // With $01 stored for stick 0, the bytes $FF $80 become $FF $01 $80. The report is stored before
  // the handler check, so a handler installed later still gets it.
  if (header == 0xFE || header == 0xFF) {
    // A joystick handler always gets both sticks.
    m.tos.joy_report[header & 1] = m.tos.ikbd_packet[1];
    packet = {header, m.tos.joy_report[0], m.tos.joy_report[1]};
  }
  uint32_t handler = st::PeekLong(m, m.tos.kbdvbase + KbdvecsSlot(header));
  if (handler == kRtsStub) return;
  for (size_t i = 0; i < packet.size(); ++i) {
    if (kPacketBuffer + i < st::kRamSize) m.ram[kPacketBuffer + i] = packet[i];
  }
  // The packet caller loads A1 from this slot and also pushes A0, so the handler finds the packet
  // pointer in both places.
  st::PokeLong(m, kPacketHandlerSlot, handler);
  st::SetReg(m, m68k::kRegA0, kPacketBuffer);
  st::SetReg(m, m68k::kRegPC, kPacketCaller);
}

uint8_t ConsoleChar(uint8_t scan_code, bool shifted) {
  if (scan_code >= kKeyTable.size()) return 0;
  return shifted ? kKeyTable[scan_code].shifted : kKeyTable[scan_code].plain;
}

void ConsoleKey(st::Machine& m, uint8_t code) {
  const uint8_t c = code & 0x7F;
  const bool make = (code & 0x80) == 0;
  int bit = -1;
  switch (c) {
    case kScanRightShift: bit = 0; break;
    case kScanLeftShift: bit = 1; break;
    case kScanControl: bit = 2; break;
    case kScanAlternate: bit = 3; break;
    default: break;
  }
  if (bit >= 0) {
    if (make) {
      m.tos.shift_state = static_cast<uint8_t>(m.tos.shift_state | (1u << bit));
    } else {
      m.tos.shift_state = static_cast<uint8_t>(m.tos.shift_state & ~(1u << bit));
    }
    return;
  }
  // Releases matter only for the modifiers above; a full queue drops the new key.
  if (!make || m.tos.console_keys.size() >= kConsoleQueueLimit) return;
  bool shifted = (m.tos.shift_state & 3) != 0;
  // The scan code goes in the high word and the character in the low byte: $1E unshifted gives
  // $001E0061. A key without a character is still queued, with 0 there.
  m.tos.console_keys.push_back(ConsoleChar(c, shifted) + static_cast<uint32_t>(c) * 0x10000u);
}

}  // namespace tos
