// The session's replays: a replay's records in place of the player's,
// starting and ending a playback, and recording.
#include "session/session_loop.h"

namespace session {

// The replay's record for this frame, in place of the player's and the
// automation's; the controls' own record of the frame is dropped. A played
// out replay ends a windowless run, and hands a window's game to the player.
void Session::ReplayFrame(patch::InputRecord& input) {
  controls_->TakeRecord();
  if (!replay_.NextRecord(input)) {
    if (options_.headless) {
      running_ = false;
      return;
    }
    EndPlayback("played out");
    controls_->Frame(*machine_);
    input = controls_->TakeRecord();
  }
  game_->Frame(*machine_, input);
}

void Session::EndPlayback(const char* why) {
  if (!replay_.Playing()) return;
  if (why) base::Log("replay ended after %d frames: %s", replay_.Played(), why);
  replay_.StopPlayback();
}

// The replay named on the command line, checked and with the setup it was
// recorded with; its starting state goes in at the start (Run).
bool Session::StartPlayback() {
  std::string error;
  if (!replay_.OpenPlayback(options_.replay_path, identity_, error)) {
    base::Log("replay refused %s: %s", options_.replay_path.c_str(), error.c_str());
    return false;
  }
  const session::ReplaySetup& setup = replay_.PlaybackHeader().setup;
  options_.keep_flashes = setup.keep_flashes;
  options_.entry_lane = setup.entry_lane;
  options_.cpu_multiplier = setup.cpu_multiplier;
  replay_analog_ = setup.analog_aim;
  base::Log("replaying %s: %d frames", options_.replay_path.c_str(), replay_.PlaybackFrames());
  return true;
}

// A recording starts from the present moment: from the program's start
// when no frame has run, else from a whole state of now.
void Session::StartRecording(const std::string& path) {
  session::ReplayHeader header;
  header.identity = identity_;
  header.setup = session::ReplaySetup{options_.keep_flashes, options_.entry_lane,
                                      context_.input.analog_aim, options_.cpu_multiplier};
  // The saved files a playback lays over the disk: those the game would
  // find now, which at the program's start are the ones it found.
  tos::LaySavedFiles(context_.user_dir, header.saved_files);
  if (frame_count_ != 0) {
    header.start_state = session::EncodeState(*machine_, identity_, StateParts());
    // The game goes on from the state as the replay will start from it: a
    // running machine holds more than a state keeps (what is mid-way
    // inside the chips between frames), and a playback must meet the same.
    std::string error;
    session::SessionParts parts = StateParts();
    if (!session::ApplyState(header.start_state.data(), header.start_state.size(), identity_,
                             *machine_, parts, error)) {
      base::Log("could not start recording %s: %s", path.c_str(), error.c_str());
      return;
    }
    rewind_.Clear();
  }
  replay_.StartRecording(path, std::move(header));
}

void Session::ToggleRecording() {
  if (replay_.Recording()) {
    const bool saved = !replay_.StopRecording().empty();
    state_notice_.Show(saved ? "replay saved" : "could not save the replay", SDL_GetTicks64());
    return;
  }
  StartRecording(session::ReplayPathNow(base::PathText(context_.user_dir), program_));
  state_notice_.Show("recording", SDL_GetTicks64());
}

}  // namespace session
