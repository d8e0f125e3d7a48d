#include "app/app_loop.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/display_modes.h"
#include "app/launcher_loop.h"
#include "base/log.h"
#include "game/registry.h"
#include "input/controls.h"
#include "present/canvas.h"
#include "present/crt.h"
#include "present/presenter.h"
#include "session/context.h"
#include "session/image_files.h"
#include "session/session.h"
#include "session/window_mode.h"

namespace {

constexpr Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;

// The platform's handles, each in its own owner. Members are destroyed in
// the reverse of their declaration, which makes the shutdown order: the
// gamepads, the audio device, the presenter (the frame texture, the CRT
// program, then the GL context or SDL renderer), the window, SDL itself.
struct SdlOwner {
  bool up = false;
  ~SdlOwner() {
    if (up) SDL_Quit();
  }
};
struct WindowOwner {
  SDL_Window* window = nullptr;
  ~WindowOwner() {
    if (window) SDL_DestroyWindow(window);
  }
};
struct AudioOwner {
  SDL_AudioDeviceID device = 0;
  ~AudioOwner() {
    if (device != 0) SDL_CloseAudioDevice(device);
  }
};
struct GamepadsOwner {
  input::Gamepads* gamepads = nullptr;
  ~GamepadsOwner() {
    if (gamepads) gamepads->CloseAll();
  }
};
struct Platform {
  SdlOwner sdl;
  WindowOwner window;
  std::unique_ptr<present::Canvas> canvas;
  AudioOwner audio;
  GamepadsOwner gamepads;
};

// SDL up with video, audio and game controllers. A windowless run needs no
// display or sound device, so on a machine without them it tries once more
// with SDL's dummy drivers before giving up; they override drivers named in
// the environment, which are what failed.
bool InitSdl(const settings::RunOptions& options) {
  if (SDL_Init(kSdlSystems) == 0) return true;
  if (!options.headless) {
    // Sound is optional: with a sound driver that fails, a run in a window
    // plays silently.
    std::string reason = SDL_GetError();
    SDL_Quit();
    if (SDL_Init(kSdlSystems & ~SDL_INIT_AUDIO) == 0) {
      base::Log("no audio: %s", reason.c_str());
      return true;
    }
  } else {
    std::string reason = SDL_GetError();
    SDL_Quit();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_Init(kSdlSystems) == 0) {
      base::Log("sdl: %s; using the dummy video and audio drivers", reason.c_str());
      return true;
    }
  }
  base::Log("SDL_Init: %s", SDL_GetError());
  SDL_Quit();
  return false;
}

app::DisplayMode ToMode(const SDL_DisplayMode& mode) {
  return {mode.w, mode.h, static_cast<double>(mode.refresh_rate)};
}

// Every mode SDL lists for the display, in SDL's order.
std::vector<SDL_DisplayMode> ListModes(int display) {
  std::vector<SDL_DisplayMode> modes;
  int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back(mode);
  }
  return modes;
}

std::vector<app::DisplayMode> ToModes(const std::vector<SDL_DisplayMode>& modes) {
  std::vector<app::DisplayMode> plain;
  for (const SDL_DisplayMode& mode : modes) plain.push_back(ToMode(mode));
  return plain;
}

// The primary display's desktop mode and the refresh rates it offers at the
// desktop's size, for bug reports about pacing. SDL2 reports whole hertz.
void LogDisplays() {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
  base::Log("display: desktop %dx%d @ %.3f Hz", desktop.w, desktop.h,
            static_cast<double>(desktop.refresh_rate));
  if (SDL_GetNumDisplayModes(0) < 0) return;
  std::string rates = app::RefreshRatesText(ToMode(desktop), ToModes(ListModes(0)));
  base::Log("display refresh rates at %dx%d: %s", desktop.w, desktop.h, rates.c_str());
}

