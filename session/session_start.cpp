// A session's start and end: the program read and loaded, the machine and
// the front end set up, and what a session leaves behind when it ends.
#include "session/session_loop.h"

namespace session {

bool Session::Load() {
  session::RemoveSaveLeftovers(context_.user_dir);
  game_ = game::SessionAdapter(program_);
  disk::LoadedProgram loaded;
  std::string error;
  bool parsed = false;
  auto file = context_.disk_files.find(program_);
  if (file != context_.disk_files.end()) {
    parsed = game_->ReadProgram(file->second, loaded, error);
  }
  if (!parsed) {
    if (error.empty()) error = program_ + " not found on the disk";
    std::string text = context_.disk_path + ":\n" + error;
    base::Log("%s", text.c_str());
    // A windowless run has no one to click a message box away.
    if (!options_.headless)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvex", text.c_str(), context_.window);
    return false;
  }
  identity_ = session::IdentityOf(program_, file->second);
  base::Log("starting %s: %zu bytes, %zu relocations", program_.c_str(), loaded.image.size(),
            loaded.relocations.size());
  // A replay brings the saved files its recording started with.
  if (!options_.replay_path.empty() && !StartPlayback()) return false;

  machine_ = std::make_unique<st::Machine>();
  machine_->trace = options_.trace_tos;

  disk::DiskFiles files = context_.disk_files;
  if (replay_.Playing()) {
    for (const auto& [name, contents] : replay_.PlaybackHeader().saved_files)
      files[name] = contents;
  } else {
    tos::LaySavedFiles(context_.user_dir, files);
  }
  if (!tos::LoadProgram(*machine_, loaded, std::move(files), base::PathText(context_.user_dir),
                        error)) {
    base::Log("load failed: %s", error.c_str());
    st::SetCurrentMachine(nullptr);
    machine_.reset();
    return false;
  }
  return true;
}

void Session::Prepare() {
  controls_.emplace(context_.input, game_.get());
  game_->Install(*machine_, patch::Switches{options_.keep_flashes, options_.entry_lane});
  st::SetSampleRate(machine_->ym, st::kAudioSampleRate);
  base::Log("analog aim %s, cpu speed during play x%d", context_.input.analog_aim ? "on" : "off",
            options_.cpu_multiplier);
  if (context_.canvas) context_.canvas->SetLogicalSize(320, context_.display_height);
  session::NameWindow(context_, context_.demo ? game_->Page().demo_title : game_->Page().title);
  if (context_.audio_device != 0) {
    SDL_ClearQueuedAudio(context_.audio_device);
    audio_ = std::make_unique<session::SdlQueueOutput>(context_.audio_device);
  }
  base::CatchStopSignals();
  session::StartPacing(pacing_, clock_.NowNs());
  // Without a presenter nothing waits for the display.
  pacing_.pacer.swap_interval_set = context_.canvas && context_.canvas->VsyncAccepted();
  absolute_pointer_ = settings::GetSetting("mouse_absolute", 0) != 0;
  muted_ = settings::GetSetting("mute", 0) != 0;
  pointer_target_.reset();
  watches_ = session::UsableWatches(options_.watches);
  rewind_.Clear();
  rewinds_done_.assign(options_.rewinds.size(), false);
  keep_history_ = !options_.headless || !options_.rewinds.empty();
  rewind_start_ = -1;
  run_ahead_.Choose(session::RunAheadChoice(options_.run_ahead), true);
  frame_count_ = 0;
  settings_block_ = -1;
  mouse_motion_ = {};
  mouse_presses_ = 0;
  result_ = session::kSessionQuit;
  running_ = true;
}

void Session::End() {
  if (profiling_) session::StopProfile();
  replay_.StopRecording();
  if (replay_.Playing() && options_.headless && !replay_diverged_)
    base::Log("replay verified: %d frames", replay_.Played());
  if (context_.window) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (context_.audio_device != 0) SDL_ClearQueuedAudio(context_.audio_device);
  base::Log("%s ended after %d frames", program_.c_str(), frame_count_);
  // Closing the window, or a logout or shutdown asking the program to end,
  // leaves a state the launcher offers to continue from. A frame a signal
  // cut short is kept as it stands: the next frame goes on from that cycle.
  if ((window_closed_ || stopped_by_signal_) && !machine_->stopped)
    SaveStateTo(session::ResumeStatePath(context_.user_dir, program_).string());
  // What the game wrote and has not closed, and what failed to save before.
  tos::SaveUnsavedFiles(*machine_);
  for (const std::string& name : machine_->tos.unsaved)
    base::Log("could not save %s: its last contents are lost", name.c_str());
  st::SetCurrentMachine(nullptr);
  machine_.reset();
}

}  // namespace session
