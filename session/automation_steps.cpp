// The automation's part of a session's frame: the own scheme's mouse and
// virtual pad, and the pokes, dump and profile of the frame.
#include "session/session_loop.h"

namespace session {

// The host's mouse and first pad, and the automation's mouse and virtual
// pad, for the game's own scheme.
void Session::GameInput(int32_t f, patch::InputRecord& input) {
  if (!options_.headless)
    input.mouse_buttons =
        session::StMouseButtons(SDL_GetMouseState(nullptr, nullptr), mouse_presses_);
  mouse_presses_ = 0;
  AbsolutePointer();
  if (context_.input.gamepads.Count() > 0)
    input.pad = controls_->SchemePad(context_.input.gamepads.Read(0));
  session::PlanOwnSchemeInput(options_.presses, f, mouse_motion_, input);
}

void Session::Diagnostics(int32_t f) {
  session::ApplyPokes(*machine_, options_.pokes, f);
  for (const settings::FramePath& dump : options_.dumps) {
    if (f == dump.frame && session::DumpRam(*machine_, dump.path))
      base::Log("RAM dumped to %s", dump.path.c_str());
  }
  if (f == options_.profile_start) {
    session::StartProfile();
    profiling_ = true;
  }
  if (f == options_.profile_end) {
    profiling_ = false;
    if (session::FinishProfile(options_.profile_path))
      base::Log("profile written to %s", options_.profile_path.c_str());
  }
}

}  // namespace session
