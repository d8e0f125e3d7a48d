// Front-end steps the launcher and a game session share, written once:
// the full-screen key and a shot of the picture as drawn. (The clock both
// read is session::SdlClock, session/host.h.)
#pragma once

#include <SDL.h>

#include <string>

#include "present/canvas.h"

namespace session {

struct AppContext;

// F11 or Alt+Return (not a held key's repeat) toggles full screen; true
// when the event was that key and is used.
bool ToggleFullscreenOnKey(AppContext& context, const SDL_Event& event);

// The whole target as drawn, at the window's size (letterbox bars, CRT and
// overlay included, as the player sees it), as a BMP at `path`, logged as
// "screenshot PATH". False when the picture cannot be read or written.
bool SaveShot(present::Canvas& canvas, const std::string& path);

}  // namespace session
