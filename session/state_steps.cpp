// The session's save states: writing and loading one, the slots, undoing a
// load, and the quick save and load keys, done between frames.
#include "session/session_loop.h"

namespace session {

bool Session::SaveStateTo(const std::string& path, const session::StateMeta* meta) {
  std::string error;
  session::SessionParts parts = StateParts();
  parts.meta = meta;
  if (!session::SaveState(path, *machine_, identity_, parts, error)) {
    base::Log("could not save state %s: %s", path.c_str(), error.c_str());
    return false;
  }
  base::Log("state saved %s", path.c_str());
  return true;
}

// A refused state changes nothing: the game goes on where it was. A load
// keeps the moment before it first, for "Undo load".
bool Session::LoadStateFrom(const std::string& path) {
  std::string error;
  std::vector<uint8_t> before = session::EncodeState(*machine_, identity_, StateParts());
  session::SessionParts parts = StateParts();
  if (!session::LoadState(path, identity_, *machine_, parts, error)) {
    base::Log("state refused %s: %s", path.c_str(), error.c_str());
    state_notice_.Show(session::RefusedLine(session::NamingGames(error, context_.demo)),
                       SDL_GetTicks64());
    return false;
  }
  base::Log("state loaded %s", path.c_str());
  undo_state_ = std::move(before);
  AfterLoad(parts);
  return true;
}

// Machine frame numbers go on from the state's; the moments kept for
// rewinding belong to the time before it.
void Session::AfterLoad(const session::SessionParts& parts) {
  frame_count_ = parts.frame;
  settings_block_ = -1;
  rewind_.Clear();
  if (audio_) audio_->Clear();
  // What was recorded does not lead to the state loaded.
  replay_.StopRecording();
}

// Back to the moment before the last load; the moment undone is kept in
// its place, so a second undo takes the load again.
bool Session::UndoLoad() {
  if (undo_state_.empty()) return false;
  std::vector<uint8_t> now = session::EncodeState(*machine_, identity_, StateParts());
  session::SessionParts parts = StateParts();
  std::string error;
  if (!session::ApplyState(undo_state_.data(), undo_state_.size(), identity_, *machine_, parts,
                           error)) {
    base::Log("could not undo the load: %s", error.c_str());
    return false;
  }
  base::Log("load undone");
  undo_state_ = std::move(now);
  AfterLoad(parts);
  state_notice_.Show("load undone", SDL_GetTicks64());
  return true;
}

bool Session::SaveSlot(int slot) {
  // The slot's picture: the game as it was when the menu opened, before
  // its own pause screen came up.
  const uint32_t* picture = menu_picture_.size() == st::kFramePixels && menu_.IsOpen()
                                ? menu_picture_.data()
                                : ShownPicture();
  const session::StateMeta meta =
      session::MetaOf(picture,
                      std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count(),
                      static_cast<uint32_t>(std::max(0, frame_count_)) * 20u);
  const bool saved =
      SaveStateTo(session::SlotPath(context_.user_dir, program_, slot).string(), &meta);
  state_notice_.Show(saved ? "state saved in slot " + std::to_string(slot)
                           : std::string("could not save the state"),
                     SDL_GetTicks64());
  return saved;
}

bool Session::LoadSlot(int slot) {
  const std::string path = session::SlotPath(context_.user_dir, program_, slot).string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    state_notice_.Show(
        slot == 1 ? "no quick save yet" : "slot " + std::to_string(slot) + " is empty",
        SDL_GetTicks64());
    return false;
  }
  if (!LoadStateFrom(path)) return false;
  state_notice_.Show("state loaded from slot " + std::to_string(slot), SDL_GetTicks64());
  return true;
}

// The quick save and load use slot 1; the quick-load key pressed again
// within 3 s (150 frames run) of its load undoes it.
void Session::QuickState(uint16_t actions) {
  if (actions & patch::kActionQuickSave) SaveSlot(1);
  if (actions & patch::kActionQuickLoad) {
    if (quick_loaded_at_ >= 0 && frames_run_ - quick_loaded_at_ < 150 && !undo_state_.empty()) {
      UndoLoad();
      quick_loaded_at_ = -1;
    } else if (LoadSlot(1)) {
      quick_loaded_at_ = frames_run_;
    }
  }
}

}  // namespace session
