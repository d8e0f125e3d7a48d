// The launcher's part of the application loop: visits of the title screen
// alternating with game sessions, until the window closes, the player quits
// on the launcher or in a game, or a scripted run's launcher frame limit is
// reached.
#pragma once

namespace session {
struct AppContext;
}

namespace app {

// Needs the context's window and canvas. Returns the result to end the run
// with (kSessionQuit).
int RunLauncherLoop(session::AppContext& context);

}  // namespace app
