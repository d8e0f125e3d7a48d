// One game session: the program from the game disk loaded into a fresh
// machine (saved files of the user folder laid over the disk's), the game's
// adaptations installed, then the frame loop (events, pacing, frame steps
// with controls and automation, audio hand-off, presentation) until the
// window closes, the program ends, the player quits or the frame limit is
// reached.
#pragma once

#include <cstdint>
#include <string>

namespace session {

struct AppContext;

// Results of RunSession.
inline constexpr int kSessionQuit = 0;  // end the program
inline constexpr int kSessionBackToLauncher = 1;
inline constexpr int kSessionLoadFailed = 2;

// `direct`: the session runs by itself (windowless, a program named on the
// command line, no picture), not from the launcher.
int RunSession(session::AppContext& context, const std::string& program, bool direct);

}  // namespace session
