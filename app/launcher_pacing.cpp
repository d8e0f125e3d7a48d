#include "app/launcher_pacing.h"

#include <cstdio>

namespace app {

namespace {

std::string Line(const LauncherPacer& p) {
  char text[96];
  if (p.by_clock) {
    std::snprintf(text, sizeof text, "launcher: paced by the clock at %.2f Hz", 1e9 / p.period_ns);
  } else {
    std::snprintf(text, sizeof text, "launcher: paced by vsync");
  }
  return text;
}

}  // namespace

LauncherPacer StartLauncherPacing(double display_hz, bool vsync_accepted) {
  LauncherPacer p;
  if (display_hz >= 1 && display_hz <= 1000) p.period_ns = 1e9 / display_hz;
  p.by_clock = !vsync_accepted;
  return p;
}

uint64_t AfterLauncherPresent(LauncherPacer& p, uint64_t now_ns, std::string& log_line) {
  log_line.clear();
  if (!p.by_clock && !p.decided) {
    if (p.presents++ == 0) p.first_present = now_ns;
    if (p.presents <= kLauncherMeasuredPresents) return 0;
    // Presents at under half the display's period: vsync does not wait.
    const double mean = static_cast<double>(now_ns - p.first_present) / kLauncherMeasuredPresents;
    p.by_clock = mean < 0.5 * p.period_ns;
  }
  if (!p.decided) {
    p.decided = true;
    log_line = Line(p);
  }
  if (!p.by_clock) return 0;
  const uint64_t period = static_cast<uint64_t>(p.period_ns);
  // Due one period after the last; after a stall, one period from now.
  p.next_ns = p.next_ns == 0 || p.next_ns + period < now_ns ? now_ns + period : p.next_ns + period;
  return p.next_ns > now_ns ? p.next_ns - now_ns : 0;
}

}  // namespace app
