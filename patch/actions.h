// What a key or a pad button can stand for: the actions a game declares
// (its adapter lists them, patch/game_adapter.h) and the front end's own.
// Each has a default keyboard key and a default pad button; the player may
// bind others (input/bindings.h keeps what is bound now).
//
// Keys are USB usage numbers (the numbers SDL's scancodes use), buttons the
// PadButton numbering (patch/pad_state.h); nothing here knows SDL.
#pragma once

#include <cstdint>
#include <vector>

namespace patch {

inline constexpr int kNoKey = 0;
inline constexpr int kNoButton = -1;

struct Action {
  const char* id;     // in the bindings file: lower case, digits and '_'
  const char* label;  // on the options screen
  int key;            // the default key, kNoKey for none
  int button;         // the default pad button, kNoButton for none
};

using ActionList = std::vector<Action>;

// The key and pad button bound to an action.
struct Binding {
  int key = kNoKey;
  int button = kNoButton;
};

// The front end's own actions (section "front" of the bindings), in this
// order.
enum FrontIndex : int {
  kFrontFullscreen,
  kFrontCrt,
  kFrontQuickSave,
  kFrontQuickLoad,
  kFrontRewind,
  kFrontMenu,
  kFrontScreenshot,
  kFrontRecord,
};
inline constexpr const char* kFrontSection = "front";
const ActionList& FrontActions();

// What a joystick-scheme action does, as the game's adapter decides from
// the machine (patch::GameAdapter::ActionEffect): as it goes down, the
// joystick (`port`) it holds and what it presses; while it is held, the
// bits it holds on the screen shown then.
struct Effect {
  uint8_t port = 0;  // joystick 0 or 1
  uint8_t bits = 0;  // joystick bits held
  uint8_t key = 0;   // an ST key held, by a keyboard key only (0: none)
  // An ST key let go as the keyboard key goes up, whether or not it went
  // down (so no key stays down in the ST across screens).
  uint8_t release = 0;
  uint8_t tap = 0;  // an ST key pressed now and let go two frames later
  // An ST key tapped once the game shows play again, if it does within 50
  // frames.
  uint8_t then_tap = 0;
  // A pad button's bits only while one pad plays both joysticks.
  bool twin_pad = false;
  bool quit = false;        // the quit action (twice on the title)
  bool aim_switch = false;  // analog aim on or off
};

// The index of `id` in `list`, or -1.
int FindAction(const ActionList& list, const char* id);

}  // namespace patch
