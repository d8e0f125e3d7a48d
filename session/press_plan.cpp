/*
 * Works out what scripted presses do in a given frame, as plain data and with no memory between
 * frames: the same list and frame number give the same plan. PlanOwnScheme and PlanInput each walk
 * the whole list, skip presses outside the frame through PressActive, and read the numbers after a
 * name with ParseFloat. PressNameProblem checks a name on its own and has to keep to the same
 * grammar as the two planners.
 */
#include "session/press_plan.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace session {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The joystick 0 bits the aim step sets: a direction counts once the vector
// leans more than 0.38 towards it (about 22.5 degrees off the axis).
uint8_t AimBits(double c, double s) {
  // Positive s is down. 30 degrees gives c 0.87 and s 0.5, so right and down, 8 | 2 = 10; at 10
  // degrees s is 0.17 and only right, 8, is set.
  uint8_t bits = 0;
  if (c > 0.38) bits |= 8;
  if (c < -0.38) bits |= 4;
  if (s > 0.38) bits |= 2;
  if (s < -0.38) bits |= 1;
  return bits;
}

}  // namespace

bool PressActive(const Press& press, int32_t f) {
  // The sum is made in 64 bits so a press near the top of the frame range can't overflow. Frame
  // 100 for 3 frames covers 100, 101 and 102; a length of 0 covers none.
  int64_t first = press.frame;
  int64_t end = first + press.frames;
  return f >= first && f < end;
}

double ParseFloat(const std::string& text) {
  double value = std::strtod(text.c_str(), nullptr);
  // "nan" and "inf" parse too; a stick or mouse value needs a real number.
  return std::isfinite(value) ? value : 0.0;
}

uint8_t JoystickDirection(const std::string& name) {
  if (name == "up") return 1;
  if (name == "down") return 2;
  if (name == "left") return 4;
  if (name == "right") return 8;
  if (name == "fire") return 128;
  return 0;
}

OwnSchemePlan PlanOwnScheme(const std::vector<Press>& presses, int32_t f) {
  OwnSchemePlan plan;
  // The tests below aren't exclusive, and presses active together combine: buttons and mouse
  // motion accumulate, while a stick keeps the value of the last press that sets it.
  for (const Press& press : presses) {
    if (!PressActive(press, f)) continue;
    const std::string& key = press.key;
    if (StartsWith(key, "gl") && !StartsWith(key, "glt")) {
      std::string rest = key.substr(2);
      double degrees = ParseFloat(rest);
      size_t at = rest.find('@');
      double magnitude = at == std::string::npos ? 0.0 : ParseFloat(rest.substr(at + 1));
      double a = degrees * 3.14159265 / 180.0;
      plan.pad.left_x = static_cast<float>(magnitude * std::cos(a));
      plan.pad.left_y = static_cast<float>(magnitude * std::sin(a));
      plan.pad_used = true;
    }
    if (StartsWith(key, "gry")) {
      plan.pad.right_y = static_cast<float>(ParseFloat(key.substr(3)));
      plan.pad_used = true;
    }
    if (key == "gx") {
      plan.pad.buttons |= 1u << patch::kPadX;
      plan.pad_used = true;
    }
    if (key == "gy") {
      plan.pad.buttons |= 1u << patch::kPadY;
      plan.pad_used = true;
    }
    if (key == "glt") {
      plan.pad.left_trigger = 1.0f;
      plan.pad_used = true;
    }
    if (key == "grt") {
      plan.pad.right_trigger = 1.0f;
      plan.pad_used = true;
    }
    if (key == "glb") {
      plan.pad.buttons |= 1u << patch::kPadLeftShoulder;
      plan.pad_used = true;
    }
    if (key == "grb") {
      plan.pad.buttons |= 1u << patch::kPadRightShoulder;
      plan.pad_used = true;
    }
    if (key == "mleft") plan.mouse_buttons_held |= 2;
    if (key == "mright") plan.mouse_buttons_held |= 1;
    // Added in each active frame, so "mx5" over 3 frames adds 15 in all.
    if (StartsWith(key, "mx")) plan.mouse_dx += static_cast<float>(ParseFloat(key.substr(2)));
    if (StartsWith(key, "my")) plan.mouse_dy += static_cast<float>(ParseFloat(key.substr(2)));
  }
  return plan;
}

std::string PressNameProblem(const std::string& key,
                             const std::function<bool(const std::string&)>& is_key,
                             const std::function<bool(const std::string&)>& is_button) {
  if (key.empty()) return "no key given";
  // The own-scheme rows and the aim take a number or nothing after
  // their name; ParseFloat makes 0 of anything else.
  for (const char* prefix : {"gry", "mx", "my", "aim"}) {
    if (StartsWith(key, prefix)) return {};
  }
  if (StartsWith(key, "gl")) return {};  // gl DEG[@MAG], glt, glb
  for (const char* name : {"gx", "gy", "grt", "grb", "mleft", "mright"}) {
    if (key == name) return {};
  }
  // The length test leaves a lone "j" to the keyboard and keeps substr(2) in range. PlanInput
  // tests j, then pad, then keys in the same order.
  if (key.size() >= 2 && key[0] == 'j') {
    const std::string direction = key.substr(2);
    return JoystickDirection(direction) != 0 ? "" : "unknown joystick direction " + direction;
  }
  if (StartsWith(key, "pad")) {
    const std::string button = key.substr(3);
    return is_button(button) ? "" : "unknown pad button " + button;
  }
  return is_key(key) ? "" : "unknown key " + key;
}

bool IsKeyName(const std::string& name) {
  return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool IsPadButtonName(const std::string& name) {
  return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

std::vector<InputAction> PlanInput(const std::vector<Press>& presses, int32_t f) {
  std::vector<InputAction> actions;
  for (const Press& press : presses) {
    if (!PressActive(press, f)) continue;
    const std::string& key = press.key;
    InputAction action;
    // Aim and joystick presses give their state again in each active frame; no action is made to
    // centre them when the press ends.
    if (StartsWith(key, "aim")) {
      double a = ParseFloat(key.substr(3)) * 3.14159265 / 180.0;
      double c = std::cos(a);
      double s = std::sin(a);
      action.kind = InputAction::Kind::kAim;
      action.aim_x = static_cast<float>(c);
      action.aim_y = static_cast<float>(s);
      action.port = 0;
      action.joystick = AimBits(c, s);
      actions.push_back(action);
      continue;
    }
    if (key.size() >= 2 && key[0] == 'j') {
      action.kind = InputAction::Kind::kJoystick;
      action.port = key[1] == '0' ? 0 : 1;
      action.joystick = JoystickDirection(key.substr(2));
      actions.push_back(action);
      continue;
    }
    // Buttons and keys go down in the first frame and up in the last; a
    // press of one frame only goes down.
    bool first = f == press.frame;
    // A press at frame 10 for 3 frames goes down in 10, gives nothing in 11 and goes up in 12.
    bool last = static_cast<int64_t>(f) == static_cast<int64_t>(press.frame) + press.frames - 1;
    if (!first && !last) continue;
    action.down = first;
    if (StartsWith(key, "pad")) {
      action.kind = InputAction::Kind::kPadButton;
      action.name = key.substr(3);
    } else {
      action.kind = InputAction::Kind::kKey;
      action.name = key;
    }
    actions.push_back(action);
  }
  return actions;
}

}  // namespace session
