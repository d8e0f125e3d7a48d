// The keyboard path of the ST: the intelligent keyboard processor (IKBD) that
// turns keys, mouse motion and joystick moves into byte packets, the MC6850
// ACIA through which those bytes reach the CPU one at a time (interrupt on MFP
// channel 6). The TOS keyboard handler that reads them is tos/ikbdsys.h.
// Left out: the IKBD clock, absolute mouse, joystick monitoring and keyboard
// joystick emulation (their commands are accepted and ignored), MIDI.
//
// ACIA registers:
//   $FFFC00 status (read: bit 0 receive full, bit 1 transmit empty,
//           bit 7 interrupt request) / control (write)
//   $FFFC02 receive data (read) / transmit data to the IKBD (write)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace st {

class Archive;

// The IKBD sends one byte every 1.28 ms (7812.5 baud, 10 bits a byte).
inline constexpr uint64_t kAciaByteCycles = 10240;
// Relative mouse packets are produced only while the queue is shorter.
inline constexpr size_t kMouseQueueLimit = 24;

// The ACIA and the IKBD behind it; a plain value copied with the machine.
struct AciaIkbd {
  // ACIA.
  std::deque<uint8_t> queue;  // IKBD bytes not yet delivered
  uint64_t next = 0;          // earliest cycle of the next delivery
  uint8_t data = 0;           // receive data register
  uint8_t control = 0;        // last control register write
  bool full = false;          // receive data register full
  // IKBD.
  std::vector<uint8_t> command;  // incomplete IKBD command
  bool joy_events = true;
  std::array<uint8_t, 2> joy_state{};
  bool mouse_on = true;
  bool mouse_y_invert = false;
  std::array<int32_t, 2> mouse_threshold{1, 1};
  std::array<int32_t, 2> mouse_accum{};
  uint8_t mouse_buttons = 0;
  uint8_t mouse_reported_buttons = 0;

  bool operator==(const AciaIkbd&) const = default;
};

// What an operation did that the board around the chip acts on.
struct AciaEffects {
  // Bytes were queued or the receive register was freed: the next delivery
  // may now fall inside the CPU slice under way.
  bool end_slice = false;
  std::vector<std::string> log;  // trace lines, in order

  bool operator==(const AciaEffects&) const = default;
};

// --- Input at machine cycle `now` ---
// Scan code press (pressed) or release (bit 7 set in the queued byte).
AciaEffects KeyEvent(AciaIkbd& acia, uint64_t now, uint8_t scan_code, bool pressed);
// Port 0 or 1; state bits 0 up, 1 down, 2 left, 3 right, 7 fire.
AciaEffects JoystickEvent(AciaIkbd& acia, uint64_t now, int port, uint8_t state);
// Relative motion; buttons bit 1 left, bit 0 right.
AciaEffects MouseEvent(AciaIkbd& acia, uint64_t now, int dx, int dy, uint8_t buttons);

// --- IKBD side ---
// Appends IKBD output bytes to the ACIA queue, keeping the byte spacing.
AciaEffects QueueBytes(AciaIkbd& acia, uint64_t now, const uint8_t* bytes, size_t count);
AciaEffects QueueBytes(AciaIkbd& acia, uint64_t now, std::initializer_list<uint8_t> bytes);
// One command byte from the CPU ($FFFC02 write, Bconout device 4, Ikbdws);
// `trace` asks for a line on each complete command.
AciaEffects IkbdCommand(AciaIkbd& acia, uint64_t now, uint8_t byte, bool trace);
// Total length of an IKBD command by its first byte.
int IkbdCommandLength(uint8_t first);

// --- ACIA registers ---
uint8_t AciaStatus(const AciaIkbd& acia);
void AciaWriteControl(AciaIkbd& acia, uint8_t value);
// Receive data read: frees the ACIA for the next byte on the first read.
struct AciaDataRead {
  uint8_t value = 0;
  AciaEffects effects;
};
AciaDataRead AciaReadData(AciaIkbd& acia, uint64_t now);
// The ACIA's interrupt output (status bit 7): asserted while a received byte
// waits in the data register.
bool AciaInterrupt(const AciaIkbd& acia);
// The earliest machine cycle, after `clock`, at which a byte may be
// delivered; 0 when none waits to be. Asked before every CPU slice, so
// inline.
inline uint64_t NextAciaDelivery(const AciaIkbd& acia, uint64_t clock) {
  if (acia.queue.empty() || acia.full) return 0;
  return acia.next > clock + 1 ? acia.next : clock + 1;
}
// Delivers the next queued byte when it is due at `clock`. True when one
// arrived and the receive interrupt is enabled (control bit 7), so the
// interrupt controller is to see it.
bool DeliverAciaByte(AciaIkbd& acia, uint64_t clock);

// The ACIA and IKBD in a save state; and what in a state read is out of
// range (null: nothing).
void Serialize(Archive& a, AciaIkbd& acia);
const char* StateProblem(const AciaIkbd& acia);

}  // namespace st
