// How the chips of the ST are connected, all in one place (st/wiring.cpp):
// which bus address reaches which chip, where each chip's interrupt output
// goes (the ACIA's line to MFP input 4 and channel 6, the MFP's output and
// the vertical blank to the CPU's interrupt input) and which frame events
// feed which chip (display lines to Timer B, the end of the frame to the
// shifter's base latch and the VBL).
// Each chip's own header declares its state and the functions on it; the
// functions here take the whole machine and pass values between chips.
#pragma once

#include <cstdint>

namespace st {

class Machine;

// --- Bus decoding of everything above RAM ---
uint8_t ReadIo(Machine& m, uint32_t address);
void WriteIo(Machine& m, uint32_t address, uint8_t value);

// --- Interrupt lines ---
// Recomputes the CPU interrupt level from the MFP (level 6) and the pending
// VBL (level 4); HBL (level 2) is never raised.
void UpdateIrq(Machine& m);
// The core's interrupt acknowledge: a vector number or m68k::kAutovector /
// m68k::kSpurious.
int InterruptAcknowledge(Machine& m, int level);
// MFP register read, with the general-purpose inputs as wired on the ST:
// input 4 is the keyboard ACIA's interrupt line (active low), the others read
// 1.
uint8_t MfpRead(Machine& m, int index);
// Raises an MFP channel and passes the MFP's output on to the CPU.
void RaiseChannel(Machine& m, int channel);

// --- Events between CPU slices and at frame ends ---
// Timer expiries up to the present cycle.
void ProcessTimers(Machine& m);
// Delivers the next keyboard byte when it is due; the ACIA then interrupts
// on MFP channel 6.
void DeliverAciaByte(Machine& m);
// The end of a display line: Timer B's input is the display-enable signal,
// one event per line.
void DisplayLineEnded(Machine& m);
// The vertical blank at the end of a frame: the shifter latches the screen
// base, and the VBL interrupt (level 4) is raised.
void VerticalBlank(Machine& m);

}  // namespace st
