#include "app/app_loop.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/app_context.h"
#include "base/log.h"
#include "session/image_files.h"
#include "session/session.h"

namespace {

constexpr Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;

// SDL up with video, audio and game controllers. A windowless run needs no
// display or sound device, so on a machine without them it tries once more
// with SDL's dummy drivers before giving up; they override drivers named in
// the environment, which are what failed.
bool InitSdl(const RunOptions& options) {
    if (SDL_Init(kSdlSystems) == 0) return true;
    if (options.headless) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_Init(kSdlSystems) == 0) {
            Log("sdl: %s; using the dummy video and audio drivers", reason.c_str());
            return true;
        }
    }
    Log("SDL_Init: %s", SDL_GetError());
    return false;
}

// The primary display's desktop mode and the refresh rates it offers at the
// desktop's size, for bug reports about pacing.
void LogDisplays() {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
    Log("display: desktop %dx%d @ %.3f Hz", desktop.w, desktop.h, static_cast<double>(desktop.refresh_rate));
    int count = SDL_GetNumDisplayModes(0);
    if (count < 0) return;
    std::string rates;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        if (mode.w != desktop.w || mode.h != desktop.h) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(mode.refresh_rate));
        rates += std::string(text).substr(0, 6);
        rates += ' ';
    }
    Log("display refresh rates at %dx%d: %s", desktop.w, desktop.h, rates.c_str());
}

// Every sample the sessions produced, as a 16-bit WAV file; a file that
// cannot be written is skipped without a word.
void WriteCapture(const AppContext& context) {
    const std::string& path = context.options.wav_path;
    if (path.empty()) return;
    if (session::SaveFile(path, session::EncodeWav(context.captured_samples)))
        Log("wrote %s (%zu samples)", path.c_str(), context.captured_samples.size());
}

void Shutdown(AppContext& context) {
    context.input.gamepads.CloseAll();
    if (context.audio_device != 0) {
        SDL_CloseAudioDevice(context.audio_device);
        context.audio_device = 0;
    }
    if (context.texture) SDL_DestroyTexture(context.texture);
    if (context.renderer) SDL_DestroyRenderer(context.renderer);
    if (context.window) SDL_DestroyWindow(context.window);
    context.texture = nullptr;
    context.renderer = nullptr;
    context.window = nullptr;
    SDL_Quit();
}

}  // namespace

int RunApplication(AppContext& context) {
    const RunOptions& options = context.options;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!InitSdl(options)) return 1;
    context.input.gamepads.OpenAll();
    LogDisplays();
    context.display_height = options.aspect_correct ? 217 : 200;

    // The window, renderer, texture and audio device of a windowed run, and
    // the launcher, are not built yet: every run is one direct session, as a
    // windowless run is.
    int result = RunSession(context, options.program, true);

    WriteCapture(context);
    Shutdown(context);
    // A direct run whose program could not be loaded did not do what was
    // asked: say so in the exit code, not only in the log.
    return result == kSessionLoadFailed ? 2 : 0;
}
