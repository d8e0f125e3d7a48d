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
  // The settings file's tuning again.
  game_->HoldReplaySettings({});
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
  // The game's tuning as recorded, whatever the settings file says now.
  game_->HoldReplaySettings(setup.game_settings);
  base::Log("replaying %s: %d frames", options_.replay_path.c_str(), replay_.PlaybackFrames());
  return true;
}

// A recording starts from the present moment: from the program's start
// when no frame has run, else from a whole state of now.
void Session::StartRecording(const std::string& path) {
  session::ReplayHeader header;
  header.identity = identity_;
  header.setup = session::ReplaySetup{options_.keep_flashes, options_.entry_lane,
                                      context_.input.analog_aim, options_.cpu_multiplier,
                                      game_->ReplaySettings()};
  // The saved files a playback lays over the disk: those the game would
  // find now, which at the program's start are the ones it found.
  tos::LaySavedFiles(context_.user_dir, header.saved_files);
  // The state holds everything of the machine that its coming frames
  // depend on, so the game goes on undisturbed and a playback, which
  // loads the state into a fresh machine, meets the same machine.
  if (frame_count_ != 0)
    header.start_state = session::EncodeState(*machine_, identity_, StateParts());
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
