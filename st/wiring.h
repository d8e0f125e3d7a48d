// How the chips of the ST are connected, all in one place (st/wiring.cpp):
// which bus address reaches which chip, where each chip's interrupt output
// goes (the ACIA's line to MFP input 4 and channel 6, the MFP's output and
// the vertical blank to the CPU's interrupt input) and which frame events
// feed which chip (display lines to Timer B, the end of the frame to the
// shifter's base latch and the VBL).
// Each chip's own header declares its state and the functions on it, which
// see only that state and the present cycle and return what the board is to
// do (end the CPU slice, move the interrupt line, log a line); the functions
// here take the whole machine, call the chips and act on their answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace st {

class Machine;

// --- Bus decoding of everything above RAM ---
uint8_t ReadIo(Machine& m, uint32_t address);
void WriteIo(Machine& m, uint32_t address, uint8_t value);

// --- Input entry points (the only way input enters the machine) ---
// Scan code press (pressed) or release (bit 7 set in the queued byte).
void KeyEvent(Machine& m, uint8_t scan_code, bool pressed);
// Port 0 or 1; state bits 0 up, 1 down, 2 left, 3 right, 7 fire.
void JoystickEvent(Machine& m, int port, uint8_t state);
// Relative motion; buttons bit 1 left, bit 0 right.
void MouseEvent(Machine& m, int dx, int dy, uint8_t buttons);

// --- The chips' registers as the CPU and TOS reach them ---
// MFP register write; moves the CPU's interrupt line when the MFP's output
// changes.
void MfpWrite(Machine& m, int index, uint8_t value);
// MFP register read, with the general-purpose inputs as wired on the ST:
// input 4 is the keyboard ACIA's interrupt line (active low), the others read
// 1.
uint8_t MfpRead(Machine& m, int index);
// Keyboard ACIA receive data read.
uint8_t AciaReadData(Machine& m);
// Keyboard ACIA transmit data write: the byte goes to the IKBD.
void AciaWriteData(Machine& m, uint8_t value);
// One IKBD command byte (the data register, Bconout device 4, Ikbdws).
void IkbdCommand(Machine& m, uint8_t byte);
// IKBD output bytes into the ACIA queue.
void QueueBytes(Machine& m, const uint8_t* bytes, size_t count);
void QueueBytes(Machine& m, std::initializer_list<uint8_t> bytes);

// --- Interrupt lines ---
// Recomputes the CPU interrupt level from the MFP (level 6) and the pending
// VBL (level 4); HBL (level 2) is never raised.
void UpdateIrq(Machine& m);
// The core's interrupt acknowledge: a vector number or m68k::kAutovector /
// m68k::kSpurious.
int InterruptAcknowledge(Machine& m, int level);
// Raises an MFP channel and passes the MFP's output on to the CPU.
void RaiseChannel(Machine& m, int channel);

// --- Events between CPU slices and at frame ends ---
// The machine cycle of the chips' next event (a timer expiry, a keyboard
// byte due), or `limit` when none comes before it.
uint64_t NextChipEvent(const Machine& m, uint64_t limit);
// Timer expiries up to the present cycle.
void ProcessTimers(Machine& m);
// Delivers the next keyboard byte when it is due; the ACIA then interrupts
// on MFP channel 6.
void DeliverAciaByte(Machine& m);
// The end of a display line: Timer B's input is the display-enable signal,
// one event per line.
void DisplayLineEnded(Machine& m);
// The vertical blank at the end of a frame: the shifter latches the screen
// base (counted in `screen_flips` when it changed), and the VBL interrupt
// (level 4) is raised.
void VerticalBlank(Machine& m);

}  // namespace st
