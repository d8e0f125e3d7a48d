/*
 * Turns the planned presses of a frame into the input a player would have made. The mouse and
 * virtual pad are merged straight into the record, while keys and buttons are first offered to the
 * front end and reach the controls only when it has no action for them.
 */
#include "session/automation_input.h"

#include <SDL.h>

namespace session {

void PlanOwnSchemeInput(const std::vector<Press>& presses, int32_t f, MouseMotion& motion,
                        patch::InputRecord& record) {
  const OwnSchemePlan plan = PlanOwnScheme(presses, f);
  // Or-ing keeps the buttons the player already holds.
  record.mouse_buttons |= plan.mouse_buttons_held;
  AddStMotion(motion, plan.mouse_dx, plan.mouse_dy);
  if (plan.pad_used) {
    record.pad = plan.pad;
    record.virtual_pad = true;
  }
  // Taken last, so the motion just added counts in this frame.
  TakeWholeMotion(motion, record.mouse_dx, record.mouse_dy);
}

uint16_t PlayPresses(const std::vector<Press>& presses, int32_t f, const st::Machine& m,
                     input::Controls& controls, const FrontContext& context) {
  using Kind = InputAction::Kind;
  patch::InputRecord& record = controls.Record();
  uint16_t actions = 0;
  for (const InputAction& action : PlanInput(presses, f)) {
    switch (action.kind) {
      case Kind::kAim:
        record.aim = patch::Aim{true, action.aim_x, action.aim_y};
        record.Joystick(0, action.joystick);
        break;
      case Kind::kJoystick: record.Joystick(action.port, action.joystick); break;
      case Kind::kPadButton: {
        const int button = SDL_GameControllerGetButtonFromString(action.name.c_str());
        // Only a press can become a front-end action; a release always goes on to the controls.
        const uint16_t front = action.down ? FrontActionOfButton(button, context) : 0;
        if (front != 0) {
          actions |= front;
        } else {
          controls.HostButton(m, button, action.down);
        }
        break;
      }
      case Kind::kKey: {
        const SDL_Scancode code = SDL_GetScancodeFromName(action.name.c_str());
        // Looked up with no modifiers and as a fresh press, not a repeat.
        const uint16_t front = action.down ? FrontActionOfKey(code, 0, false, context) : 0;
        if (front != 0) {
          actions |= front;
        } else {
          controls.HostKey(m, code, action.down, false);
        }
        break;
      }
    }
  }
  return actions;
}

}  // namespace session
