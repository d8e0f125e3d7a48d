#include "session/session.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "base/stop_signal.h"
#include "disk/depacker.h"
#include "disk/tos_program.h"
#include "game/registry.h"
#include "input/controls.h"
#include "input/overlay.h"
#include "present/canvas.h"
#include "present/crt.h"
#include "session/automation.h"
#include "session/automation_input.h"
#include "session/context.h"
#include "session/crt_guard.h"
#include "session/front_end.h"
#include "session/host.h"
#include "session/image_files.h"
#include "session/mouse.h"
#include "session/overlay_draw.h"
#include "session/pacing.h"
#include "session/press_plan.h"
#include "session/replay.h"
#include "session/rewind.h"
#include "session/run_ahead.h"
#include "session/save_notice.h"
#include "session/save_states.h"
#include "session/session_keys.h"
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

namespace {

class Session {
 public:
  Session(session::AppContext& context, const std::string& program, bool direct)
      : context_(context), options_(context.options), program_(program), direct_(direct) {}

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
  void SetRunAhead(int32_t frames);
  session::SessionParts StateParts() { return {game_.get(), frame_count_}; }
  bool SaveStateTo(const std::string& path);
  bool LoadStateFrom(const std::string& path);
  void QuickState();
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
    return true;
  }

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
  // quick save or load did, and a quick save or load asked for (done
  // between frames).
  st::StateIdentity identity_;
  session::StateNotice state_notice_;
  session::FrontKey state_request_ = session::FrontKey::kNone;
  bool window_closed_ = false;
  // Rewind and run-ahead: the moments before each recent frame, and the
  // copy whose picture is shown run_ahead_frames_ ahead.
  session::RewindHistory rewind_{session::kRewindBudget, session::kRewindMomentEvery};
  session::RunAhead run_ahead_;
  // The replay being recorded or played back, and whether a playback
  // parted from the machine.
  session::SessionReplay replay_;
  bool replay_analog_ = false;
  bool replay_diverged_ = false;
  int32_t run_ahead_frames_ = 0;
  bool run_ahead_shown_ = false;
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
  bool profiling_ = false;
  int result_ = session::kSessionQuit;
  bool running_ = true;
};

bool Session::Load() {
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

  machine_ = std::make_unique<st::Machine>();
  machine_->trace = options_.trace_tos;

  disk::DiskFiles files = context_.disk_files;
  tos::LaySavedFiles(context_.user_dir, files);
  if (!tos::LoadProgram(*machine_, loaded, std::move(files), context_.user_dir.string(), error)) {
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
  if (context_.audio_device != 0) {
    SDL_ClearQueuedAudio(context_.audio_device);
    audio_ = std::make_unique<session::SdlQueueOutput>(context_.audio_device);
  }
  base::CatchStopSignals();
  session::StartPacing(pacing_, clock_.NowNs());
  // Without a presenter nothing waits for the display.
  pacing_.pacer.swap_interval_set = context_.canvas && context_.canvas->VsyncAccepted();
  // A game reading the ST mouse holds the pointer in the window.
  if (context_.window && game_->OwnControls()) SDL_SetRelativeMouseMode(SDL_TRUE);
  watches_ = session::UsableWatches(options_.watches);
  rewind_.Clear();
  rewinds_done_.assign(options_.rewinds.size(), false);
  keep_history_ = !options_.headless || !options_.rewinds.empty();
  rewind_start_ = -1;
  SetRunAhead(options_.run_ahead >= 0 ? options_.run_ahead
                                      : static_cast<int32_t>(settings::GetSetting("run_ahead", 0)));
  frame_count_ = 0;
  settings_block_ = -1;
  mouse_motion_ = {};
  mouse_presses_ = 0;
  result_ = session::kSessionQuit;
  running_ = true;
}

void Session::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (const uint16_t action = session::FrontActionOf(event)) {
      FrontAction(action);
      continue;
    }
    // Any press of the player's takes the game over from a replay.
    if (replay_.Playing()) {
      const bool press = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                         event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN;
      if (!press) continue;
      EndPlayback("the player took over");
    }
    if (event.type == SDL_MOUSEMOTION) {
      if (game_->OwnControls()) {
        session::AddPcMotion(mouse_motion_, event.motion.xrel, event.motion.yrel);
        continue;
      }
      // The cursor follows at the end of the events (Pass).
      last_mouse_motion_ms_ = SDL_GetTicks64();
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && game_->OwnControls())
      mouse_presses_ |= SDL_BUTTON(event.button.button);
    controls_->HandleEvent(event, machine_.get());
  }
}

