// Frame timing: a PAL frame of 313 lines of 512 cycles (NTSC: 263 of 508),
// run as CPU slices between hardware events (timer expiries, display line
// ends, keyboard byte delivery, the end of the frame). Display lines are
// converted into the frame image as the beam passes them; Timer B counts
// them in event mode; the VBL (level 4) is raised at the end of the frame.
// Where those events and the interrupt lines go: st/wiring.h.
#pragma once

#include <cstdint>

namespace st {

class Machine;

inline constexpr uint64_t kCyclesPerLine50 = 512;
inline constexpr uint64_t kCyclesPerLine60 = 508;
inline constexpr uint64_t kLinesPerFrame50 = 313;
inline constexpr uint64_t kLinesPerFrame60 = 263;
inline constexpr uint64_t kFirstDisplayLine50 = 63;
inline constexpr uint64_t kFirstDisplayLine60 = 34;
inline constexpr uint64_t kDisplayLineEnd = 376;  // cycle within a line
// The highest `cpu_speed` a frame runs at: a frame's slices then stay
// within the core's int budget (and a machine cycle within a slice).
inline constexpr int32_t kMaxCpuSpeed = 4096;

uint64_t CyclesPerLine(const Machine& m);
uint64_t CyclesPerFrame(const Machine& m);
// Machine cycle at which display line `line` (0-199) of this frame ends.
uint64_t DisplayLineEnd(const Machine& m, int line);

// What a frame run leaves for the one who runs the machine.
struct FrameResult {
  bool running = true;        // false once the run has stopped
  uint32_t screen_flips = 0;  // the screen base changed at the frame's end (0 or 1)
  uint32_t vbl_acks = 0;      // VBL interrupts the CPU took during the frame

  explicit operator bool() const { return running; }
};

// Runs one frame of the current machine `m`. The machine's flip and VBL
// counters are handed over in the result and start again from 0.
FrameResult RunFrame(Machine& m);
// Ends the run: sets `stopped` and ends the CPU slice.
void StopMachine(Machine& m);
// Frames per second for the present sync mode.
double FrameRate(const Machine& m);

}  // namespace st
