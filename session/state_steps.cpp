// The session's save states: writing and loading one, and the quick save
// and load keys, done between frames.
#include "session/session_loop.h"

namespace session {

bool Session::SaveStateTo(const std::string& path) {
  std::string error;
  if (!session::SaveState(path, *machine_, identity_, StateParts(), error)) {
    base::Log("could not save state %s: %s", path.c_str(), error.c_str());
    return false;
  }
  base::Log("state saved %s", path.c_str());
  return true;
}

// A refused state changes nothing: the game goes on where it was.
bool Session::LoadStateFrom(const std::string& path) {
  std::string error;
  session::SessionParts parts = StateParts();
  if (!session::LoadState(path, identity_, *machine_, parts, error)) {
    base::Log("state refused %s: %s", path.c_str(), error.c_str());
    state_notice_.Show(session::RefusedLine(error), SDL_GetTicks64());
    return false;
  }
  base::Log("state loaded %s", path.c_str());
  // Machine frame numbers go on from the state's; the moments kept for
  // rewinding belong to the time before it.
  frame_count_ = parts.frame;
  settings_block_ = -1;
  rewind_.Clear();
  replay_.StopRecording();
  return true;
}

void Session::QuickState() {
  const session::FrontKey request = state_request_;
  state_request_ = session::FrontKey::kNone;
  const std::string path = session::QuickStatePath(context_.user_dir, program_).string();
  if (request == session::FrontKey::kQuickSave) {
    state_notice_.Show(SaveStateTo(path) ? "state saved" : "could not save the state",
                       SDL_GetTicks64());
  } else if (request == session::FrontKey::kQuickLoad) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      state_notice_.Show("no quick save yet", SDL_GetTicks64());
    } else if (LoadStateFrom(path)) {
      state_notice_.Show("state loaded", SDL_GetTicks64());
      if (audio_) audio_->Clear();
    }
  }
}

}  // namespace session