// The front end's own actions go into the frame's record too, so the
// record holds all of the frame's input.
void Session::FrontAction(uint16_t action) {
  controls_->Record().actions |= action;
  if (action & patch::kActionQuit) {
    window_closed_ = true;
    result_ = session::kSessionQuit;
    running_ = false;
  }
  if (action & patch::kActionFullscreen) session::ToggleFullscreen(context_);
  if (action & patch::kActionCrt) present::ToggleCrt(context_.crt);
  if (action & patch::kActionQuickSave) state_request_ = session::FrontKey::kQuickSave;
  if (action & patch::kActionQuickLoad) state_request_ = session::FrontKey::kQuickLoad;
  if (action & patch::kActionRecord) ToggleRecording();
}

// The host's mouse and first pad, and the automation's mouse and virtual
// pad, for the game's own scheme.
void Session::GameInput(int32_t f, patch::InputRecord& input) {
  if (!options_.headless)
    input.mouse_buttons =
        session::StMouseButtons(SDL_GetMouseState(nullptr, nullptr), mouse_presses_);
  mouse_presses_ = 0;
  if (context_.input.gamepads.Count() > 0) input.pad = context_.input.gamepads.Read(0);
  session::PlanOwnSchemeInput(options_.presses, f, mouse_motion_, input);
}

