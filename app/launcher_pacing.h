// The launcher's own pacing: each frame waits for the display (vsync) where
// presenting does, and else for the clock at the display's rate (60 Hz
// when the display reports none), so the title screen never redraws
// hundreds of times a second. Whether presenting waits is measured over
// the first frames, not trusted: a driver may accept a swap interval and
// ignore it.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct LauncherPacer {
  double period_ns = 1e9 / 60;
  bool by_clock = false;      // vsync does not wait: the clock paces
  bool decided = false;       // the log line about it was written
  int presents = 0;           // presents measured so far
  uint64_t first_present = 0;
  uint64_t next_ns = 0;  // when the next frame is due by the clock
};

inline constexpr int kLauncherMeasuredPresents = 20;

// `display_hz` 0 for none; `vsync_accepted`: the presenter got a swap
// interval.
LauncherPacer StartLauncherPacing(double display_hz, bool vsync_accepted);
// After a present at `now_ns`: how long to sleep before the next frame, and
// the log line once pacing is decided ("" otherwise).
uint64_t AfterLauncherPresent(LauncherPacer& pacer, uint64_t now_ns, std::string& log_line);

}  // namespace app
