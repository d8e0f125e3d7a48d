// A window in the test's X server and the log captured into a file, for the
// presenter tests.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/log.h"
#include "present/presenter.h"
#include "settings/settings.h"
#include "tests/support/run_process.h"

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::ClearSettings();
    log_path = folder / "test.log";
    base::OpenLog(log_path);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
  }
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    // Video stays up for the whole test run: quitting it unloads the X
    // libraries, and what they leak would then be reported from an unknown
    // module that no suppression by library name can match.
    unsetenv("QUORVEX_RENDERER");
    base::OpenLog("/dev/null");
    settings::ClearSettings();
  }
  // A window of exactly w x h pixels (no window manager runs in Xvfb).
  SDL_Window* MakeWindow(int w, int h, uint32_t flags) {
    window =
        SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    return window;
  }
  std::string LogText() { return ReadTextFile(log_path); }

  TempFolder folder;
  std::string log_path;
  SDL_Window* window = nullptr;
};

// The test frame: a pattern with hard edges in both directions, gradients,
// saturated primaries and near-black, so every CRT step has work to do.
inline std::vector<uint32_t> TestFrame() {
  std::vector<uint32_t> frame(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint32_t r, g, b;
      if (y < 40) {
        r = static_cast<uint32_t>(x * 255 / 319);
        g = static_cast<uint32_t>(y * 6);
        b = 255 - r;
      } else if (y < 100) {
        const uint32_t cell = static_cast<uint32_t>((x / 7) * 31 + (y / 5) * 17) * 2654435761u;
        r = (cell >> 8) & 255;
        g = (cell >> 16) & 255;
        b = (cell >> 24) & 255;
      } else if (y < 150) {
        const bool on = ((x / 3) + (y / 2)) % 2 == 0;
        r = on ? 255 : 0;
        g = (x % 40 < 20) ? 255 : 0;
        b = on ? 40 : 255;
      } else {
        const uint32_t v = static_cast<uint32_t>((x + y) % 16);
        r = g = b = v * (x < 160 ? 2 : 17);
      }
      frame[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] =
          0xFF000000u | (r << 16) | (g << 8) | b;
    }
  return frame;
}
