#include "st/frame.h"

#include <algorithm>
#include <climits>

#include "base/stop_signal.h"
#include "m68k/m68k.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/shifter.h"
#include "st/wiring.h"

namespace st {
namespace {

void ConvertDisplayLine(Machine& m, int line) {
  ConvertLine(m.ram.data(), m.shifter.video_base, m.shifter.palette.data(), line,
              m.frame.data() + static_cast<size_t>(line) * kScreenWidth);
}

// Hands the frame's counters over to the caller.
FrameResult TakeFrameResult(Machine& m) {
  FrameResult result{!m.stopped, m.screen_flips, m.vbl_acks};
  m.screen_flips = 0;
  m.vbl_acks = 0;
  return result;
}

}  // namespace

uint64_t CyclesPerLine(const Machine& m) {
  return Is50Hz(m.shifter) ? kCyclesPerLine50 : kCyclesPerLine60;
}

uint64_t CyclesPerFrame(const Machine& m) {
  return Is50Hz(m.shifter) ? kCyclesPerLine50 * kLinesPerFrame50
                           : kCyclesPerLine60 * kLinesPerFrame60;
}

uint64_t DisplayLineEnd(const Machine& m, int line) {
  uint64_t first = Is50Hz(m.shifter) ? kFirstDisplayLine50 : kFirstDisplayLine60;
  return m.frame_start + CyclesPerLine(m) * (first + static_cast<uint64_t>(line)) + kDisplayLineEnd;
}

double FrameRate(const Machine& m) { return double(kCpuClock) / double(CyclesPerFrame(m)); }

void StopMachine(Machine& m) {
  m.stopped = true;
  EndSlice(m);
}

FrameResult RunFrame(Machine& m) {
  // Loads this machine's registers into the core unless it is current
  // already; the RAM fast path follows the machine.
  SetCurrentMachine(&m);
  // Chip writes made while another machine was current could not reach the
  // core's interrupt input.
  UpdateIrq(m);
  const uint64_t frame_end = m.frame_start + CyclesPerFrame(m);
  m.cpu_speed = std::clamp(m.cpu_speed, 1, kMaxCpuSpeed);
  const uint64_t speed = static_cast<uint64_t>(m.cpu_speed);
  m.shifter.line = 0;
  if (!m.stopped) {
    while (m.clock < frame_end) {
      uint64_t next = NextChipEvent(m, frame_end);
      if (m.shifter.line < kScreenHeight) next = std::min(next, DisplayLineEnd(m, m.shifter.line));
      uint64_t span = next > m.clock ? next - m.clock : 1;
      // The core counts its budget in an int, with room for the last
      // instruction to run past it; a longer slice runs in several.
      const uint64_t budget = std::min<uint64_t>(span * speed, INT_MAX / 2);
      int executed = m68k::Execute(static_cast<int>(budget));
      uint64_t total =
          static_cast<uint64_t>(std::max(executed, 0)) + static_cast<uint64_t>(m.cycle_remainder);
      m.clock += total / speed;
      m.cycle_remainder = static_cast<int32_t>(total % speed);

      ProcessTimers(m);
      DeliverAciaByte(m);
      while (m.shifter.line < kScreenHeight && m.clock >= DisplayLineEnd(m, m.shifter.line)) {
        if (!m.look_ahead) ConvertDisplayLine(m, m.shifter.line);
        m.shifter.line += 1;
        DisplayLineEnded(m);
      }
      if (m.stopped) break;
      // A request to end the run does not wait for the end of a long frame;
      // the frame is left unfinished.
      if (base::StopSignalReceived() != 0) {
        m68k::GetContext(m.cpu.state_);
        return TakeFrameResult(m);
      }
    }
  }
  if (!m.look_ahead) {
    for (int line = m.shifter.line; line < kScreenHeight; ++line) ConvertDisplayLine(m, line);
  }
  m.shifter.line = kScreenHeight;

  VerticalBlank(m);
  m.frame_start = frame_end;
  CatchUpSound(m);
  // The machine's own copy of its registers is up to date after every frame.
  m68k::GetContext(m.cpu.state_);
  return TakeFrameResult(m);
}

}  // namespace st
