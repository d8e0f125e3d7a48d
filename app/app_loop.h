// Platform set-up and the application loop: SDL, the window, the presenter
// with the CRT, the audio device, then one direct session or the launcher alternating with
// sessions; at the end the WAV capture and the teardown.
#pragma once

namespace session {
struct AppContext;
}

namespace app {

// Runs after start-up has found the disk and read the settings; returns the
// program's exit code.
int RunApplication(session::AppContext& context);

}  // namespace app
