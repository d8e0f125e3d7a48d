// The keys the front end keeps: which presses toggle full screen or the CRT,
// and the window flags a full-screen toggle sets.
#include <gtest/gtest.h>

#include "session/session_keys.h"

namespace {

using session::FrontKey;

// Each row is one press handed to FrontKeyFor, and kNone means the front end leaves it to the
// game. The held rows matter as much as the presses: key repeat sends the same key again and
// again, and without them a held F11 could flip full screen back and forth, or a held F12 save
// over and over.
TEST(FrontKeys, PressesAndRepeats) {
  struct Case {
    const char* what;
    SDL_Scancode code;
    // An SDL modifier mask. Shift does not stop F11 from toggling, while Return toggles with
    // either Alt key and stays with the game under Ctrl or with no modifier.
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
      {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, false, FrontKey::kQuickLoad},
      {"Pause opens the menu, never loads", SDL_SCANCODE_PAUSE, KMOD_NONE, false, FrontKey::kMenu},
      {"Pause held", SDL_SCANCODE_PAUSE, KMOD_NONE, true, FrontKey::kNone},
      {"the menu key", SDL_SCANCODE_APPLICATION, KMOD_NONE, false, FrontKey::kMenu},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, FrontKey::kScreenshot},
      {"Num Lock records", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, false, FrontKey::kRecord},
      {"Num Lock held", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, true, FrontKey::kNone},
      {"Escape is the game's", SDL_SCANCODE_ESCAPE, KMOD_NONE, false, FrontKey::kNone},
  };
  // Left as constructed, with nothing rebound, since the rows expect the keys as they stand by
  // default.
  const input::Bindings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(session::FrontKeyFor(c.code, c.modifiers, c.repeat, defaults), c.key);
  }
}

// Keys, pad buttons and mouse buttons as actions: the menu's moves only
// while it is open, the pad's Start opens it only from the game's pause
// screen, and the front end's own keys work either way.
TEST(FrontKeys, ActionsByContext) {
  // The first flag says the menu is open, the second that the game is on its pause screen. The
  // menu context sets both, as for a menu opened over a paused game.
  const session::FrontContext play{false, false};
  const session::FrontContext paused{false, true};
  const session::FrontContext menu{true, true};
  struct KeyCase {
    SDL_Scancode code;
    // Repeats are not dropped across the board here: a held Down keeps moving through the open
    // menu.
    bool repeat;
    session::FrontContext context;
    // Zero means no front-end action, so the press stays with the game.
    uint16_t action;
  };
  // Several keys appear under two contexts, because the same press must change meaning. Escape
  // goes back in the open menu but gives 0 on the game's pause screen, so being paused alone does
  // not turn on the menu's keys.
  const KeyCase keys[] = {
      {SDL_SCANCODE_DOWN, false, play, 0},
      {SDL_SCANCODE_DOWN, false, menu, patch::kActionMenuDown},
      {SDL_SCANCODE_DOWN, true, menu, patch::kActionMenuDown},
      {SDL_SCANCODE_W, false, menu, patch::kActionMenuUp},
      {SDL_SCANCODE_LEFT, false, menu, patch::kActionMenuLeft},
      {SDL_SCANCODE_D, false, menu, patch::kActionMenuRight},
      {SDL_SCANCODE_RETURN, false, menu, patch::kActionMenuSelect},
      {SDL_SCANCODE_SPACE, false, play, 0},
      {SDL_SCANCODE_ESCAPE, false, menu, patch::kActionMenuBack},
      {SDL_SCANCODE_ESCAPE, false, paused, 0},
      {SDL_SCANCODE_PAUSE, false, play, patch::kActionMenu},
      {SDL_SCANCODE_PAUSE, false, menu, patch::kActionMenu},
      {SDL_SCANCODE_F12, false, menu, patch::kActionQuickSave},
      {SDL_SCANCODE_PRINTSCREEN, false, play, patch::kActionScreenshot},
  };
  for (const KeyCase& c : keys) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    EXPECT_EQ(session::FrontActionOfKey(c.code, KMOD_NONE, c.repeat, c.context), c.action);
  }
  struct ButtonCase {
    int button;
    session::FrontContext context;
    uint16_t action;
  };
  // Start gives kActionMenu with the menu already open too, the same action that opens it from the
  // pause screen. In play it gives 0, so the game can still use it to pause.
  const ButtonCase buttons[] = {
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, play, patch::kActionQuickSave},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, play, patch::kActionQuickLoad},
      {SDL_CONTROLLER_BUTTON_START, play, 0},
      {SDL_CONTROLLER_BUTTON_START, paused, patch::kActionMenu},
      {SDL_CONTROLLER_BUTTON_START, menu, patch::kActionMenu},
      {SDL_CONTROLLER_BUTTON_A, play, 0},
      {SDL_CONTROLLER_BUTTON_A, menu, patch::kActionMenuSelect},
      {SDL_CONTROLLER_BUTTON_B, menu, patch::kActionMenuBack},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, menu, patch::kActionMenuUp},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, menu, patch::kActionMenuRight},
  };
  for (const ButtonCase& c : buttons) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(session::FrontActionOfButton(c.button, c.context), c.action);
  }
  // A click in play must give 0, or the game would lose its own mouse button.
  EXPECT_EQ(session::FrontActionOfMouseButton(SDL_BUTTON_LEFT, play), 0);
  EXPECT_EQ(session::FrontActionOfMouseButton(SDL_BUTTON_LEFT, menu), patch::kActionMenuSelect);
  EXPECT_EQ(session::FrontActionOfMouseButton(SDL_BUTTON_RIGHT, menu), patch::kActionMenuBack);
}

TEST(FrontKeys, FullscreenToggleFlags) {
  struct Case {
    uint32_t window_flags;
    // The kind of full screen to enter from a window; it has no effect on the result when the
    // window is already full screen.
    uint32_t fullscreen_flag;
    // The flags as SDL_SetWindowFullscreen takes them, where 0 means back to a window.
    uint32_t result;
  };
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so that bit shows either
  // kind. The last row holds the mixed case: a desktop full-screen window asked for the other kind
  // goes back to a window rather than switching kinds.
  const Case cases[] = {
      {SDL_WINDOW_SHOWN, SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN},
      {SDL_WINDOW_SHOWN, SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN, 0},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP, 0},
      {SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN, 0},
  };
  for (const Case& c : cases) {
    // Shows in decimal: 4 for a shown window, 5 with full screen, 4101 with desktop full screen.
    // Two rows share 4 and two share 4101, so the expected value tells them apart.
    SCOPED_TRACE(c.window_flags);
    EXPECT_EQ(session::ToggledFullscreenFlags(c.window_flags, c.fullscreen_flag), c.result);
  }
}

}  // namespace
