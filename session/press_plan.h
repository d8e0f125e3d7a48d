// Scripted presses: what the `--press=F:KEY[:N]` steps do in one frame step.
// The key grammar, tried in this order:
//
//   gl DEG[@MAG] (not glt)  own scheme: virtual left stick (MAG cos, MAG sin),
//                           y positive downwards; without "@" MAG is 0
//   gry V                   own scheme: virtual right stick y
//   gx, gy                  own scheme: virtual buttons X (bit 2), Y (bit 3)
//   glt, grt                own scheme: left / right trigger 1.0
//   glb, grb                own scheme: left / right shoulder (bits 9, 10)
//   mleft, mright           own scheme: mouse left (bit 1) / right (bit 0) held
//   mx V, my V              own scheme: add V to the pending mouse motion
//   aim DEG                 both games: aim vector and joystick 0
//   j P DIR                 both games: joystick P ('0': port 0, else 1) = DIR
//   pad NAME                both games: gamepad button down at the first frame,
//                           up at the last
//   anything else           both games: keyboard key down at the first frame,
//                           up at the last
//
// The "own scheme" rows reach a game with its own control scheme (its
// adapter's ControlScheme) as its virtual pad and ST mouse. A key can match
// more than one of them ("glb" is also a left stick at 0). The plans below are plain data; the session turns key and button
// names into SDL codes and sends the events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/options.h"
#include "patch/pad_state.h"

namespace session {

using Press = settings::ScriptedPress;

// True when the press acts in frame f.
bool PressActive(const Press& press, int32_t f);

// The `atof` rule: leading white space, a decimal or hexadecimal float, as
// far as it parses; 0 when nothing does.
double ParseFloat(const std::string& text);
// Joystick direction name to the ST joystick bits: up 1, down 2, left 4,
// right 8, fire 128; anything else 0.
uint8_t JoystickDirection(const std::string& name);

// The own-scheme part of a frame step, applied before the game's own
// scheme runs.
struct OwnSchemePlan {
  patch::PadState pad;    // the virtual gamepad, all zero at the start
  bool pad_used = false;  // some `g` row matched: the pad replaces the real one
  float mouse_dx = 0;     // added to the pending mouse motion
  float mouse_dy = 0;
  uint8_t mouse_buttons_held = 0;  // bit 1 left, bit 0 right
};
OwnSchemePlan PlanOwnScheme(const std::vector<Press>& presses, int32_t f);

// What is wrong with a press's input name, for the report at start-up:
// "unknown key Bogus", "unknown pad button dpcentre", "unknown joystick
// direction sideways", "no key given"; empty when the grammar above takes
// it. `is_key` and `is_button` say whether SDL knows a key name or a
// gamepad button name.
std::string PressNameProblem(const std::string& key,
                             const std::function<bool(const std::string&)>& is_key,
                             const std::function<bool(const std::string&)>& is_button);
// SDL's own tables, as the session and the launcher turn names into codes.
bool IsKeyName(const std::string& name);
bool IsPadButtonName(const std::string& name);

// One input action of the both-games part, in press order.
struct InputAction {
  enum class Kind { kAim, kJoystick, kPadButton, kKey };
  Kind kind = Kind::kKey;
  // kAim: the aim vector; the joystick 0 bits are in `joystick`.
  float aim_x = 0;
  float aim_y = 0;
  // kAim and kJoystick: the port and state byte.
  int port = 0;
  uint8_t joystick = 0;
  // kPadButton and kKey: the SDL name and whether it goes down or up.
  std::string name;
  bool down = false;
};
std::vector<InputAction> PlanInput(const std::vector<Press>& presses, int32_t f);

}  // namespace session
