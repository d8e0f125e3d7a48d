// The keys the front end keeps for itself instead of handing them to the
// game's controls: full screen (F11, Alt+Return), the CRT switch (F9) and
// the quick save (F12) and quick load (Pause), keys the ST's table leaves
// unmapped.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace session {

enum class FrontKey { kNone, kToggleFullscreen, kToggleCrt, kQuickSave, kQuickLoad };

// A key press as the front end reads it. A key held down repeats its press
// (`repeat`), which toggles nothing, so holding F11 does not flicker.
FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat);

// The window flags that toggle full screen: `fullscreen_flag` (what full
// screen means for this window) when the window is not full screen, else 0.
uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag);

}  // namespace session
