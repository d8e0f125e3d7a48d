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
  const uint32_t* ShownPicture() const {
    return run_ahead_.Shown(*machine_).data();
  }
  // The pause menu.
  session::PauseMenu::Facts MenuFacts() const;
  void OpenMenu();
  void CloseMenu(bool resume);
  void MenuEvent(const SDL_Event& event);
  void MenuRequest(const session::PauseMenu::Request& request);
  void OpenOptions();
  void FollowSettings();
  void TakeScreenshot();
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
  const settings::RunOptions& options_;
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
  // Rewind and run-ahead: the moments before each recent frame, and the
  // copy whose picture is shown some frames ahead.
  session::RewindHistory rewind_;
  session::RunAheadControl run_ahead_;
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

  machine_ = std::make_unique<st::Machine>();
  machine_->trace = options_.trace_tos;

  disk::DiskFiles files = context_.disk_files;
  tos::LaySavedFiles(context_.user_dir, files);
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

session::FrontContext Session::KeyContext() const {
  return session::FrontContext{menu_.IsOpen(),
                               game_->CurrentScreen(*machine_) == patch::Screen::kPaused,
                               &context_.input.bindings};
}

void Session::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    controls_->NoteDevice(event);
    if (const uint16_t action = session::FrontActionOf(event, KeyContext())) {
      FrontAction(action);
      continue;
    }
    if (menu_.IsOpen()) {
      MenuEvent(event);
      continue;
    }
    if (event.type == SDL_MOUSEMOTION) {
      if (game_->OwnControls()) {
        if (absolute_pointer_) {
          pointer_target_ = SDL_Point{event.motion.x, event.motion.y};
        } else {
          session::AddPcMotion(mouse_motion_, event.motion.xrel, event.motion.yrel,
                               game_->Scheme().pc_mouse_scale);
        }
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
  pending_actions_ |= action & ~(patch::kActionQuit | patch::kActionFullscreen | patch::kActionCrt |
                                 patch::kActionRewind);
}

// While the menu is open the game's controls get only key releases (so no
// key stays down in the ST) and pads coming and going; the mouse points at
// the menu's lines.
void Session::MenuEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: controls_->HandleEvent(event, machine_.get()); return;
    case SDL_MOUSEMOTION: {
      if (!context_.canvas || !context_.window) return;
      int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
      SDL_GetWindowSize(context_.window, &window_w, &window_h);
      context_.canvas->OutputSize(out_w, out_h);
      if (window_w <= 0 || window_h <= 0) return;
      const present::Rect view = context_.canvas->LogicalViewport();
      if (view.w <= 0 || view.h <= 0) return;
      const float px = static_cast<float>(event.motion.x) * static_cast<float>(out_w) /
                       static_cast<float>(window_w);
      const float py = static_cast<float>(event.motion.y) * static_cast<float>(out_h) /
                       static_cast<float>(window_h);
      menu_.Point((px - view.x) * 320.0f / view.w,
                  (py - view.y) * static_cast<float>(context_.display_height) / view.h,
                  context_.display_height);
      return;
    }
    default: return;
  }
}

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

// The absolute pointer: the game's pointer goes to where the PC's is in the
// picture, as ST mouse motion from where it is now.
void Session::AbsolutePointer() {
  if (!pointer_target_ || !context_.window || !context_.canvas) return;
  int gx = 0, gy = 0;
  if (!game_->PointerAt(*machine_, gx, gy)) return;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(context_.window, &ww, &wh);
  context_.canvas->OutputSize(ow, oh);
  if (ww <= 0 || wh <= 0) return;
  const present::LogicalMap map = present::MakeLogicalMap(ow, oh, 320, context_.display_height);
  const float px = (pointer_target_->x * static_cast<float>(ow) / ww - map.viewport.x) / map.sx;
  const float py = (pointer_target_->y * static_cast<float>(oh) / wh - map.viewport.y) / map.sy *
                   200.0f / static_cast<float>(context_.display_height);
  pointer_target_.reset();
  const int tx = std::clamp(static_cast<int>(px), 0, 319);
  const int ty = std::clamp(static_cast<int>(py), 0, 199);
  session::AddStMotion(mouse_motion_, static_cast<float>(tx - gx), static_cast<float>(ty - gy));
}

