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

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace st {

class Machine;

// The IKBD sends one byte every 1.28 ms (7812.5 baud, 10 bits a byte).
inline constexpr uint64_t kAciaByteCycles = 10240;
// Relative mouse packets are produced only while the queue is shorter.
inline constexpr size_t kMouseQueueLimit = 24;

// --- Input entry points (the only way input enters the machine) ---
// Scan code press (pressed) or release (bit 7 set in the queued byte).
void KeyEvent(Machine& m, uint8_t scan_code, bool pressed);
// Port 0 or 1; state bits 0 up, 1 down, 2 left, 3 right, 7 fire.
void JoystickEvent(Machine& m, int port, uint8_t state);
// Relative motion; buttons bit 1 left, bit 0 right.
void MouseEvent(Machine& m, int dx, int dy, uint8_t buttons);

// --- IKBD side ---
// Appends IKBD output bytes to the ACIA queue, keeping the byte spacing.
void QueueBytes(Machine& m, const uint8_t* bytes, size_t count);
void QueueBytes(Machine& m, std::initializer_list<uint8_t> bytes);
// One command byte from the CPU ($FFFC02 write, Bconout device 4, Ikbdws).
void IkbdCommand(Machine& m, uint8_t byte);
// Total length of an IKBD command by its first byte.
int IkbdCommandLength(uint8_t first);

// --- ACIA registers ---
uint8_t AciaStatus(const Machine& m);
void AciaWriteControl(Machine& m, uint8_t value);
// Receive data read: frees the ACIA for the next byte on the first read.
uint8_t AciaReadData(Machine& m);
// Transmit data write: the byte goes to the IKBD.
void AciaWriteData(Machine& m, uint8_t value);
// Called by the frame loop after every slice: delivers the next queued byte
// when it is due and raises MFP channel 6.
void DeliverAciaByte(Machine& m);

}  // namespace st