void Session::Diagnostics(int32_t f) {
  session::ApplyPokes(*machine_, options_.pokes, f);
  if (f == options_.dump_frame && session::DumpRam(*machine_, options_.dump_path))
    base::Log("RAM dumped to %s", options_.dump_path.c_str());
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

bool Session::InPlay() const { return game_->CurrentScreen(*machine_) == patch::Screen::kInPlay; }

// Frame f's record into the game and the machine, the pokes (and, `live`,
// the other diagnostics), the aim and CPU speed of the frame, and the record
// (with the moment when one is due) to the rewind history: the same steps
// whether the frame runs for the first time or again after a rewind.
// Whether the game is in play.
bool Session::DeliverAndKeep(int32_t f, const patch::InputRecord& input, bool live) {
  st::Machine& m = *machine_;
  patch::DeliverInput(*game_, m, input);
  if (live)
    Diagnostics(f);
  else
    session::ApplyPokes(m, options_.pokes, f);
  // The game's hooks read the aim of this frame: the controls' or, when an
  // automation step aimed, that one.
  game_->SetAim(replay_.Playing() ? replay_analog_ : context_.input.analog_aim, input.aim);
  const bool in_play = InPlay();
  m.cpu_speed = in_play ? std::max(1, options_.cpu_multiplier) : 1;
  if (keep_history_)
    rewind_.Keep(f, m, rewind_.MomentDue(f) ? game_->Capture() : session::AdaptationState{},
                 input);
  return in_play;
}

void Session::FrameStep() {
  AutomationRewind();
  st::Machine& m = *machine_;
  const int32_t f = frame_count_;
  if (f == options_.save_state_frame) SaveStateTo(options_.save_state_path);
  session::FrameRan(pacing_);
  // The frame's input record: the player's keys and pads, then the
  // automation's presses, through the same controls; or a replay's.
  patch::InputRecord input;
  if (replay_.Playing()) {
    ReplayFrame(input);
    if (!running_) return;
  } else {
    controls_->Frame(m);
    GameInput(f, controls_->Record());
    game_->Frame(m, controls_->Record());
    session::PlayPresses(options_.presses, f, m, *controls_);
    input = controls_->TakeRecord();
  }
  replay_.Record(input);
  const bool in_play = DeliverAndKeep(f, input, true);
  const st::FrameResult ran = st::RunFrame(m);
  if (!ran.running) {
    result_ = direct_ ? session::kSessionQuit : session::kSessionBackToLauncher;
    running_ = false;
  }
  // A frame cut short by a signal is not counted.
  if (EndOnSignal()) return;
  if (!replay_.FrameRan(m)) {
    base::Log("replay diverged at frame %d", f + 1);
    replay_diverged_ = true;
    EndPlayback(nullptr);
    if (options_.headless) {
      result_ = session::kSessionLoadFailed;
      running_ = false;
    }
  }
  uint32_t drawn = ran.screen_flips;
  uint32_t vbls = ran.vbl_acks;
  frame_count_ = f + 1;
  save_notice_.Take(m.tos.save_reports, SDL_GetTicks64());

  if (!watches_.empty() && frame_count_ % 10 == 0)
    base::Log("frame %d:%s", frame_count_, session::WatchValues(m, watches_).c_str());
  LogLine(session::CountPlayFrame(pacing_.play, frame_count_, in_play, drawn, vbls));
  game_->FrameDone(m, frame_count_);
  auto shot = options_.shots.find(frame_count_);
  if (shot != options_.shots.end() && session::SaveFrameShot(m, shot->second))
    base::Log("screenshot %s", shot->second.c_str());
  if (options_.frames != 0 && frame_count_ >= options_.frames) {
    result_ = session::kSessionQuit;
    running_ = false;
  }
}

void Session::Present() {
  present::Canvas& canvas = *context_.canvas;
  // Presents with the CRT are timed until it is settled whether this
  // machine keeps up with it; not in runs taking render shots, whose
  // pictures must not depend on the machine's speed.
  const bool timed = options_.render_shots.empty() && crt_guard_.Measuring(context_.crt);
  const uint64_t started = clock_.NowNs();
  canvas.UploadFrame(run_ahead_shown_ ? run_ahead_.Picture().data() : machine_->frame.data());
  canvas.Clear(present::Color{0, 0, 0, 255});
  present::DrawFrameTexture(canvas, context_.crt,
                            present::Rect{0, 0, 320, static_cast<float>(context_.display_height)});
  // The pause overlay's text, over the picture and under the render shot.
  std::optional<std::string> text = controls_->OverlayText(*machine_);
  if (std::optional<std::string> notice = save_notice_.Text(SDL_GetTicks64()))
    text = text ? *text + "\n" + *notice : *notice;
  if (std::optional<std::string> notice = state_notice_.Text(SDL_GetTicks64()))
    text = text ? *text + "\n" + *notice : *notice;
  if (std::optional<std::string> notice = crt_guard_.Text(context_.crt, SDL_GetTicks64()))
    text = text ? *text + "\n" + *notice : *notice;
  if (text) session::DrawOverlay(canvas, *text, context_.display_height);
  if (timed) {
    // To the finished picture: the swap may wait for the display.
    canvas.Finish();
    const double cost_ms = static_cast<double>(clock_.NowNs() - started) / 1e6;
    LogLine(
        crt_guard_.Presented(context_.crt, {SDL_GetTicks64(), cost_ms}, st::FrameRate(*machine_)));
  }
  // A pass may run several frames before it presents: a shot asked for at
  // a frame the pass stepped over is taken at this present, the first one
  // showing that frame's outcome, rather than never.
  auto shot = options_.render_shots.upper_bound(render_shots_done_);
  const auto shots_end = options_.render_shots.upper_bound(frame_count_);
  for (; shot != shots_end; ++shot) session::SaveShot(canvas, shot->second);
  render_shots_done_ = std::max(render_shots_done_, frame_count_);
  canvas.Present();
  const uint64_t presented = clock_.NowNs();
  session::PresentDone(pacing_.pacer, presented);
  LogLine(session::CountPresent(pacing_.timing, presented));
}

void Session::Pass() {
  PollEvents();
  EndOnSignal();
  if (running_ && (controls_->QuitRequested() || game_->QuitRequested())) {
    result_ = direct_ ? session::kSessionQuit : session::kSessionBackToLauncher;
    running_ = false;
  }
  if (!running_) return;
  // The settings file is looked at once in every 50 frames. A pass may run
  // up to three frames and step over a multiple of 50, so what counts is
  // entering a new block of 50 frames, not landing on its first frame.
  bool new_block = frame_count_ / 50 != settings_block_;
  settings_block_ = frame_count_ / 50;
  if (new_block && settings::RereadSettingsIfChanged()) {
    game::ReadGameSettings(*game_);
    present::ApplyCrtSettings(context_.crt);
    if (options_.aim_mode == -1)
      context_.input.analog_aim = settings::GetSetting("analog_aim", 0) != 0;
    if (options_.run_ahead == -1)
      SetRunAhead(static_cast<int32_t>(settings::GetSetting("run_ahead", 0)));
  }
  if (context_.window) {
    const bool full = SDL_GetWindowFlags(context_.window) & SDL_WINDOW_FULLSCREEN;
    const bool shown = session::MainGameCursorShown(full, SDL_GetTicks64(), last_mouse_motion_ms_);
    if (shown != (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE))
      SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }
  int frames = 1;
  if (!options_.headless) {
    session::PaceResult pace = session::Pace(pacing_.pacer, clock_, st::FrameRate(*machine_),
                                             session::DisplayRate(context_.window));
    LogLine(pace.log_line);
    if (pace.waited) return;
    frames = pace.frames;
  }
  QuickState();
  const bool rewinding = RewindHeld();
  if (rewinding) {
    HeldRewind(frames);
  } else {
    if (rewind_start_ >= 0)
      base::Log("rewound %d frames to frame %d", rewind_start_ - frame_count_, frame_count_);
    rewind_start_ = -1;
    for (int i = 0; i < frames && running_; ++i) FrameStep();
  }
  session::HandOffAudio(machine_->audio,
                        options_.wav_path.empty() ? nullptr : &context_.captured_samples,
                        audio_.get());
  run_ahead_shown_ = running_ && !rewinding && run_ahead_frames_ > 0 &&
                     run_ahead_.Run(*machine_, run_ahead_frames_, game_.get());
  if (context_.canvas) Present();
}

void Session::SetRunAhead(int32_t frames) {
  frames = std::clamp(frames, 0, 2);
  if (frames > 0 && frames != run_ahead_frames_) base::Log("run-ahead %d frames", frames);
  run_ahead_frames_ = frames;
}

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
  session::AdaptationState adaptations;
  if (!rewind_.Restore(moment, m, adaptations)) return false;
  game_->Restore(adaptations);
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
  const uint16_t held =
      session::HeldActions(SDL_GetKeyboardState(nullptr), context_.input.gamepads);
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
  if (why)
    base::Log("replay ended after %d frames: %s", replay_.Played(), why);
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
  if (frame_count_ != 0) header.start_state = session::EncodeState(*machine_, identity_, StateParts());
  replay_.StartRecording(path, std::move(header));
}