// A game reading the ST mouse holds the pointer in the window (relative
// mode) only while it is in play and the window has the focus, and not
// with the absolute pointer; the pause screen, menus, the launcher and
// another window have it free.
void Session::HoldMouse() {
  if (!context_.window) return;
  const bool focused = (SDL_GetWindowFlags(context_.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  const bool hold = game_->OwnControls() && !absolute_pointer_ && focused && InPlay();
  if (hold != (SDL_GetRelativeMouseMode() == SDL_TRUE))
    SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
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

bool Session::InPlay() const { return game_->CurrentScreen(*machine_) == patch::Screen::kInPlay; }

void Session::FrameStep() {
  AutomationRewind();
  st::Machine& m = *machine_;
  const int32_t f = frame_count_;
  for (const settings::FramePath& state : options_.save_states) {
    if (f == state.frame) SaveStateTo(state.path);
  }
  session::FrameRan(pacing_);
  // The frame's input record: the player's keys and pads, then the
  // automation's presses, through the same controls.
  // While the pause menu is open the pads move in it, not in the game.
  if (menu_.IsOpen()) {
    controls_->Frame(m, {});
  } else {
    controls_->Frame(m);
    GameInput(f, controls_->Record());
  }
  game_->Frame(m, controls_->Record());
  FrontAction(session::PlayPresses(options_.presses, f, m, *controls_, KeyContext()));
  const patch::InputRecord input = controls_->TakeRecord();
  patch::DeliverInput(*game_, m, input);
  Diagnostics(f);
  // The game's hooks read the aim of this frame: the controls' or, when an
  // automation step aimed, that one.
  game_->SetAim(m, context_.input.analog_aim, input.aim);

  bool in_play = InPlay();
  m.cpu_speed = in_play ? std::max(1, options_.cpu_multiplier) : 1;
  if (keep_history_) rewind_.Keep(f, m);
  const st::FrameResult ran = st::RunFrame(m);
  if (!ran.running) {
    result_ = direct_ ? session::kSessionQuit : session::kSessionBackToLauncher;
    running_ = false;
  }
  // A frame cut short by a signal is not counted.
  if (EndOnSignal()) return;
  uint32_t drawn = ran.screen_flips;
  uint32_t vbls = ran.vbl_acks;
  frame_count_ = f + 1;
  ++frames_run_;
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

// The settings as they are now: the game's own, the CRT, the aim, the
// run-ahead (unless the command line chose them), the pointer and the
// sound's mute.
void Session::FollowSettings() {
  game::ReadGameSettings(*game_);
  present::ApplyCrtSettings(context_.crt);
  if (options_.aim_mode == -1)
    context_.input.analog_aim = settings::GetSetting("analog_aim", 0) != 0;
  if (options_.run_ahead == -1) run_ahead_.Choose(session::RunAheadChoice(-1), false);
  absolute_pointer_ = settings::GetSetting("mouse_absolute", 0) != 0;
  muted_ = settings::GetSetting("mute", 0) != 0;
}

void Session::Present() {
  present::Canvas& canvas = *context_.canvas;
  // Presents with the CRT are timed until it is settled whether this
  // machine keeps up with it; not in runs taking render shots, whose
  // pictures must not depend on the machine's speed.
  const bool timed = options_.render_shots.empty() && crt_guard_.Measuring(context_.crt);
  const uint64_t started = clock_.NowNs();
  canvas.UploadFrame(run_ahead_.Shown(*machine_).data());
  canvas.Clear(present::Color{0, 0, 0, 255});
  present::DrawFrameTexture(canvas, context_.crt,
                            present::Rect{0, 0, 320, static_cast<float>(context_.display_height)});
  // The pause overlay's text, over the picture and under the render shot.
  // The game's help lines give way to the pause menu; the notices stay.
  std::optional<std::string> text = controls_->OverlayText(*machine_);
  if (menu_.IsOpen()) text.reset();
  auto add = [&text](const std::optional<std::string>& notice) {
    if (notice) text = text ? *text + "\n" + *notice : *notice;
  };
  const uint64_t now = SDL_GetTicks64();
  if (rewind_start_ >= 0)
    add(session::RewindLine(rewind_start_ - frame_count_, st::FrameRate(*machine_),
                            rewind_.Empty() || frame_count_ <= rewind_.Oldest() + 1));
  add(save_notice_.Text(now));
  add(state_notice_.Text(now));
  add(volume_.Text(now));
  add(crt_guard_.Text(context_.crt, now));
  if (menu_.IsOpen()) session::DrawPauseMenu(canvas, menu_, context_.display_height);
  if (text) session::DrawOverlay(canvas, *text, context_.display_height);
  if (screenshot_pending_) TakeScreenshot();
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
  if (new_block && settings::RereadSettingsIfChanged()) FollowSettings();
  HoldMouse();
  if (context_.window) {
    const bool full = SDL_GetWindowFlags(context_.window) & SDL_WINDOW_FULLSCREEN;
    const bool shown = session::CursorShown(full, SDL_GetTicks64(), last_mouse_motion_ms_);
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
  BetweenFrames();
  if (!running_) return;
  const uint64_t steps_started = clock_.NowNs();
  const bool rewinding = !menu_.IsOpen() && RewindHeld();
  if (rewinding) {
    HeldRewind(frames);
  } else {
    if (rewind_start_ >= 0)
      base::Log("rewound %d frames to frame %d", rewind_start_ - frame_count_, frame_count_);
    rewind_start_ = -1;
    for (int i = 0; i < frames && running_; ++i) FrameStep();
  }
  volume_.Follow(session::VolumeSetting(), SDL_GetTicks64());
  session::HandOffAudio(machine_->audio,
                        options_.wav_path.empty() ? nullptr : &context_.captured_samples,
                        audio_.get(), session::VolumeGain(muted_ ? 0 : volume_.Level()));
  run_ahead_.Pass(*machine_, frame_count_, running_ && !rewinding);
  if (!options_.headless)
    run_ahead_.Cost(static_cast<double>(clock_.NowNs() - steps_started) / 1e6 / std::max(frames, 1),
                    session::FrameTimeMs(pacing_.pacer, st::FrameRate(*machine_)));
  session::SaveViewShots(options_.view_shots, frame_count_, run_ahead_.Shown(*machine_));
  if (context_.canvas) Present();
}

// Restores the moment before frame target - 1 and runs that frame again: the
// machine is then as it was at frame `target`, with the picture the player
// saw then. The frame runs again only to remake the machine and its picture:
// what it saved stays saved and is not written again, and its sound, heard
// once, is dropped.
bool Session::RewindTo(int32_t target) {
  if (rewind_.Empty()) return false;
  target = std::max(target, rewind_.Oldest() + 1);
  if (target >= frame_count_) return false;
  st::Machine& m = *machine_;
  if (!rewind_.Restore(target - 1, m)) return false;
  std::string folder = std::move(m.tos.save_folder);
  m.tos.save_folder.clear();
  st::RunFrame(m);
  m.tos.save_folder = std::move(folder);
  m.audio.clear();
  frame_count_ = target;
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
      session::HeldActions(SDL_GetKeyboardState(nullptr), context_.input.gamepads,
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

void Session::BetweenFrames() {
  const uint16_t actions = pending_actions_;
  pending_actions_ = 0;
  if (actions & patch::kActionScreenshot) screenshot_pending_ = true;
  if (actions & patch::kActionMenu) {
    if (menu_.IsOpen()) {
      CloseMenu(true);
    } else {
      OpenMenu();
    }
  }
  constexpr uint16_t kMenuMoves = patch::kActionMenuUp | patch::kActionMenuDown |
                                  patch::kActionMenuLeft | patch::kActionMenuRight |
                                  patch::kActionMenuSelect | patch::kActionMenuBack;
  if (menu_.IsOpen() && (actions & kMenuMoves)) MenuRequest(menu_.Act(actions & kMenuMoves));
  QuickState(actions);
  if (menu_.IsOpen()) menu_.SetFacts(MenuFacts());
  // A headless run has no present to take the screenshot at.
  if (screenshot_pending_ && !context_.canvas) TakeScreenshot();
}

session::PauseMenu::Facts Session::MenuFacts() const {
  session::PauseMenu::Facts facts;
  facts.undo_available = !undo_state_.empty();
  facts.crt_available = context_.crt.available;
  facts.crt_on = context_.crt.on;
  facts.volume = session::VolumeSetting();
  for (int slot = 1; slot <= session::kSlotCount; ++slot)
    facts.slots[static_cast<size_t>(slot - 1)] =
        session::ReadSlot(session::SlotPath(context_.user_dir, program_, slot));
  return facts;
}

// The menu pauses a game in play with the game's own pause; on other
// screens the game goes on under it, without the player's input.
void Session::OpenMenu() {
  if (game_->CurrentScreen(*machine_) == patch::Screen::kInPlay)
    controls_->TapKey(game_->PauseKey());
  const uint32_t* picture = ShownPicture();
  menu_picture_.assign(picture, picture + st::kFramePixels);
  menu_.Open(MenuFacts());
  // The pointer is free to point at the menu.
  if (context_.window && game_->OwnControls()) SDL_SetRelativeMouseMode(SDL_FALSE);
  base::Log("pause menu opened");
}

void Session::CloseMenu(bool resume) {
  menu_.Close();
  if (resume && game_->CurrentScreen(*machine_) == patch::Screen::kPaused)
    controls_->TapKey(game_->ResumeKey());
  if (context_.window && game_->OwnControls()) SDL_SetRelativeMouseMode(SDL_TRUE);
  base::Log("pause menu closed");
}

// The Options entry: the options screen over the picture the menu was
// opened on, in a loop of its own while the game waits; then the session
// follows what changed and puts its picture size back (the screen may have
// changed the pixels' shape). Without a window, the menu's own page.
void Session::OpenOptions() {
  if (!context_.canvas) {
    menu_.ShowOptions();
    return;
  }
  base::Log("options opened");
  const bool open = session::RunOptionsScreen(context_, [this] {
    present::Canvas& canvas = *context_.canvas;
    canvas.SetLogicalSize(320, context_.display_height);
    canvas.UploadFrame(menu_picture_.size() == st::kFramePixels ? menu_picture_.data()
                                                                : ShownPicture());
    canvas.Clear(present::Color{0, 0, 0, 255});
    present::DrawFrameTexture(
        canvas, context_.crt, present::Rect{0, 0, 320, static_cast<float>(context_.display_height)});
  });
  base::Log("options closed");
  if (!open) {
    window_closed_ = true;
    result_ = session::kSessionQuit;
    running_ = false;
    return;
  }
  FollowSettings();
  volume_.Follow(session::VolumeSetting(), SDL_GetTicks64());
  context_.canvas->SetLogicalSize(320, context_.display_height);
  // The pointer stays free for the menu, which is still open.
  if (context_.window && game_->OwnControls()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void Session::MenuRequest(const session::PauseMenu::Request& request) {
  using Command = session::PauseMenu::Command;
  switch (request.command) {
    case Command::kNone: return;
    case Command::kResume: CloseMenu(true); return;
    case Command::kSave:
      SaveSlot(request.slot);
      menu_.Act(patch::kActionMenuBack);
      return;
    case Command::kLoad:
      if (LoadSlot(request.slot)) CloseMenu(true);
      return;
    case Command::kUndoLoad:
      if (UndoLoad()) CloseMenu(true);
      return;
    case Command::kOptions: OpenOptions(); return;
    case Command::kToggleCrt: present::ToggleCrt(context_.crt); return;
    case Command::kVolume:
      session::SetVolume(request.volume);
      volume_.Follow(session::VolumeSetting(), SDL_GetTicks64());
      return;
    case Command::kQuitToTitle:
      // The game's own quit from its pause screen: Escape there. Elsewhere
      // (the menu opened on the title) there is nothing to quit.
      if (game_->CurrentScreen(*machine_) != patch::Screen::kPaused) {
        CloseMenu(true);
        return;
      }
      CloseMenu(false);
      controls_->HostKey(*machine_, SDL_SCANCODE_ESCAPE, true, false);
      controls_->HostKey(*machine_, SDL_SCANCODE_ESCAPE, false, false);
      return;
    case Command::kBackToDisks:
      CloseMenu(false);
      base::Log("back to the disks");
      result_ = direct_ ? session::kSessionQuit : session::kSessionBackToLauncher;
      running_ = false;
      return;
  }
}

// The picture as shown (without a canvas, the machine's frame) into
// screenshots/ in the user folder.
void Session::TakeScreenshot() {
  screenshot_pending_ = false;
  std::vector<uint32_t> pixels;
  int w = 320, h = 200;
  if (!context_.canvas || !context_.canvas->ReadPixels(pixels, w, h)) {
    const uint32_t* picture = ShownPicture();
    pixels.assign(picture, picture + st::kFramePixels);
    w = 320;
    h = 200;
  }
  const std::filesystem::path folder = context_.user_dir / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  std::string stem = program_.substr(0, program_.rfind('.'));
  std::filesystem::path path = folder / (stem + "-" + stamp + ".png");
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (stem + "-" + stamp + "-" + std::to_string(n) + ".png");
  const std::vector<uint8_t> png = session::EncodePng(pixels.data(), w, h);
  if (!png.empty() && session::SaveFile(path.string(), png)) {
    base::Log("screenshot saved %s", path.string().c_str());
    state_notice_.Show("screenshot saved " + path.filename().string(), SDL_GetTicks64());
  } else {
    base::Log("could not save the screenshot %s", path.string().c_str());
    state_notice_.Show("could not save the screenshot", SDL_GetTicks64());
  }
}

void Session::End() {
  if (profiling_) session::StopProfile();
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

int Session::Run() {
  if (!Load()) return session::kSessionLoadFailed;
  Prepare();
  // A state to start from: the command line's, else the launcher's continue.
  const std::string start =
      options_.load_state_path.empty() ? context_.start_state : options_.load_state_path;
  const bool continued = !context_.start_state.empty() && options_.load_state_path.empty();
  context_.start_state.clear();
  // The launcher offers a continue once: the next closed window leaves a
  // new one.
  std::error_code ec;
  if (!start.empty() && LoadStateFrom(start) && continued) std::filesystem::remove(start, ec);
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
