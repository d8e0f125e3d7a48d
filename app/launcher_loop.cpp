#include "app/launcher_loop.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/launcher_pacing.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/stop_signal.h"
#include "input/controls.h"
#include "launcher/launcher.h"
#include "present/crt.h"
#include "session/context.h"
#include "session/front_end.h"
#include "session/host.h"
#include "session/options_screen.h"
#include "session/replay_file.h"
#include "session/save_states.h"
#include "session/window_mode.h"
#include "session/session.h"
#include "settings/settings.h"

namespace app {

namespace {

// A scripted press as the gamepad event a real press gives, every other
// field zero.
SDL_Event ScriptedButton(const std::string& name) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  // SDL answers -1 for a name it does not know, which becomes 255 here and matches no SDL button.
  event.cbutton.button = static_cast<uint8_t>(SDL_GameControllerGetButtonFromString(name.c_str()));
  return event;
}

enum class VisitEnd { kQuit, kStartGame };

constexpr const char* kLastCardSetting = "last_card";

}  // namespace

int RunLauncherLoop(session::AppContext& context) {
  const settings::RunOptions& options = context.options;
  present::Canvas& canvas = *context.canvas;
  const bool scripted = options.launcher_frames != 0 || !options.launcher_shots.empty() ||
                        !options.launcher_presses.empty();
  session::SdlClock clock;
  // Scripted runs keep the quit window on their own steady time too.
  uint64_t scripted_ms = 0;
  launcher::CrtSwitch crt{[&context] { return present::CrtAvailable(context.crt); },
                          [&context] { return present::CrtActive(context.crt); },
                          [&context] { present::ToggleCrt(context.crt); }};
  launcher::Launcher title(canvas, std::move(crt),
                           [&] { return scripted ? scripted_ms : input::SdlTicks(); });
  title.SetDemo(context.demo);
  // The help pages name the keys and buttons bound now, also after the
  // options screen changed them.
  title.SetBindings(context.input.bindings.Lookup());
  title.SetNotice(context.launcher_notice);
  // The card of the game played last, so its continue line shows at once.
  title.Reset(settings::GetSetting(kLastCardSetting, 0) == 1 ? 1 : 0);
  LauncherPacer pacer =
      StartLauncherPacing(session::DisplayRate(context.window), canvas.VsyncAccepted());

  for (;;) {
    // A session leaves its letterboxed picture size and its title behind.
    canvas.SetLogicalSize(0, 0);
    session::NameWindow(context, "");
    // A game whose window was closed left a state to continue from.
    for (int card = 0; card < 2; ++card) {
      std::error_code missing;
      title.SetResumable(
          card, std::filesystem::is_regular_file(
                    session::ResumeStatePath(context.user_dir,
                                             launcher::Cards()[static_cast<size_t>(card)].program),
                    missing));
    }
    // The recordings of each game to watch.
    std::array<std::vector<std::string>, 2> replays;
    for (size_t card = 0; card < 2; ++card) {
      replays[card] =
          session::ListReplays(base::PathText(context.user_dir), launcher::Cards()[card].program);
      std::vector<std::string> labels;
      for (const std::string& path : replays[card])
        labels.push_back(
            launcher::ReplayLabel(base::PathText(base::PathFromText(path).filename())));
      title.SetReplays(static_cast<int>(card), std::move(labels));
    }
    uint64_t t0 = clock.NowNs();
    VisitEnd end = VisitEnd::kQuit;
    // The options screen over the title, while it is open.
    std::optional<session::OptionsScreen> settings_screen;
    // An event for the options screen while it is open, else the title's;
    // true when the run is to end.
    auto handle = [&](const SDL_Event& event) {
      if (settings_screen) {
        if (!settings_screen->HandleEvent(event)) settings_screen.reset();
        return false;
      }
      const int result = title.HandleEvent(event);
      if (result == launcher::kLauncherOptions) settings_screen.emplace(context, true);
      return result == launcher::kLauncherQuit;
    };
    for (int32_t n = 0;; ++n) {
      // SIGTERM or SIGINT: the program ends as when its window is closed.
      if (const int signal_number = base::StopSignalReceived()) {
        base::Log("%s received: ending the run", base::StopSignalName(signal_number).c_str());
        return session::kSessionQuit;
      }
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return session::kSessionQuit;
        if (session::ToggleFullscreenOnKey(context, event)) continue;
        // Without a machine the controls only follow pads coming and
        // going.
        context.input.gamepads.HandleDeviceEvent(event);
        if (handle(event)) return session::kSessionQuit;
      }
      for (const settings::LauncherPress& press : options.launcher_presses) {
        if (press.frame != n) continue;
        if (handle(ScriptedButton(press.button))) return session::kSessionQuit;
      }
      uint64_t t1 = clock.NowNs();
      double seconds = launcher::FrameSeconds(scripted, n, t1 - t0);
      if (scripted) scripted_ms += static_cast<uint64_t>(seconds * 1000 + 0.5);
      patch::PadState pad;
      const patch::PadState* first = nullptr;
      if (context.input.gamepads.Count() > 0) {
        pad = context.input.gamepads.Read(0);
        first = &pad;
      }
      if (title.Update(settings_screen ? nullptr : first, seconds) ==
          launcher::kLauncherStartGame) {
        end = VisitEnd::kStartGame;
        break;
      }
      title.Render();
      if (settings_screen) settings_screen->Render(canvas);
      auto shot = options.launcher_shots.find(n);
      // A launcher shot: the frame as drawn, before it is presented.
      if (shot != options.launcher_shots.end()) session::SaveShot(canvas, shot->second);
      canvas.Present();
      std::string pace_line;
      const uint64_t wait_ns = AfterLauncherPresent(pacer, clock.NowNs(), pace_line);
      if (!pace_line.empty()) base::Log("%s", pace_line.c_str());
      if (wait_ns > 0) clock.DelayNs(wait_ns);
      if (options.launcher_frames != 0 && n >= options.launcher_frames) break;
      t0 = t1;
    }
    if (end == VisitEnd::kQuit) return session::kSessionQuit;

    int card = title.SelectedCard();
    settings::SetSetting(kLastCardSetting, card);
    settings::SaveSettings();
    if (title.ContinueChosen())
      context.start_state =
          session::ResumeStatePath(context.user_dir,
                                   launcher::Cards()[static_cast<size_t>(card)].program)
              .string();
    if (title.ReplayChosen() >= 0)
      context.replay_path =
          replays[static_cast<size_t>(card)][static_cast<size_t>(title.ReplayChosen())];
    int result =
        session::RunSession(context, launcher::Cards()[static_cast<size_t>(card)].program, false);
    if (result == session::kSessionQuit) return session::kSessionQuit;
    title.Reset(card);
  }
}

}  // namespace app
