// The game session's loop as one class, its member functions in files
// named after their concern: session.cpp the loop itself, session_start.cpp
// the start and end, rewind_steps.cpp, state_steps.cpp (states and slots),
// menu_steps.cpp (the pause menu and the screenshot), replay_steps.cpp and
// automation_steps.cpp. Private to session/.
#pragma once

#include "session/session.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "base/file_read.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/stop_signal.h"
#include "disk/depacker.h"
#include "disk/tos_program.h"
#include "game/registry.h"
#include "input/controls.h"
#include "present/canvas.h"
#include "present/crt.h"
#include "present/letterbox.h"
#include "session/automation.h"
#include "session/automation_input.h"
#include "session/context.h"
#include "session/crt_guard.h"
#include "session/front_end.h"
#include "session/host.h"
#include "session/image_files.h"
#include "session/mouse.h"
#include "session/options_screen.h"
#include "session/overlay_draw.h"
#include "session/pacing.h"
#include "session/pause_menu.h"
#include "session/press_plan.h"
#include "session/replay.h"
#include "session/rewind.h"
#include "session/run_ahead.h"
#include "session/save_notice.h"
#include "session/save_slots.h"
#include "session/save_states.h"
#include "session/session_keys.h"
#include "session/volume.h"
#include "session/window_mode.h"
#include "settings/settings.h"
#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tos/gemdos.h"
#include "tos/load_program.h"
#include "tos/saved_files.h"

namespace session {

class Session {
 public:
  Session(session::AppContext& context, const std::string& program, bool direct)
      : context_(context), options_(context.options), program_(program), direct_(direct) {
    // A replay the launcher chose plays as one named on the command line.
    if (options_.replay_path.empty()) options_.replay_path = context.replay_path;
    context.replay_path.clear();
  }

  int Run();

 private:
  bool Load();
  void Prepare();
  void Pass();
  void PollEvents();
  void FrontAction(uint16_t action);
  void FrameStep();
  void GameInput(int32_t f, patch::InputRecord& input);
  void Diagnostics(int32_t f);
  bool InPlay() const;
  bool DeliverAndKeep(int32_t f, const patch::InputRecord& input, bool live);
  void Present();
  void End();
  bool RewindTo(int32_t target);
  void AutomationRewind();
  bool RewindHeld();
  void HeldRewind(int frames);
  session::SessionParts StateParts() { return {game_.get(), frame_count_}; }
  bool SaveStateTo(const std::string& path, const session::StateMeta* meta = nullptr);
  bool LoadStateFrom(const std::string& path);
  bool LoadSlot(int slot);
  bool SaveSlot(int slot);
  bool UndoLoad();
  void AfterLoad(const session::SessionParts& parts);
  void BetweenFrames();
  void QuickState(uint16_t actions);
  session::FrontContext KeyContext() const;
  const uint32_t* ShownPicture() const { return run_ahead_.Shown(*machine_).data(); }
  // The pause menu.
  session::PauseMenu::Facts MenuFacts() const;
  void OpenMenu();
  void CloseMenu(bool resume);
  void MenuEvent(const SDL_Event& event);
  void MenuRequest(const session::PauseMenu::Request& request);
  void OpenOptions();
  void FollowSettings();
  void TakeScreenshot();
  bool StartPlayback();
  void StartRecording(const std::string& path);
  void ToggleRecording();
  void ReplayFrame(patch::InputRecord& input);
  void EndPlayback(const char* why);
  void LogLine(const std::string& line) {
    if (!line.empty()) base::Log("%s", line.c_str());
  }
  // SIGTERM or SIGINT ends the session as closing the window does.
  bool EndOnSignal() {
    const int signal_number = base::StopSignalReceived();
    if (signal_number == 0) return false;
    if (running_)
      base::Log("%s received: ending the run", base::StopSignalName(signal_number).c_str());
    result_ = session::kSessionQuit;
    running_ = false;
    stopped_by_signal_ = true;
    return true;
  }
  bool stopped_by_signal_ = false;

  session::AppContext& context_;
  // A copy: a replay sets the switches it was recorded with.
  settings::RunOptions options_;
  std::string program_;
  bool direct_;
  // The game's adapter, made afresh for each session; the hooks in the
  // machine point at it, so it outlives the machine.
  std::unique_ptr<patch::GameAdapter> game_;
  std::unique_ptr<st::Machine> machine_;
  std::optional<input::Controls> controls_;
  std::unique_ptr<session::SdlQueueOutput> audio_;
  session::SdlClock clock_;
  session::SessionPacing pacing_;
  session::SaveNotice save_notice_;
  session::CrtGuard crt_guard_;
  // Save states: which program they belong to, the line saying what a
  // quick save or load did, and the volume's line.
  st::StateIdentity identity_;
  session::StateNotice state_notice_;
  session::VolumeWatch volume_{session::VolumeSetting()};
  // Front-end actions asked for during the frames and events, done between
  // frames (BetweenFrames); the screenshot at the next present.
  uint16_t pending_actions_ = 0;
  bool screenshot_pending_ = false;
  // The moment before the last load, which "Undo load" goes back to, and
  // when (in frames run) the quick-load key last loaded: pressed again
  // within 3 s it undoes that load.
  std::vector<uint8_t> undo_state_;
  int64_t frames_run_ = 0;
  int64_t quick_loaded_at_ = -1;
  // The pause menu; the picture when it opened, the slots' thumbnail.
  session::PauseMenu menu_;
  std::vector<uint32_t> menu_picture_;
  bool window_closed_ = false;
  // Rewind and run-ahead: the kept moments and records of recent frames,
  // and the copy whose picture is shown some frames ahead.
  session::RewindHistory rewind_{session::kRewindBudget, session::kRewindMomentEvery};
  session::RunAheadControl run_ahead_;
  // The replay being recorded or played back, and whether a playback
  // parted from the machine.
  session::SessionReplay replay_;
  bool replay_analog_ = false;
  bool replay_diverged_ = false;
  std::vector<bool> rewinds_done_;  // per --rewind step
  int32_t rewind_start_ = -1;       // frame a held rewind began at; -1: none
  bool keep_history_ = false;       // a windowless run rewinds only by --rewind
  std::vector<uint32_t> watches_;
  int32_t frame_count_ = 0;
  int32_t render_shots_done_ = 0;  // render shots up to this frame are taken or passed
  int32_t settings_block_ = -1;    // frame_count_ / 50 when the settings were last looked at
  session::MouseMotion mouse_motion_;
  uint32_t mouse_presses_ = 0;  // SDL buttons pressed since the game's last frame
  uint64_t last_mouse_motion_ms_ = 0;
  bool absolute_pointer_ = false;            // the mouse_absolute setting
  bool muted_ = false;                       // the mute setting
  std::optional<SDL_Point> pointer_target_;  // the PC pointer's last place, absolute
  void AbsolutePointer();
  void HoldMouse();
  bool profiling_ = false;
  int result_ = session::kSessionQuit;
  bool running_ = true;
};

}  // namespace session
