// Display decisions of the platform set-up, as pure functions over plain
// mode records so that they can be checked with tables: the full-screen mode
// whose refresh rate is a whole multiple of the game's 50 Hz, and the text of
// the display report. The SDL calls around them live in app_loop.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

// One display mode; `refresh` 0 means the driver does not know the rate (a
// virtual X server reports its only mode that way).
struct DisplayMode {
  int w = 0;
  int h = 0;
  double refresh = 0;
};

struct FullscreenChoice {
  bool found = false;
  size_t index = 0;             // into the mode list
  int refreshes_per_frame = 0;  // n: display refreshes per 50 Hz game frame
};

// The best full-screen mode: the desktop's size, a rate r no higher than the
// desktop's + 0.5 Hz with n = round(r / 50) >= 1 and |r / n - 50| <= 0.25;
// the highest such r, the first listed on a tie.
FullscreenChoice ChooseFullscreenMode(const DisplayMode& desktop,
                                      const std::vector<DisplayMode>& modes);

// The rates of the listed modes at the desktop's size, in list order, each
// as "%f" cut to six characters and followed by a blank ("59.940 50.000 ").
std::string RefreshRatesText(const DisplayMode& desktop, const std::vector<DisplayMode>& modes);

}  // namespace app
