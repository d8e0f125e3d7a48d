#include "session/session_loop.h"

namespace session {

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
    // Any press of the player's takes the game over from a replay.
    if (replay_.Playing()) {
      const bool press = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                         event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN;
      if (!press) continue;
      EndPlayback("the player took over");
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

session::FrontContext Session::KeyContext() const {
  return session::FrontContext{menu_.IsOpen(),
                               game_->CurrentScreen(*machine_) == patch::Screen::kPaused,
                               &context_.input.bindings};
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
// with the absolute pointer; the pause screen, the game's menus, the pause
// menu, the launcher and another window have it free.
void Session::HoldMouse() {
  if (!context_.window) return;
  const bool focused = (SDL_GetWindowFlags(context_.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  const bool hold =
      game_->OwnControls() && !absolute_pointer_ && focused && !menu_.IsOpen() && InPlay();
  if (hold != (SDL_GetRelativeMouseMode() == SDL_TRUE))
    SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
}

// The actions asked for during the last frames and events: the screenshot,
// the pause menu and its moves, the quick save and load, and recording.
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
  if (actions & patch::kActionRecord) ToggleRecording();
  if (menu_.IsOpen()) menu_.SetFacts(MenuFacts());
  // A headless run has no present to take the screenshot at.
  if (screenshot_pending_ && !context_.canvas) TakeScreenshot();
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
  if (live) Diagnostics(f);
  else session::ApplyPokes(m, options_.pokes, f);
  // The game's hooks read the aim of this frame: the controls' or, when an
  // automation step aimed, that one.
  game_->SetAim(m, replay_.Playing() ? replay_analog_ : context_.input.analog_aim, input.aim);
  const bool in_play = InPlay();
  m.cpu_speed = in_play ? std::max(1, options_.cpu_multiplier) : 1;
  if (keep_history_) rewind_.Keep(f, m, input);
  return in_play;
}

void Session::FrameStep() {
  AutomationRewind();
  st::Machine& m = *machine_;
  const int32_t f = frame_count_;
  for (const settings::FramePath& state : options_.save_states) {
    if (f == state.frame) SaveStateTo(state.path);
  }
  session::FrameRan(pacing_);
  // The frame's input record: the player's keys and pads, then the
  // automation's presses, through the same controls; or a replay's.
  patch::InputRecord input;
  if (replay_.Playing()) {
    ReplayFrame(input);
    if (!running_) return;
  } else {
    // While the pause menu is open the pads move in it, not in the game.
    if (menu_.IsOpen()) {
      controls_->Frame(m, {});
    } else {
      controls_->Frame(m);
      GameInput(f, controls_->Record());
    }
    game_->Frame(m, controls_->Record());
    FrontAction(session::PlayPresses(options_.presses, f, m, *controls_, KeyContext()));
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
  // A recording holds the tuning it started with; a change to it would
  // part the replay from the run, so the recording ends there, kept.
  if (replay_.Recording()) {
    const session::ReplaySetup& recorded = replay_.RecordingSetup();
    if (recorded.analog_aim != context_.input.analog_aim ||
        recorded.game_settings != game_->ReplaySettings()) {
      base::Log("recording ended: a setting it depends on changed");
      const bool saved = !replay_.StopRecording().empty();
      state_notice_.Show(saved ? "replay saved" : "could not save the replay", SDL_GetTicks64());
    }
  }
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
  // While a replay records or plays, a line says so.
  if (replay_.Recording()) add("REC");
  if (replay_.Playing()) add("REPLAY");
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

int Session::Run() {
  if (!Load()) return session::kSessionLoadFailed;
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

int RunSession(session::AppContext& context, const std::string& program, bool direct) {
  Session session(context, program, direct);
  return session.Run();
}

}  // namespace session
