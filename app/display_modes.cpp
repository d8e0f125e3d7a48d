/*
 * Narrows a display's mode list to the entries of the desktop's size, then either picks the
 * full-screen mode from them or writes out their refresh rates.
 */
#include "app/display_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {
constexpr double kGameRate = 50.0;
}  // namespace

FullscreenChoice ChooseFullscreenMode(const DisplayMode& desktop,
                                      const std::vector<DisplayMode>& modes) {
  FullscreenChoice best;
  double best_rate = 0;
  for (size_t i = 0; i < modes.size(); ++i) {
    const DisplayMode& mode = modes[i];
    double r = mode.refresh;
    if (mode.w != desktop.w || mode.h != desktop.h) continue;
    // A mode above the desktop's rate may be one the monitor cannot show
    // (drivers list what the card can send).
    if (r > desktop.refresh + 0.5) continue;
    // 100 Hz gives n = 2 and exactly 50, so it passes; 144 Hz gives n = 3 but 48, and 59.94 Hz
    // gives n = 1, both too far off. An unknown rate of 0 gives n = 0 and is dropped before the
    // division.
    double n = std::round(r / kGameRate);
    if (n < 1 || std::fabs(r / n - kGameRate) > 0.25) continue;
    if (best.found && r <= best_rate) continue;
    best.found = true;
    best.index = i;
    best.refreshes_per_frame = static_cast<int>(n);
    best_rate = r;
  }
  return best;
}

std::string RefreshRatesText(const DisplayMode& desktop, const std::vector<DisplayMode>& modes) {
  std::string text;
  for (const DisplayMode& mode : modes) {
    if (mode.w != desktop.w || mode.h != desktop.h) continue;
    char rate[64];
    std::snprintf(rate, sizeof rate, "%f", mode.refresh);
    // 59.94 prints as "59.940000" and is cut to "59.940"; the minimum covers shorter texts such as
    // "inf".
    text.append(rate, std::min<size_t>(6, std::char_traits<char>::length(rate)));
    text += ' ';
  }
  return text;
}

}  // namespace app
