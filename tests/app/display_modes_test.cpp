// The full-screen mode choice and the display report's rate list, over
// tables of desktops and mode lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_modes.h"

namespace {

using app::DisplayMode;

// Runs two tables of cases through the display code with no real display involved. The first hands
// ChooseFullscreenMode a desktop and its mode list and checks which entry it picks and how many
// refreshes of that mode make up one frame. The second checks the text RefreshRatesText builds
// from the modes that have the desktop's size.
TEST(FullscreenMode, Choice) {
  struct Case {
    const char* what;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
    bool found;
    size_t index;
    // Expected refreshes_per_frame, the whole number that divides the mode's rate down to about 50
    // Hz: 150 / 3 = 50.
    int n;
  };
  const DisplayMode hd60{1920, 1080, 60};
  // A rate fits when a whole number of refreshes brings it within 0.25 of 50: 100.4 / 2 = 50.2
  // passes, 144 / 3 = 48 fails. A 99.6 Hz desktop allows rates up to 100.1, so 100 Hz is taken; at
  // 99.4 the limit is 99.9 and 50 Hz wins.
  const Case cases[] = {
      {"60 Hz desktop with a 50 Hz mode", hd60, {{1920, 1080, 60}, {1920, 1080, 50}}, true, 1, 1},
      {"50 Hz at another size only", hd60, {{1920, 1080, 60}, {1280, 720, 50}}, false, 0, 0},
      {"100 Hz preferred to 50 Hz",
       {1920, 1080, 100},
       {{1920, 1080, 50}, {1920, 1080, 100}},
       true,
       1,
       2},
      {"200 Hz preferred to 100 and 50 Hz",
       {2560, 1440, 200},
       {{2560, 1440, 50}, {2560, 1440, 200}, {2560, 1440, 100}},
       true,
       1,
       4},
      {"200 Hz above a 100 Hz desktop is left out",
       {1920, 1080, 100},
       {{1920, 1080, 200}, {1920, 1080, 100}, {1920, 1080, 50}},
       true,
       1,
       2},
      {"150 Hz: three refreshes", {1920, 1080, 150}, {{1920, 1080, 150}}, true, 0, 3},
      {"144 Hz only: 48 Hz is too far", {1920, 1080, 144}, {{1920, 1080, 144}}, false, 0, 0},
      {"75 Hz: neither one nor two refreshes", {1920, 1080, 75}, {{1920, 1080, 75}}, false, 0, 0},
      {"25 Hz is below one refresh a frame", {1920, 1080, 25}, {{1920, 1080, 25}}, false, 0, 0},
      {"49.8 Hz is within a quarter hertz", hd60, {{1920, 1080, 49.8}}, true, 0, 1},
      {"49.7 Hz is not", hd60, {{1920, 1080, 49.7}}, false, 0, 0},
      {"100.4 Hz: 50.2 a frame", {1920, 1080, 100}, {{1920, 1080, 100.4}}, true, 0, 2},
      {"up to half a hertz above the desktop",
       {1920, 1080, 99.6},
       {{1920, 1080, 50}, {1920, 1080, 100}},
       true,
       1,
       2},
      {"more than half a hertz above the desktop",
       {1920, 1080, 99.4},
       {{1920, 1080, 50}, {1920, 1080, 100}},
       true,
       0,
       1},
      {"equal rates: the first listed stays",
       hd60,
       {{1920, 1080, 50}, {1920, 1080, 50}},
       true,
       0,
       1},
      {"a virtual X server's one mode at 0 Hz", {1920, 1080, 0}, {{1920, 1080, 0}}, false, 0, 0},
      {"no modes", hd60, {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::FullscreenChoice choice = app::ChooseFullscreenMode(c.desktop, c.modes);
    EXPECT_EQ(choice.found, c.found);
    // Without a match the zeros in the row for index and n are fillers and go unchecked.
    if (!c.found) continue;
    EXPECT_EQ(choice.index, c.index);
    EXPECT_EQ(choice.refreshes_per_frame, c.n);
  }
}

TEST(DisplayReport, RefreshRatesAtTheDesktopSize) {
  struct Case {
    std::vector<DisplayMode> modes;
    const char* text;
  };
  const DisplayMode desktop{1920, 1080, 60};
  // Rates keep the order of the list and show five digits, each followed by a space, so 144
  // becomes "144.00 ".
  const Case cases[] = {
      {{{1920, 1080, 59.94}, {1920, 1080, 50}}, "59.940 50.000 "},
      {{{1920, 1080, 144}, {1280, 720, 60}, {1920, 1080, 60}}, "144.00 60.000 "},
      {{{1920, 1080, 0}}, "0.0000 "},
      {{{1280, 720, 60}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::RefreshRatesText(desktop, c.modes), c.text);
  }
}

}  // namespace