// Picks the window's full-screen mode at a multiple of 50 Hz. Made whether
// or not the run starts in full screen, so that F11 later uses it too.
void ChooseFullscreenMode(SDL_Window* window, session::AppContext& context) {
  int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode desktop;
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) return;
  std::vector<SDL_DisplayMode> modes = ListModes(display);
  app::FullscreenChoice choice = app::ChooseFullscreenMode(ToMode(desktop), ToModes(modes));
  if (choice.found && SDL_SetWindowDisplayMode(window, &modes[choice.index]) == 0) {
    const SDL_DisplayMode& best = modes[choice.index];
    context.fullscreen_flag = SDL_WINDOW_FULLSCREEN;
    base::Log("fullscreen mode %dx%d @ %.3f Hz (%d refreshes per game frame)", best.w, best.h,
              static_cast<double>(best.refresh_rate), choice.refreshes_per_frame);
    return;
  }
  base::Log("no display mode at a multiple of %.2f Hz: fullscreen at the desktop rate", 50.0);
}

// The default output device: float samples, one channel, 48 kHz, fed by the
// session's queue. SDL converts when the device wants another format.
void OpenAudio(Platform& platform, session::AppContext& context) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return;  // said at start-up
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec got{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device == 0) {
    base::Log("no audio: %s", SDL_GetError());
    return;
  }
  // SDL2 names no default device; the driver says which kind it is.
  const char* driver = SDL_GetCurrentAudioDriver();
  base::Log("audio: %s, %d Hz, %d samples", driver ? driver : "default device", got.freq,
            static_cast<int>(got.samples));
  SDL_PauseAudioDevice(device, 0);
  platform.audio.device = device;
  context.audio_device = device;
}

// The window, its presenter with the CRT, the full-screen mode and the audio
// device of a windowed run.
void OpenWindow(Platform& platform, session::AppContext& context) {
  const settings::RunOptions& options = context.options;
  // A run starting in full screen shows its window only once it covers the
  // display, so it never flashes up at the window's size first.
  const SDL_Rect& place = context.windowed;
  SDL_Window* window = SDL_CreateWindow("Quorvex", place.x, place.y, place.w, place.h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                            present::PresenterWindowFlags() |
                                            (options.fullscreen ? SDL_WINDOW_HIDDEN : 0));
  if (window) {
    platform.window.window = window;
    context.window = window;
    platform.canvas = present::CreateCanvas(window);
    context.canvas = platform.canvas.get();
    if (context.canvas) present::InitCrt(context.crt, context.canvas);
    if (options.match_refresh) ChooseFullscreenMode(window, context);
    if (options.fullscreen) {
      session::SetFullscreen(context, true);
      SDL_ShowWindow(window);
    }
  } else {
    // Without a window there is nothing to show; the run goes on as a
    // direct session without a picture.
    base::Log("no window: %s", SDL_GetError());
  }
  OpenAudio(platform, context);
}

// Every sample the sessions produced, as a 16-bit WAV file; a file that
// cannot be written is skipped without a word.
void WriteCapture(const session::AppContext& context) {
  const std::string& path = context.options.wav_path;
  if (path.empty()) return;
  if (session::SaveFile(path, session::EncodeWav(context.captured_samples)))
    base::Log("wrote %s (%zu samples)", path.c_str(), context.captured_samples.size());
}

// The sessions of the run: windowless runs, runs naming a program and runs
// without a picture play one session directly; every other run alternates
// the launcher with sessions.
int RunSessions(session::AppContext& context) {
  const settings::RunOptions& options = context.options;
  if (options.headless || options.program_given || !context.canvas)
    return session::RunSession(context,
                               options.program_given ? options.program : game::MainProgram(), true);
  return app::RunLauncherLoop(context);
}

}  // namespace

namespace app {

int RunApplication(session::AppContext& context) {
  const settings::RunOptions& options = context.options;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int result = session::kSessionQuit;
  {
    Platform platform;
    if (!InitSdl(options)) return 1;
    platform.sdl.up = true;
    context.input.gamepads.OpenAll();
    platform.gamepads.gamepads = &context.input.gamepads;
    LogDisplays();
    context.display_height = options.aspect_correct ? 217 : 200;
    if (!options.headless) OpenWindow(platform, context);

    result = RunSessions(context);

    WriteCapture(context);
    // The context outlives the platform: forget its borrowed handles
    // before their owners release them.
    context.canvas = nullptr;
    context.window = nullptr;
    context.audio_device = 0;
  }
  // A direct run whose program could not be loaded did not do what was
  // asked: say so in the exit code, not only in the log.
  return result == session::kSessionLoadFailed ? 2 : 0;
}

}  // namespace app