void Session::ToggleRecording() {
  if (replay_.Recording()) {
    const bool saved = !replay_.StopRecording().empty();
    state_notice_.Show(saved ? "replay saved" : "could not save the replay", SDL_GetTicks64());
    return;
  }
  StartRecording(session::ReplayPathNow(context_.user_dir.string(), program_));
  state_notice_.Show("recording", SDL_GetTicks64());
}

void Session::End() {
  if (profiling_) session::StopProfile();
  replay_.StopRecording();
  if (replay_.Playing() && options_.headless && !replay_diverged_)
    base::Log("replay verified: %d frames", replay_.Played());
  if (context_.window) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (context_.audio_device != 0) SDL_ClearQueuedAudio(context_.audio_device);
  base::ReleaseStopSignals();
  base::Log("%s ended after %d frames", program_.c_str(), frame_count_);
  // Closing the window leaves a state the launcher offers to continue from.
  if (window_closed_ && !machine_->stopped)
    SaveStateTo(session::ResumeStatePath(context_.user_dir, program_).string());
  // What the game wrote and has not closed, and what failed to save before.
  tos::SaveUnsavedFiles(*machine_);
  for (const std::string& name : machine_->tos.unsaved)
    base::Log("could not save %s: its last contents are lost", name.c_str());
  st::SetCurrentMachine(nullptr);
  machine_.reset();
}

int Session::Run() {
  if (!Load()) return session::kSessionLoadFailed;
  if (!options_.replay_path.empty() && !StartPlayback()) {
    st::SetCurrentMachine(nullptr);
    machine_.reset();
    return session::kSessionLoadFailed;
  }
  Prepare();
  if (replay_.Playing()) {
    // A replay starts where its recording did.
    const std::vector<uint8_t>& state = replay_.PlaybackHeader().start_state;
    std::string error;
    session::SessionParts parts = StateParts();
    if (!state.empty() &&
        !session::ApplyState(state.data(), state.size(), identity_, *machine_, parts, error)) {
      base::Log("replay refused %s: its start: %s", options_.replay_path.c_str(), error.c_str());
      replay_.StopPlayback();
      End();
      return session::kSessionLoadFailed;
    }
    if (!state.empty()) frame_count_ = parts.frame;
  } else {
    // A state to start from: the command line's, else the launcher's continue.
    const std::string start =
        options_.load_state_path.empty() ? context_.start_state : options_.load_state_path;
    const bool continued = !context_.start_state.empty() && options_.load_state_path.empty();
    // The launcher offers a continue once: the next closed window leaves a
    // new one.
    std::error_code ec;
    if (!start.empty() && LoadStateFrom(start) && continued) std::filesystem::remove(start, ec);
  }
  context_.start_state.clear();
  if (!options_.record_path.empty()) StartRecording(options_.record_path);
  // Shots of frames before the one the session starts from show nothing of it.
  render_shots_done_ = frame_count_;
  while (running_) Pass();
  End();
  return result_;
}

}  // namespace

namespace session {

int RunSession(session::AppContext& context, const std::string& program, bool direct) {
  Session session(context, program, direct);
  return session.Run();
}

}  // namespace session
