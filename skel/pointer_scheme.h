// The second game's own control scheme, the part that is plain data: its
// stick settings (skel_stick_* in the settings file), the state the scheme
// carries from frame to frame (kept in the machine, skel/second_game.h), and
// its help text over the picture.
//
// The game reads the ST mouse: it keeps a pointer in RAM, and the mouse
// buttons and a few keys act in it. A gamepad plays it by moving that pointer
// directly (left stick with a response curve, d-pad), clicking through the
// mouse buttons, tapping the fire-mode keys (shoulders, right-stick flicks)
// and, in the menus, jumping the pointer to the right place and clicking
// there through a small queue of pointer actions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "patch/help_keys.h"
#include "patch/pad_state.h"

namespace skel {

// ST mouse units per PC mouse pixel: the host's mouse moves the game's
// pointer a quarter as far as the host's own cursor would go.
inline constexpr float kPcMouseScale = 0.25f;

// The stick settings (skel_stick_* in the settings file).
struct StickSettings {
  double speed = 6;        // pointer pixels a frame at full deflection
  double curve = 2;        // exponent of the response curve
  double deadzone = 0.15;  // limited to 0 .. 0.9
  double dpad = 1;         // pointer pixels a frame of each held d-pad direction
  bool fire_mode_swap = false;
  bool fifty_fps = true;  // pace word 1 while in play
};
// Reads them from the settings store without a log line.
StickSettings StickSettingsFromStore();
// Reads them and logs "skelvane stick: ...".
StickSettings ReadSecondGameSettings();
// Puts each stick setting with its default into the store, so a new
// settings file lists them.
void SettingDefaults();

// A queued pointer action: place the pointer (x < 0 leaves it), press the key
// (0: none), click the left button for 4 frames.
struct PointerAction {
  int32_t x = -1;
  int32_t y = 0;
  uint8_t key = 0;
};

// A key held for a number of frames.
struct TimedKey {
  uint8_t key = 0;
  int32_t frames_left = 0;
};

// What the scheme carries from one frame to the next. The queues are
// bounded: a press beyond them is dropped (a frame starts at most five
// timed keys of at most 3 frames, and an action takes 9 frames), and a save
// state holding more is damaged.
struct PointerRun {
  static constexpr std::size_t kMaxTimedKeys = 16;
  static constexpr std::size_t kMaxActions = 16;
  bool started = false;  // the title has been seen
  std::array<TimedKey, kMaxTimedKeys> timed_keys{};
  uint32_t timed_key_count = 0;
  std::array<PointerAction, kMaxActions> actions{};  // front first
  uint32_t action_count = 0;
  int32_t action_step = -1;  // -1: the front action has not begun
  int32_t last_state = -1;
  double fraction[2] = {0, 0};  // pointer motion not yet a whole pixel
  int32_t stick_latch = 0;      // right stick flicked up (-1) or down (1)
  bool rb_held = false;
  bool lb_held = false;
  bool ctrl_held = false;
  bool virtual_pad_set = false;  // the automation's pad for the next frame
  patch::PadState virtual_pad;
};

// The help text over the picture for the state word's screen at time `now`
// (milliseconds).
struct OverlayInputs {
  uint16_t state = 0;
  bool pad = false;  // the last input came from a pad
  uint64_t now = 0;
  uint64_t quit_deadline = 0;  // a second quit press before this quits
  uint64_t hint_until = 0;     // the title's pad hint shows until then
  // The keys and buttons bound now (patch/help_keys.h); empty: the
  // defaults.
  patch::BindingLookup bound;
};
std::optional<std::string> OverlayText(const OverlayInputs& in);

}  // namespace skel
