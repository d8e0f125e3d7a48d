// The keys the front end keeps: which presses toggle full screen or the CRT,
// and the window flags a full-screen toggle sets.
#include <gtest/gtest.h>

#include "session/session_keys.h"

namespace {

using session::FrontKey;

TEST(FrontKeys, PressesAndRepeats) {
  struct Case {
    const char* what;
    SDL_Scancode code;
    uint16_t modifiers;
    bool repeat;
    FrontKey key;
  };
  const Case cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, false, FrontKey::kToggleFullscreen},
      {"F11 with Shift", SDL_SCANCODE_F11, KMOD_LSHIFT, false, FrontKey::kToggleFullscreen},
      {"F11 held", SDL_SCANCODE_F11, KMOD_NONE, true, FrontKey::kNone},
      {"left Alt+Return", SDL_SCANCODE_RETURN, KMOD_LALT, false, FrontKey::kToggleFullscreen},
      {"right Alt+Return", SDL_SCANCODE_RETURN, KMOD_RALT, false, FrontKey::kToggleFullscreen},
      {"Alt+Return held", SDL_SCANCODE_RETURN, KMOD_LALT, true, FrontKey::kNone},
      {"Return alone is the game's", SDL_SCANCODE_RETURN, KMOD_NONE, false, FrontKey::kNone},
      {"Ctrl+Return is the game's", SDL_SCANCODE_RETURN, KMOD_LCTRL, false, FrontKey::kNone},
      {"Alt+Space is the game's", SDL_SCANCODE_SPACE, KMOD_LALT, false, FrontKey::kNone},
      {"F9", SDL_SCANCODE_F9, KMOD_NONE, false, FrontKey::kToggleCrt},
      {"F9 held", SDL_SCANCODE_F9, KMOD_NONE, true, FrontKey::kNone},
      {"F10 is the game's", SDL_SCANCODE_F10, KMOD_NONE, false, FrontKey::kNone},
      {"F12", SDL_SCANCODE_F12, KMOD_NONE, false, FrontKey::kQuickSave},
      {"F12 held", SDL_SCANCODE_F12, KMOD_NONE, true, FrontKey::kNone},
      {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, false, FrontKey::kQuickLoad},
      {"Pause held", SDL_SCANCODE_PAUSE, KMOD_NONE, true, FrontKey::kNone},
  };
  const input::Bindings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(session::FrontKeyFor(c.code, c.modifiers, c.repeat, defaults), c.key);
  }
}

TEST(FrontKeys, FullscreenToggleFlags) {
  struct Case {
    uint32_t window_flags;
    uint32_t fullscreen_flag;
    uint32_t result;
  };
  const Case cases[] = {
      {SDL_WINDOW_SHOWN, SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN},
      {SDL_WINDOW_SHOWN, SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN, 0},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP, 0},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_flags);
    EXPECT_EQ(session::ToggledFullscreenFlags(c.window_flags, c.fullscreen_flag), c.result);
  }
}

}  // namespace
