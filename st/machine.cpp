#include "st/machine.h"

#include "st/state_archive.h"

namespace st {

static_assert(kMaxStateClockGap == kCpuClock, "a state's times are within a second of its clock");

void SerializeCounters(Archive& a, Machine& m) {
  a.I32(m.cpu_speed);
  a.I32(m.cycle_remainder);
  a.U32(m.screen_flips);
  a.U32(m.vbl_acks);
  a.U64(m.frame_start);
  a.U64(m.clock);
  a.U64(m.audio_clock);
  a.Bool(m.stopped);
  a.Bool(m.vbl_pending);
}

const char* CountersProblem(const Machine& m) {
  if (m.cpu_speed < 1) return "machine chunk";
  // The remainder is added to the cycles the core ran as an unsigned count.
  if (m.cycle_remainder < 0 || m.cycle_remainder >= m.cpu_speed) return "machine clock";
  if (m.clock > m.audio_clock && m.clock - m.audio_clock > kMaxStateClockGap)
    return "machine clock";
  // A stopped machine's frames go on without its clock.
  if (!m.stopped && m.frame_start > m.clock && m.frame_start - m.clock > kMaxStateClockGap)
    return "machine clock";
  return nullptr;
}

}  // namespace st
