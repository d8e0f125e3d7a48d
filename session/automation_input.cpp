#include "session/automation_input.h"

#include <SDL.h>

namespace session {

void PlanOwnSchemeInput(const std::vector<Press>& presses, int32_t f, MouseMotion& motion,
                        patch::InputRecord& record) {
  const OwnSchemePlan plan = PlanOwnScheme(presses, f);
  record.mouse_buttons |= plan.mouse_buttons_held;
  AddStMotion(motion, plan.mouse_dx, plan.mouse_dy);
  if (plan.pad_used) {
    record.pad = plan.pad;
    record.virtual_pad = true;
  }
  TakeWholeMotion(motion, record.mouse_dx, record.mouse_dy);
}

void PlayPresses(const std::vector<Press>& presses, int32_t f, const st::Machine& m,
                 input::Controls& controls) {
  using Kind = InputAction::Kind;
  patch::InputRecord& record = controls.Record();
  for (const InputAction& action : PlanInput(presses, f)) {
    switch (action.kind) {
      case Kind::kAim:
        record.aim = patch::Aim{true, action.aim_x, action.aim_y};
        record.Joystick(0, action.joystick);
        break;
      case Kind::kJoystick: record.Joystick(action.port, action.joystick); break;
      case Kind::kPadButton:
        controls.HostButton(m, SDL_GameControllerGetButtonFromString(action.name.c_str()),
                            action.down);
        break;
      case Kind::kKey:
        controls.HostKey(m, SDL_GetScancodeFromName(action.name.c_str()), action.down, false);
        break;
    }
  }
}

}  // namespace session
