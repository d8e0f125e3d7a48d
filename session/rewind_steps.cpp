// The session's rewind steps: going back to a kept frame, the automation's
// --rewind steps and the held rewind key.
#include "session/session_loop.h"

namespace session {

// Restores the kept moment at or before frame target - 1 and runs the frames
// from it to target - 1 again with their recorded input: the machine is then
// as it was at frame `target`, with the picture the player saw then. The
// frames run again only to remake the machine and its picture: what they
// saved stays saved and is not written again, and their sound, heard once,
// is dropped.
bool Session::RewindTo(int32_t target) {
  if (rewind_.Empty()) return false;
  target = std::max(target, rewind_.Oldest() + 1);
  if (target >= frame_count_) return false;
  const int32_t moment = rewind_.MomentAtOrBefore(target - 1);
  if (moment < 0) return false;
  // The records after the moment, read before the restore drops them.
  std::vector<patch::InputRecord> records(static_cast<size_t>(target - 1 - moment));
  for (int32_t f = moment + 1; f < target; ++f) {
    if (!rewind_.RecordOf(f, records[static_cast<size_t>(f - moment - 1)])) return false;
  }
  st::Machine& m = *machine_;
  if (!rewind_.Restore(moment, m)) return false;
  std::string folder = std::move(m.tos.save_folder);
  m.tos.save_folder.clear();
  st::RunFrame(m);
  for (int32_t f = moment + 1; f < target; ++f) {
    const patch::InputRecord& input = records[static_cast<size_t>(f - moment - 1)];
    game_->Frame(m, input);
    DeliverAndKeep(f, input, false);
    st::RunFrame(m);
  }
  m.tos.save_folder = std::move(folder);
  m.audio.clear();
  frame_count_ = target;
  // What was recorded went on past this frame.
  replay_.StopRecording();
  return true;
}

// --rewind=F:N, once each: machine frame numbers move back with a rewind,
// so frame F comes round again.
void Session::AutomationRewind() {
  for (size_t i = 0; i < options_.rewinds.size(); ++i) {
    const settings::RewindStep& step = options_.rewinds[i];
    if (rewinds_done_[i] || step.frame != frame_count_) continue;
    rewinds_done_[i] = true;
    const int32_t from = frame_count_;
    if (RewindTo(from - step.frames))
      base::Log("rewound %d frames to frame %d", from - frame_count_, frame_count_);
  }
}

// End on the keyboard or Guide on a pad, while held.
bool Session::RewindHeld() {
  if (options_.headless) return false;
  const uint16_t held = session::HeldActions(SDL_GetKeyboardState(nullptr), context_.input.gamepads,
                                             context_.input.bindings);
  controls_->Record().actions |= held;
  return (held & patch::kActionRewind) != 0;
}

// Steps back as many frames as the pace would have run: rewinding goes at
// play speed, silently.
void Session::HeldRewind(int frames) {
  if (rewind_start_ < 0) {
    rewind_start_ = frame_count_;
    // What is queued is the sound of the moments being taken back.
    if (audio_) audio_->Clear();
  }
  for (int i = 0; i < frames; ++i) session::FrameRan(pacing_);
  RewindTo(frame_count_ - frames);
}

}  // namespace session
